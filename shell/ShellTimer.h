#pragma once

#include <cstdint>

// Commands of the frame timer.
enum TimerCommand { TIMER_START, TIMER_STOP, TIMER_APP_TIME, TIMER_ELAPSED_TIME };

// The frame timer over the platform's high-resolution counter: one set of
// state for the whole program. TIMER_APP_TIME answers the seconds since the
// first start, time spent stopped left out; TIMER_ELAPSED_TIME the seconds
// since the previous elapsed-time reading (or start or stop). While stopped
// the clock stands still. Unknown commands answer -1.
double ShellTimer(int command);
// The frame timer as a fresh process holds it: stopped at time 0.
void ResetShellTimer();

// The timer's state, so that a test can run a timer of its own.
class FrameTimer {
 public:
  double Command(int command);

 private:
  int64_t Now();

  int64_t frequency = 0;
  int64_t baseTime = 0;
  int64_t stopTime = 0;
  int64_t lastElapsedTime = 0;
  // The timer starts out stopped at time 0, so the first start makes the
  // application time count from there.
  bool stopped = true;
};
