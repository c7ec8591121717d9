#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/FramePacer.h"

using platform::gfx::FramePacer;

namespace {

constexpr int64_t MS = 1000000;

// A clock that stands still until slept on: a pacer that spins on it would
// read it without end, so after a few reads it moves on by itself and the
// reads are counted.
class ScriptedClock : public FramePacer::Clock {
 public:
  int64_t Now() override {
    ++reads;
    if (++readsSinceSleep > 3) now += MS / 10;
    return now;
  }
  void SleepUntil(int64_t deadline) override {
    sleeps.push_back(deadline);
    readsSinceSleep = 0;
    if (deadline > now) now = deadline + lateWake;
  }
  int64_t now = 1000 * MS;
  int64_t lateWake = 0;  // how long after the deadline a sleep ends
  int reads = 0, readsSinceSleep = 0;
  std::vector<int64_t> sleeps;
};

// A frame of `work` after the period began: how the pacer waits for its end.
TEST(FramePacerTest, SleepsOnceToEachDeadlineAndNeverSpins) {
  constexpr double PERIOD = 0.016;  // 16 ms
  struct Case {
    const char* what;
    int64_t work, lateWake;
    bool sleeps;
    int64_t nextStart;  // of the next period, after the start of the one waited for
  };
  const Case cases[] = {
      {"a short frame sleeps to its deadline", 5 * MS, 0, true, 16 * MS},
      {"a sleep that ends late leaves the periods in step", 5 * MS, MS / 20, true, 16 * MS},
      {"a late frame is not waited for, and the next catches up", 20 * MS, 0, false, 16 * MS},
      {"a frame two periods late starts them afresh", 40 * MS, 0, false, 40 * MS},
  };
  for (const Case& c : cases) {
    ScriptedClock clock;
    clock.lateWake = c.lateWake;
    FramePacer pacer(clock);
    pacer.Restart();
    const int64_t start = clock.now;
    clock.now += c.work;
    clock.reads = clock.readsSinceSleep = 0;
    pacer.Wait(PERIOD);
    EXPECT_LE(clock.reads, 2) << c.what << ": the clock was read " << clock.reads
                              << " times in one wait";
    ASSERT_EQ(clock.sleeps.size(), c.sleeps ? 1u : 0u) << c.what;
    if (c.sleeps) {
      EXPECT_EQ(clock.sleeps[0], start + 16 * MS) << c.what << ": the deadline";
    }
    // The next frame, a millisecond long, ends its period one period after
    // the start the wait gave it.
    clock.sleeps.clear();
    clock.now += MS;
    pacer.Wait(PERIOD);
    ASSERT_EQ(clock.sleeps.size(), 1u) << c.what << ": the next frame";
    EXPECT_EQ(clock.sleeps[0], start + c.nextStart + 16 * MS) << c.what << ": the next deadline";
  }
}

}  // namespace
