#pragma once

// Test support: the game's globals put back as a fresh process holds them
// and the scripted keys let go, so that a test starts from, and leaves
// behind, what a fresh process holds. The list of globals lies beside their
// table (shell/GlobalObjects.cpp). What holds the device's resources (the
// mesh and model caches, the texture lists, the terrain, the HUD's sprites,
// the menu screens) is released by the fixture that made it, while its
// device still stands: the device-destroyed hook, or the object's own release.

#include "platform/Input.h"
#include "shell/GlobalObjects.h"

namespace shell_testing {

inline void ResetGlobals() {
  ResetGlobalObjects();
  platform::input::scripted::ReleaseKeys();
}

}  // namespace shell_testing
