#pragma once

// Test support: the game's globals put back as a fresh process holds them
// and the scripted keys let go, so that a test starts from, and leaves
// behind, what a fresh process holds. The list of globals lies beside their
// table (hub/GlobalObjects.cpp). What holds the device's resources (the
// mesh and model caches, the texture lists, the terrain, the HUD's sprites,
// the menu screens) is released by the fixture that made it, while its
// device still stands: the device-destroyed hook, or the object's own release.

#include "core/ObjectFrame.h"
#include "data/BroomInfo.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/SkillFactors.h"
#include "data/TableFile.h"
#include "data/TrackInfo.h"
#include "hub/GlobalObjects.h"
#include "menus/MenuFrame.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/emu/Input.h"
#include "race/Fireball.h"
#include "race/RaceFinish.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/TrackConfig.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/Primitive.h"
#include "scene/SpriteParticle.h"
#include "shell/SoundBank.h"

namespace shell_testing {

inline void ResetGlobals() {
  ResetGlobalObjects();
  platform::input::scripted::ReleaseKeys();
}

}  // namespace shell_testing
