#pragma once

// A shell that records what it is asked to do, over the real device, with
// the clock scripted; for the tests of the frame loop and the device paths.

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/emu/win/Window.h"
#include "shell/AppShell.h"
#include "shell/RunControls.h"
#include "shell/ShellTimer.h"

class RecordingShell : public AppShell {
 public:
  platform::Status OnDeviceCreated() override { return Record("created"); }
  platform::Status OnDeviceReset() override {
    Record(windowed ? "reset windowed" : "reset fullscreen");
    return onReset ? onReset() : platform::S_OK;
  }
  platform::Status OnDeviceLost() override { return Record("lost"); }
  platform::Status OnDeviceDestroyed() override { return Record("destroyed"); }
  platform::Status OnShutdown() override { return Record("shutdown"); }
  platform::Status OnUpdate() override {
    ++updates;
    return platform::S_OK;
  }
  platform::Status OnDraw() override {
    ++draws;
    return platform::S_OK;
  }

  platform::Status Record(const char* hook) {
    hooks.push_back(hook);
    return platform::S_OK;
  }
  // The hooks recorded since the last call.
  std::vector<std::string> TakeHooks() { return std::exchange(hooks, {}); }

  std::vector<std::string> hooks;
  int updates = 0;
  int draws = 0;
  std::function<platform::Status()> onReset;
};

// Scripts the clock at `seconds` and stops the program's timer there, so the
// next start counts from that moment whatever earlier tests did; no message
// an earlier test left (the WM_QUIT of a window it closed) waits in the queue.
inline void StartScriptedClock(double seconds) {
  platform::win::inject::DrainMessages();
  platform::win::SetHeadless(true);
  platform::clock::SetScriptedTime(seconds);
  ShellTimer(TIMER_STOP);
  pauseCount = 0;
}

inline int FramesPresented() {
  return RunControls::Get().framesPresented;
}
