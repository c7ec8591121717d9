#pragma once

#include <cstdint>

namespace platform::gfx {

// Holds frames to a period without spinning on the clock: each wait is one
// sleep to the frame's deadline on the monotonic clock, an absolute sleep,
// which the system ends at the deadline itself (within its timer's slack) so
// that no period drifts by a sleep's rounding. A frame that ends past its
// deadline is not waited for; one more than two periods late starts the
// periods afresh instead of hurrying to catch up.
class FramePacer {
 public:
  // The time the pacer reads and sleeps on, in nanoseconds.
  class Clock {
   public:
    virtual ~Clock() = default;
    virtual int64_t Now() = 0;
    virtual void SleepUntil(int64_t deadline) = 0;
  };
  // The system's monotonic clock.
  static Clock& SystemClock();

  explicit FramePacer(Clock& clock = SystemClock()) : clock_(&clock) {}

  // The current period starts now (when nothing is waited for).
  void Restart();
  // Waits for the end of the current period, which starts the next.
  void Wait(double periodSeconds);

 private:
  Clock* clock_;
  int64_t periodStart_ = 0;
};

}  // namespace platform::gfx
