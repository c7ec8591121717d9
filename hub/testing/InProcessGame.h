#pragma once

// Test support: ends a game that a test created in its own process: the keys
// let go, and when the game was created the device stopped (its lost and
// destroyed hooks run) and the shutdown hook run. A test ends it before it
// leaves the world folder the game ran from.

#include "platform/emu/Input.h"
#include "race/GameApp.h"

namespace shell_testing {

inline void EndInProcessGame(bool created) {
  platform::input::scripted::ReleaseKeys();
  if (!created) return;
  gameApp.StopDevice();
  gameApp.OnShutdown();
}

}  // namespace shell_testing
