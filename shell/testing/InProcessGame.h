#pragma once

// Test support: ends a game that a test created in its own process and ran
// from a world folder: the keys let go, the device stopped (its lost and
// destroyed hooks run) and the shutdown hook run when the game was created,
// and the test's working folder given back.

#include <filesystem>

#include "platform/Input.h"
#include "shell/GameApp.h"

namespace shell_testing {

inline void EndInProcessGame(bool created, const std::filesystem::path& previous) {
  platform::input::scripted::ReleaseKeys();
  if (created) {
    gameApp.StopDevice();
    gameApp.OnShutdown();
  }
  std::filesystem::current_path(previous);
}

}  // namespace shell_testing
