#include "platform/gfx/FramePacer.h"

#include <cerrno>
#include <ctime>

namespace platform::gfx {

namespace {

class MonotonicClock : public FramePacer::Clock {
 public:
  int64_t Now() override {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
  }
  void SleepUntil(int64_t deadline) override {
    const timespec t{static_cast<time_t>(deadline / 1000000000),
                     static_cast<long>(deadline % 1000000000)};
    // A signal ends the sleep early; the deadline stays the same.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
  }
};

}  // namespace

FramePacer::Clock& FramePacer::SystemClock() {
  static MonotonicClock clock;
  return clock;
}

void FramePacer::Restart() {
  periodStart_ = clock_->Now();
}

void FramePacer::Wait(double periodSeconds) {
  const auto period = static_cast<int64_t>(periodSeconds * 1e9);
  const int64_t due = periodStart_ + period;
  int64_t now = clock_->Now();
  if (now < due) {
    clock_->SleepUntil(due);
    now = clock_->Now();
  }
  periodStart_ = now - periodStart_ > 2 * period ? now : due;
}

}  // namespace platform::gfx
