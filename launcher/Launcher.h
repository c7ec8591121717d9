#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/MachineChecks.h"

namespace launcher {

// The level the machine reaches: major version * 0x100 + minor. Only
// LEVEL_GAME starts the game.
constexpr uint32_t LEVEL_GAME = 0x800;

// Runs the thirteen checks in order; the first that fails ends the probe with
// its own value, after writing its text for a developer, if it has one. All
// the checks obtained is given back on every path.
uint32_t ProbeDirectXVersion(platform::MachineChecks& checks);

// The launcher's whole run. At LEVEL_GAME it starts the game program
// "zephrin" that lies beside `ownExecutable` (by its absolute path, without
// arguments, in the launcher's working directory, not waited for) and
// answers 0, or reports a failed start and answers 1; at any other level it
// tells the user what is missing and answers 0.
int LauncherMain(platform::MachineChecks& checks, const std::filesystem::path& ownExecutable);

}  // namespace launcher
