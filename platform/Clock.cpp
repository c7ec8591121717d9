/*
 * Gives the time from SDL's performance counter and the system calendar, or from values a test has
 * set. Each source has its own flag, so one can be scripted while the other stays real.
 */
#include "platform/Clock.h"

#include <SDL.h>

#include <cmath>
#include <ctime>

namespace platform::clock {

namespace {
bool scriptedCounter = false;
double scriptedSeconds = 0.0;
bool scriptedCalendar = false;
int64_t scriptedCalendarSeconds = 0;
}  // namespace

int64_t CounterFrequency() {
  return static_cast<int64_t>(SDL_GetPerformanceFrequency());
}

int64_t CounterNow() {
  if (scriptedCounter) {
    return static_cast<int64_t>(
        std::llround(scriptedSeconds * static_cast<double>(CounterFrequency())));
  }
  return static_cast<int64_t>(SDL_GetPerformanceCounter());
}

int64_t CalendarSeconds() {
  if (scriptedCalendar) return scriptedCalendarSeconds;
  return static_cast<int64_t>(std::time(nullptr));
}

void SetScriptedTime(double seconds) {
  scriptedCounter = true;
  scriptedSeconds = seconds;
}

void AdvanceScriptedTime(double seconds) {
  scriptedCounter = true;
  // Without an earlier SetScriptedTime this counts from 0, not from the real counter: a first
  // advance of 2.5 sets 2.5 seconds.
  scriptedSeconds += seconds;
}

void SetScriptedCalendar(int64_t seconds) {
  scriptedCalendar = true;
  scriptedCalendarSeconds = seconds;
}

void ClearScripted() {
  scriptedCounter = false;
  scriptedSeconds = 0.0;
  scriptedCalendar = false;
  scriptedCalendarSeconds = 0;
}

}  // namespace platform::clock
