/*
 * Carries the developer settings from the environment to the subsystems that use them, and feeds
 * scripted keys to the game. ApplyEnvironment runs once at start-up and installs StepDevControls
 * as the hook that runs before each update. That hook steps the key script first and the play
 * script second. The key script is read at its first step and then consumed one line per update,
 * with its position and held keys kept in one static object.
 */
#include "devtools/DevControls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <utility>

#include "devtools/Environment.h"
#include "devtools/PlayScript.h"
#include "menus/PlayerScreens.h"
#include "menus/ResultsPublishing.h"
#include "platform/Report.h"
#include "platform/emu/Input.h"
#include "shell/DataFileRead.h"
#include "shell/DeviceDialog.h"
#include "shell/RunControls.h"

namespace {

// A line per update, each a dozen bytes at most: 4 MiB last far longer
// than any run.
constexpr platform::files::ByteLimit KEY_SCRIPT_LIMIT = {size_t(4) << 20, "a key script"};

// The position in the script and the keys to let go at the next step live here between updates.
struct KeyScript {
  bool loaded = false;
  std::string text;  // empty when it could not be read
  size_t next = 0;   // where its next line starts
  std::vector<int> held;
  long lineNumber = 0;
};

// One script for the whole run, created at the first call. Once it is loaded, a changed path has
// no effect.
KeyScript& Script() {
  static KeyScript script;
  return script;
}

// With a key script, lets go of the keys of its last line and holds those
// of its next one.
void StepKeyScript(const std::string& path) {
  if (path.empty()) return;
  KeyScript& script = Script();
  if (!script.loaded) {
    // Set before reading, so a file that cannot be read is reported once and not tried again at
    // each update. Its text stays empty and no keys are held.
    script.loaded = true;
    ReadScriptFile("ZEPHRIN_KEY_SCRIPT", path, KEY_SCRIPT_LIMIT, script.text);
  }
  // The last line's keys go up before anything else, so they are released even when the script has
  // run out.
  for (int key : script.held) platform::input::scripted::HoldKey(key, false);
  script.held.clear();
  if (script.next >= script.text.size()) return;
  size_t end = script.text.find('\n', script.next);
  if (end == std::string::npos) end = script.text.size();
  const std::string line = script.text.substr(script.next, end - script.next);
  // Steps over the line feed. For "38", an empty line and "37" without a final line feed, the
  // starts are 0, 3 and 4, and the position ends at 7, one past the text's 6 bytes; hence the test
  // above for at or beyond the end.
  script.next = end + 1;
  ++script.lineNumber;
  // A bad line still uses up its update, with no keys, so the lines after it keep their timing.
  if (!ParseKeyScriptLine(line, script.held))
    std::fprintf(stderr, "Key script line %ld is not a list of key codes: no keys held\n",
                 script.lineNumber);
  for (int key : script.held) platform::input::scripted::HoldKey(key, true);
}

void ApplyResultsCode() {
  const ResultsCodeErrors bad = SetResultsServiceCode(
      EnvironmentText("ZEPHRIN_RESULT_MIX_TABLE"), EnvironmentText("ZEPHRIN_RESULT_SUM_MASK"),
      EnvironmentText("ZEPHRIN_RESULT_CHAIN_START"));
  if (bad.mixTable)
    std::fprintf(stderr,
                 "ZEPHRIN_RESULT_MIX_TABLE: not ten numbers 0..255; the built-in table stays.\n");
  for (const auto& [wrong, name] : {std::pair{bad.sumMask, "ZEPHRIN_RESULT_SUM_MASK"},
                                    std::pair{bad.chainStart, "ZEPHRIN_RESULT_CHAIN_START"}})
    if (wrong) std::fprintf(stderr, "%s: not a number 0..255; the built-in value stays.\n", name);
}

void ApplyRunControls() {
  RunControls& run = RunControls::Get();
  run.traceHooksPath = EnvironmentString("ZEPHRIN_TRACE_HOOKS");
  run.screenshotPath = EnvironmentString("ZEPHRIN_SCREENSHOT");
  // atoi gives 0 for an empty text or one that is no number, and 0 means the run is never ended by
  // a frame count.
  run.quitAfterFrames = std::atoi(EnvironmentString("ZEPHRIN_QUIT_AFTER_FRAMES").c_str());
  const std::string seed = EnvironmentString("ZEPHRIN_SEED");
  // Kept apart from the number because 0 is a seed like any other. The number keeps its low 32
  // bits: 4294967297 becomes 1.
  run.seedGiven = !seed.empty();
  run.seed = static_cast<uint32_t>(std::strtoull(seed.c_str(), nullptr, 10));
  run.raceReportPath = EnvironmentString("ZEPHRIN_RACE_REPORT");
  // A fixed frame time runs the counter from 0, before any timer reads it.
  if (const float frameTime = ParseFrameTime(EnvironmentString("ZEPHRIN_FRAME_TIME")))
    SetFixedFrameTime(frameTime);
  run.beforeUpdate = StepDevControls;
}

}  // namespace

bool ReadScriptFile(const char* setting, const std::string& path,
                    const platform::files::ByteLimit& limit, std::string& text) {
  // Emptied first, so a failed read never leaves old content behind; the key script relies on
  // that.
  text.clear();
  std::vector<uint8_t> bytes;
  int error = 0;
  const platform::files::ReadStatus read =
      platform::files::ReadPath(path, bytes, &error, limit.bytes);
  if (read != platform::files::ReadStatus::READ) {
    std::fprintf(stderr, "%s: %s cannot be read: %s.\n", setting, platform::ShownText(path).c_str(),
                 ReadFailureText(read, error, limit).c_str());
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  return true;
}

DevControls& DevControls::Get() {
  static DevControls controls;
  return controls;
}

void ApplyEnvironment() {
  ApplyPlatformEnvironment();
  ApplyDataEnvironment();
  SetResultsServiceAddress(EnvironmentString("ZEPHRIN_RESULTS_ADDRESS"));
  ApplyResultsCode();
  SetMoneyName(EnvironmentString("ZEPHRIN_MONEY_NAME"));
  // The raw text keeps a variable that is set but empty apart from one that is unset: the first
  // gives an empty answer text, the second no answers at all.
  const char* answers = EnvironmentText("ZEPHRIN_DEVICE_DIALOG");
  DeviceDialogAnswers() = answers ? std::optional<std::string>(answers) : std::nullopt;
  ApplyRunControls();
  DevControls& controls = DevControls::Get();
  controls.keyScriptPath = EnvironmentString("ZEPHRIN_KEY_SCRIPT");
  controls.playScriptPath = EnvironmentString("ZEPHRIN_SCRIPT");
  controls.startRace = EnvironmentString("ZEPHRIN_START_RACE");
}

float ParseFrameTime(const std::string& text) {
  if (text.empty()) return 0.0f;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  // The range test is negated as a whole so that "nan", which strtof accepts and which fails every
  // comparison, is refused too. "0.0625" passes; "2" and "0.5s" do not.
  if (*end != '\0' || !(value > 0.0f && value <= 1.0f)) {
    std::fprintf(stderr, "ZEPHRIN_FRAME_TIME=%s is not a time of more than 0 and at most 1 s\n",
                 text.c_str());
    return 0.0f;
  }
  return value;
}

// An empty line succeeds with no keys. One bad word discards the codes before it as well: "38 x"
// holds nothing, not just 38.
bool ParseKeyScriptLine(const std::string& line, std::vector<int>& keys) {
  keys.clear();
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    char* end = nullptr;
    errno = 0;
    const long code = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || code < 1 || code > 255) {
      keys.clear();
      return false;
    }
    keys.push_back(static_cast<int>(code));
  }
  return true;
}

void StepDevControls() {
  StepKeyScript(DevControls::Get().keyScriptPath);
  StepPlayScript();
}
