#pragma once

#include <cstdint>
#include <string>

// Developer and test controls, read once from the environment:
//   ZEPHRIN_TRACE_HOOKS=file        appends one line per device hook run
//   ZEPHRIN_QUIT_AFTER_FRAMES=N     closes the window after N presented frames
//   ZEPHRIN_SCREENSHOT=file.png     saves the back buffer of frame N first
//   ZEPHRIN_SEED=n                  the seed of every device reset, for the calendar's
struct DevControls {
  std::string traceHooksPath;
  std::string screenshotPath;
  int quitAfterFrames = 0;
  int framesPresented = 0;
  bool seedGiven = false;
  uint32_t seed = 0;

  static DevControls& Get();
};

// Appends `line` to the hook trace when one was asked for.
void TraceHook(const char* line);
