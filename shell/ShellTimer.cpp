/*
 * Measures time in counter ticks and divides by the frequency only to answer. A stop freezes the
 * reading, and the next start adds the stopped span to baseTime.
 */
#include "shell/ShellTimer.h"

#include "platform/Clock.h"

int64_t FrameTimer::Now() {
  if (frequency == 0) frequency = platform::clock::CounterFrequency();
  return platform::clock::CounterNow();
}

double FrameTimer::Command(int command) {
  // A second stop reads stopTime as well, so it leaves the state as it was.
  int64_t now = stopped && command != TIMER_START ? stopTime : Now();
  double frequencyD = frequency > 0 ? static_cast<double>(frequency) : 1.0;
  switch (command) {
    case TIMER_START:
      // Starting a running timer changes nothing: only the time spent stopped
      // is taken out of the application time.
      if (stopped) {
        // Started at tick 40, stopped at 100 and restarted at 150, baseTime is 40 + 50 = 90; at
        // tick 170 the application time is 80 ticks.
        baseTime += now - stopTime;
        stopTime = 0;
        lastElapsedTime = now;
        stopped = false;
      }
      return 0.0;
    case TIMER_STOP:
      stopTime = now;
      lastElapsedTime = now;
      stopped = true;
      return 0.0;
    case TIMER_APP_TIME:
      return static_cast<double>(now - baseTime) / frequencyD;
    case TIMER_ELAPSED_TIME: {
      double elapsed = static_cast<double>(now - lastElapsedTime) / frequencyD;
      lastElapsedTime = now;
      return elapsed;
    }
    default:
      return -1.0;
  }
}

namespace {

FrameTimer shellTimer;

}  // namespace

double ShellTimer(int command) {
  return shellTimer.Command(command);
}

void ResetShellTimer() {
  shellTimer = FrameTimer();
}
