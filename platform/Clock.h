#pragma once

// The high-resolution counter and the calendar, which tests can script.

#include <cstdint>

namespace platform::clock {

// Ticks per second of CounterNow.
int64_t CounterFrequency();
// The counter now, in ticks.
int64_t CounterNow();
// Seconds since 1970, as time(nullptr) gives them.
int64_t CalendarSeconds();

// For tests: the counter stands at `seconds` (in ticks of the same frequency)
// until set again or cleared.
void SetScriptedTime(double seconds);
void AdvanceScriptedTime(double seconds);
void SetScriptedCalendar(int64_t seconds);
// Back to the real clock and calendar.
void ClearScripted();

}  // namespace platform::clock
