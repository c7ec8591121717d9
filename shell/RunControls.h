#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// How a run is controlled from outside the game: settings that the program's
// developer tools fill at start-up, read by the shell and the race. Every one
// is off by default.
namespace platform::gfx {
class Device;
}

struct RunControls {
  std::string traceHooksPath;  // appends one line per hook run
  std::string screenshotPath;  // the back buffer of the last frame, saved first
  int quitAfterFrames = 0;     // closes the window after that many presented frames
  int framesPresented = 0;
  bool seedGiven = false;  // every device reset seeds the generator with `seed`
  uint32_t seed = 0;
  float frameTime = 0.0f;      // above 0 when every frame lasts that long
  std::string raceReportPath;  // the finish writes the race's outcome there
  // A driver of the game: called at the end of StepRunControls, and once
  // each frame is drawn, before it is shown.
  void (*beforeUpdate)() = nullptr;
  void (*afterDraw)(platform::gfx::Device* device) = nullptr;

  static RunControls& Get();
};

// Opens the file the developer switch `setting` ("ZEPHRIN_RACE_REPORT")
// names for writing, emptied or with `append` added to, as
// platform::files::OpenForWriting does: a FIFO, a device or a folder is
// never opened, so nothing waits. Null, after a line on stderr (once for each
// switch, file and reason) naming the switch, the file and what is wrong,
// when it cannot be opened.
std::FILE* OpenRunFile(const char* setting, const std::string& path, bool append);

// Appends `line` to the hook trace when one was asked for.
void TraceHook(const char* line);

// Every frame lasts `seconds` (above 0) on the counter the clocks read, which
// then runs from 0, and for the sounds. Set before any timer is read.
void SetFixedFrameTime(float seconds);

// With a fixed frame time, moves the counter and the sounds' paced clock on
// by it, then runs the driver's beforeUpdate. Called once before every update.
void StepRunControls();

// Runs the driver's afterDraw, if any, on the frame just drawn.
void FinishRunControlsFrame(platform::gfx::Device* device);
