/*
 * Reads the developer controls from the environment once and applies them around each frame.
 * Before an update, StepDevControls moves the scripted and paced clocks on, then steps the key
 * script, then calls the installed driver, so the driver runs with the new time and keys in place.
 * The key script keeps its open file and held keys in one static object between updates.
 */
#include "shell/DevControls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/audio/Device.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A frame time of more than 0 and at most a second; 0 for anything else.
float ParseFrameTime(const std::string& text) {
  // An unset variable ends here, without the message.
  if (text.empty()) return 0.0f;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  // The range test is negated so that a NaN, which strtof accepts, fails it too. "0.02" passes;
  // "0.02s" and "1.5" give 0 with the message.
  if (*end != '\0' || !(value > 0.0f && value <= 1.0f)) {
    std::fprintf(stderr, "ZEPHRIN_FRAME_TIME=%s is not a time of more than 0 and at most 1 s\n",
                 text.c_str());
    return 0.0f;
  }
  return value;
}

struct KeyScript {
  bool loaded = false;
  std::ifstream file;
  std::vector<int> held;
  long lineNumber = 0;
};

KeyScript& Script() {
  static KeyScript script;
  return script;
}

// With a key script, lets go of the keys of its last line and holds those
// of its next one.
void StepKeyScript(const DevControls& controls) {
  if (controls.keyScriptPath.empty()) return;
  KeyScript& script = Script();
  if (!script.loaded) {
    // Set before the open, so a file that cannot be read is tried and reported once, not at every
    // update.
    script.loaded = true;
    script.file.open(controls.keyScriptPath);
    if (!script.file)
      std::fprintf(stderr, "The key script %s cannot be read\n", controls.keyScriptPath.c_str());
  }
  // Letting go comes before the next line is read, so the last line's keys are also released when
  // the script ends.
  for (int key : script.held) platform::input::scripted::HoldKey(key, false);
  script.held.clear();
  std::string line;
  if (!script.file || !std::getline(script.file, line)) return;
  ++script.lineNumber;
  if (!ParseKeyScriptLine(line, script.held))
    std::fprintf(stderr, "Key script line %ld is not a list of key codes: no keys held\n",
                 script.lineNumber);
  for (int key : script.held) platform::input::scripted::HoldKey(key, true);
}

}  // namespace

// The environment is read at the first call only. The object returned can be changed, which is how
// a driver sets its two callbacks.
DevControls& DevControls::Get() {
  static DevControls controls = [] {
    DevControls c;
    c.traceHooksPath = Env("ZEPHRIN_TRACE_HOOKS");
    c.screenshotPath = Env("ZEPHRIN_SCREENSHOT");
    c.quitAfterFrames = std::atoi(Env("ZEPHRIN_QUIT_AFTER_FRAMES").c_str());
    const std::string seed = Env("ZEPHRIN_SEED");
    c.seedGiven = !seed.empty();
    // Only the low 32 bits are kept: 4294967297 gives 1.
    c.seed = static_cast<uint32_t>(std::strtoull(seed.c_str(), nullptr, 10));
    c.frameTime = ParseFrameTime(Env("ZEPHRIN_FRAME_TIME"));
    c.keyScriptPath = Env("ZEPHRIN_KEY_SCRIPT");
    c.raceReportPath = Env("ZEPHRIN_RACE_REPORT");
    c.playScriptPath = Env("ZEPHRIN_SCRIPT");
    // A fixed frame time runs the counter from 0, before any timer reads it.
    if (c.frameTime > 0.0f) platform::clock::SetScriptedTime(0.0);
    return c;
  }();
  return controls;
}

void TraceHook(const char* line) {
  const std::string& path = DevControls::Get().traceHooksPath;
  if (path.empty()) return;
  // Opened and closed for each line, so a line is in the file even if the program stops right
  // after it.
  if (std::FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

// "65 38" gives those two keys, while "65 300" gives none and false. A blank line is valid and
// holds nothing.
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

void FinishDevControlsFrame(platform::gfx::Device* device) {
  if (const auto afterDraw = DevControls::Get().afterDraw) afterDraw(device);
}

void StepDevControls() {
  const DevControls& controls = DevControls::Get();
  if (controls.frameTime > 0.0f) {
    platform::clock::AdvanceScriptedTime(controls.frameTime);
    platform::audio::AdvancePacedClock(controls.frameTime);
  }
  StepKeyScript(controls);
  if (controls.beforeUpdate) controls.beforeUpdate();
}
