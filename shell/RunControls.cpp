/*
 * Drives scripted runs from one shared RunControls object: a fixed frame time, a driver's hooks
 * around each frame, and trace lines. SetFixedFrameTime comes first, then StepRunControls before
 * each update and FinishRunControlsFrame after the drawing.
 */
#include "shell/RunControls.h"

#include <cstdio>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/emu/audio/Device.h"

RunControls& RunControls::Get() {
  // Built on the first call, so global initialisers elsewhere can use it too.
  static RunControls controls;
  return controls;
}

std::FILE* OpenRunFile(const char* setting, const std::string& path, bool append) {
  int error = 0;
  std::FILE* file = platform::files::OpenForWriting(path, append, &error);
  if (!file)
    platform::ReportOnce(std::string(setting) + ": " + platform::ShownText(path) +
                         " cannot be written: " + platform::files::ReadFailure(path, error) + ".");
  return file;
}

void TraceHook(const char* line) {
  const std::string& path = RunControls::Get().traceHooksPath;
  if (path.empty()) return;
  // Opened and closed for each line, so the lines already written survive a crash.
  if (std::FILE* f = OpenRunFile("ZEPHRIN_TRACE_HOOKS", path, true)) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

void SetFixedFrameTime(float seconds) {
  RunControls::Get().frameTime = seconds;
  if (seconds > 0.0f) platform::clock::SetScriptedTime(0.0);
}

void StepRunControls() {
  const RunControls& controls = RunControls::Get();
  if (controls.frameTime > 0.0f) {
    platform::clock::AdvanceScriptedTime(controls.frameTime);
    platform::audio::AdvancePacedClock(controls.frameTime);
  }
  // Runs after the clocks have moved, so the driver sees the new frame's time.
  if (controls.beforeUpdate) controls.beforeUpdate();
}

void FinishRunControlsFrame(platform::gfx::Device* device) {
  if (const auto afterDraw = RunControls::Get().afterDraw) afterDraw(device);
}
