#pragma once

// Test support: the game's global records, lists and race state put back as
// the program starts them, so that a test starts from, and leaves behind,
// what a fresh process holds. What holds the device's resources (the mesh
// and model caches, the texture lists, the terrain) is released by the
// fixture that made it, while its device still stands.

#include "core/ObjectFrame.h"
#include "data/BroomInfo.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/SkillFactors.h"
#include "data/TableFile.h"
#include "data/TrackInfo.h"
#include "menus/MenuFrame.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/Input.h"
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
  gameSettings = GameSettings();
  skillFactors = SkillFactors();
  broomInfo = BroomInfo();
  trackInfo = TrackInfo();
  trackConfig = TrackConfig();
  topTenTable.Clear();
  playerProfiles.clear();
  playingSounds.clear();
  platform::input::scripted::ReleaseKeys();

  playerRiders.clear();
  rivalRiders.clear();
  activeFireballs.clear();
  raceEffects.clear();
  menuSparkles.clear();
  primitiveCache.clear();
  trackFigures.clear();
  aiPoints.clear();
  pathPoints.clear();
  redRings.clear();
  blueRings.clear();
  for (RepeatTimer& timer : raceTimers) timer.Clear();

  gameMode = MODE_NONE;
  currentTrack = 1;
  raceTrackNumber = 1;
  raceClock = lapClock = {};
  finalPlace = NO_INDEX;
  firstRaceFrame = 1;
  failedAttempts = 0;
  racingPlayerFrame = nullptr;
  racePaused = 0;
  currentScreen = SCREEN_NONE;
}

}  // namespace shell_testing
