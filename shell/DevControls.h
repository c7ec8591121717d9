#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Developer and test controls, read once from the environment:
//   ZEPHRIN_TRACE_HOOKS=file        appends one line per device hook run
//   ZEPHRIN_QUIT_AFTER_FRAMES=N     closes the window after N presented frames
//   ZEPHRIN_SCREENSHOT=file.png     saves the back buffer of frame N first
//   ZEPHRIN_SEED=n                  the seed of every device reset, for the calendar's
//   ZEPHRIN_FRAME_TIME=seconds      every frame lasts that long on the counter and for the
//                                   sounds (played silently), pacing off
//   ZEPHRIN_KEY_SCRIPT=file         the keys held in each update, a line per update
//   ZEPHRIN_RACE_REPORT=file        the finish writes the race's outcome there
//   ZEPHRIN_SCRIPT=file             a play script drives the game (menus/PlayScript.h)
namespace platform::gfx {
class Device;
}

struct DevControls {
  std::string traceHooksPath;
  std::string screenshotPath;
  int quitAfterFrames = 0;
  int framesPresented = 0;
  bool seedGiven = false;
  uint32_t seed = 0;
  float frameTime = 0.0f;  // above 0 when fixed
  std::string keyScriptPath;
  std::string raceReportPath;
  std::string playScriptPath;
  // A driver of the game installed by the program: called at the end of
  // StepDevControls, and once each frame is drawn, before it is shown.
  void (*beforeUpdate)() = nullptr;
  void (*afterDraw)(platform::gfx::Device* device) = nullptr;

  static DevControls& Get();
};

// Appends `line` to the hook trace when one was asked for.
void TraceHook(const char* line);

// The key script's line of virtual-key codes (decimal, 1 to 255, between
// blanks) as a set of keys held; false, with no keys, for a bad token.
bool ParseKeyScriptLine(const std::string& line, std::vector<int>& keys);

// With a key script, holds the keys of its next line for the coming update
// (none once the lines run out); with a fixed frame time, moves the counter
// and the sounds' paced clock on by it. Called once before every update.
void StepDevControls();

// Runs the installed driver's afterDraw, if any, on the frame just drawn.
void FinishDevControlsFrame(platform::gfx::Device* device);
