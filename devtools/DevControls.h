#pragma once

#include <string>
#include <vector>

#include "platform/Files.h"

// The game program's developer controls. At start-up every setting of the
// environment table (devtools/Environment.h) goes to the subsystem that owns
// it; before every update the key script (ZEPHRIN_KEY_SCRIPT) and the play
// script (ZEPHRIN_SCRIPT, devtools/PlayScript.h) feed the scripted input.
struct DevControls {
  std::string keyScriptPath;   // the keys held in each update, a line per update
  std::string playScriptPath;  // a play script drives the game
  std::string startRace;       // "mode,track": a race started after start-up

  static DevControls& Get();
};

// Fills every subsystem's settings from the environment and installs the
// scripts' step before every update. Called first thing by the program.
void ApplyEnvironment();

// The whole file a developer switch names (`setting`: "ZEPHRIN_SCRIPT") into
// `text`. Only a regular file of at most `limit` bytes is read: a FIFO, a
// device or a folder is never opened, so nothing waits or grows. False,
// after a line on stderr naming the switch, the file and what is wrong with
// it, when it cannot be read.
bool ReadScriptFile(const char* setting, const std::string& path,
                    const platform::files::ByteLimit& limit, std::string& text);

// A frame time of more than 0 and at most a second; 0 for anything else, which
// is said on stderr.
float ParseFrameTime(const std::string& text);

// The key script's line of virtual-key codes (decimal, 1 to 255, between
// blanks) as a set of keys held; false, with no keys, for a bad token.
bool ParseKeyScriptLine(const std::string& line, std::vector<int>& keys);

// With a key script, holds the keys of its next line for the coming update
// (none once the lines run out); then the play script's step. Run before
// every update.
void StepDevControls();
