/*
 * Drives a timer through tables of tick lengths and checks the time left and the repeat count
 * after every tick. Each row starts a fresh timer and its steps build on one another, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/RepeatTimer.h"

namespace {

TEST(RepeatTimerTest, TicksThroughItsPeriodsAndRests) {
  struct Step {
    float dt;
    float remaining;
    int32_t repeats;
  };
  struct Case {
    const char* name;
    float seconds;
    float repeats;
    std::vector<Step> steps;
  };
  // In the overshoot row a tick of 1.5 against a period of 1 leaves 1, not 0.5, and uses up one
  // repeat.
  const Case cases[] = {
      {"one period", 1.0f, 0.0f, {{0.5f, 0.5f, 0}, {0.25f, 0.25f, 0}, {0.25f, 0, 0}, {0.5f, 0, 0}}},
      {"overshoot is dropped",
       1.0f,
       2.0f,
       {{1.5f, 1, 1}, {1.0f, 1, 0}, {0.0625f, 0.9375f, 0}, {1.0f, 0, 0}, {1.0f, 0, 0}}},
      {"endless", 0.5f, 9999.0f, {{0.5f, 0.5f, 9999}, {0.75f, 0.5f, 9999}, {0.25f, 0.25f, 9999}}},
      {"above endless", 0.5f, 20000.0f, {{0.5f, 0.5f, 20000}}},
      {"count truncated", 0.5f, 1.9f, {{0.5f, 0.5f, 0}, {0.5f, 0, 0}}},
  };
  for (const Case& c : cases) {
    RepeatTimer t;
    t.Start(c.seconds, c.repeats);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      t.Tick(c.steps[i].dt);
      // Exact comparison works because these durations are sums of powers of two, which float
      // subtraction keeps exact.
      EXPECT_EQ(t.remaining, c.steps[i].remaining) << c.name << ", tick " << i;
      EXPECT_EQ(t.repeats, c.steps[i].repeats) << c.name << ", tick " << i;
    }
  }
}

TEST(RepeatTimerTest, UnrepresentableRepeatCountsStayDefined) {
  RepeatTimer t;
  t.Start(1.0f, 1e20f);
  EXPECT_EQ(t.repeats, RepeatTimer::ENDLESS_REPEATS);
  t.Start(1.0f, -1e20f);
  EXPECT_EQ(t.repeats, 0);
  t.Clear();
  EXPECT_EQ(t.remaining + t.period, 0.0f);
}

}  // namespace
