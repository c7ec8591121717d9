/*
 * Checks FrameTimer against a scripted clock: application time counts from the first start without
 * the stopped spans, and elapsed time counts from the last reading. The times used are exact
 * binary fractions, so the results can be compared with plain equality.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "shell/ShellTimer.h"

namespace {

class ShellTimerTest : public testing::Test {
 protected:
  // Starts at 10, not 0, so that a timer answering the raw clock time is caught.
  void SetUp() override { platform::clock::SetScriptedTime(10.0); }
  void TearDown() override { platform::clock::ClearScripted(); }
  void At(double seconds) { platform::clock::SetScriptedTime(seconds); }

  FrameTimer timer;
};

TEST_F(ShellTimerTest, CountsApplicationTimeFromTheFirstStart) {
  EXPECT_EQ(timer.Command(TIMER_APP_TIME), 0.0) << "a timer never started stands at 0";
  timer.Command(TIMER_START);
  At(10.5);
  EXPECT_EQ(timer.Command(TIMER_APP_TIME), 0.5);
  EXPECT_EQ(timer.Command(TIMER_ELAPSED_TIME), 0.5);
  At(10.75);
  EXPECT_EQ(timer.Command(TIMER_ELAPSED_TIME), 0.25) << "elapsed time runs from the last reading";
  EXPECT_EQ(timer.Command(TIMER_ELAPSED_TIME), 0.0) << "no time passed since that reading";
}

TEST_F(ShellTimerTest, TimeSpentStoppedCountsNowhere) {
  timer.Command(TIMER_START);
  At(11.0);
  timer.Command(TIMER_STOP);
  At(15.0);
  EXPECT_EQ(timer.Command(TIMER_APP_TIME), 1.0) << "a stopped clock stands still";
  EXPECT_EQ(timer.Command(TIMER_ELAPSED_TIME), 0.0);
  timer.Command(TIMER_START);
  At(15.25);
  // One second before the stop plus 0.25 after the restart at 15; the four seconds between do not
  // count.
  EXPECT_EQ(timer.Command(TIMER_APP_TIME), 1.25);
  EXPECT_EQ(timer.Command(TIMER_ELAPSED_TIME), 0.25);
}

TEST_F(ShellTimerTest, StartWhileRunningLeavesTheTimeAlone) {
  timer.Command(TIMER_START);
  At(12.0);
  timer.Command(TIMER_START);
  At(12.5);
  // 12.5 - 10 = 2.5; counting from the second start would give 0.5.
  EXPECT_EQ(timer.Command(TIMER_APP_TIME), 2.5) << "a second start must not shift the base time";
  EXPECT_EQ(timer.Command(TIMER_ELAPSED_TIME), 2.5);
}

TEST_F(ShellTimerTest, UnknownCommandAnswersMinusOne) {
  EXPECT_EQ(timer.Command(7), -1.0);
}

}  // namespace
