// The watchdog's ends, each in a process of its own: its handlers are the
// whole program's.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Watchdog.h"

namespace {

// Held where no loop turns, as a wait inside Xlib holds the game.
[[noreturn]] void Hold() {
  for (;;) pause();
}

TEST(WatchdogDeathTest, APassedDeadlineEndsTheProgramWithOneAndItsLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const platform::Deadline deadline(1, "The step took too long.");
        Hold();
      },
      testing::ExitedWithCode(1), "^The step took too long.\n$");
}

TEST(WatchdogDeathTest, ADeadlineLeftInTimeEndsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        { const platform::Deadline deadline(1, "The step took too long."); }
        usleep(1500000);
        std::_Exit(7);
      },
      testing::ExitedWithCode(7), "^$");
}

// A signal is taken once, by the message loop; a program that does not end
// then ends when the grace has passed, a farther deadline notwithstanding.
TEST(WatchdogDeathTest, AnEndSignalIsTakenOnceAndEndsAHeldProgramAfterTheGrace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::CatchEndSignals();
        const platform::Deadline deadline(60, "The step took too long.");
        if (platform::TakeEndRequest() != 0) std::_Exit(2);
        raise(SIGHUP);
        if (platform::TakeEndRequest() != SIGHUP) std::_Exit(3);
        if (platform::TakeEndRequest() != 0) std::_Exit(4);
        Hold();
      },
      testing::ExitedWithCode(1), "^The game did not end in time after SIGHUP: it ends now.\n$");
}

}  // namespace
