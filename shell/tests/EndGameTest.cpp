#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "shell/EndGame.h"

namespace {

void ShutDownLoudly() {
  std::fputs("[shutdown]", stderr);
  std::fflush(stderr);
}

// Every fatal end: its message where it asks, the installed shutdown after
// it (only when asked for), then the exit code. Message boxes never block a
// headless run and also go to stderr.
TEST(EndGameDeathTest, TellsTheMessageThenShutsDownThenExitsWithTheCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    int code;
    std::string message;
    EndMessage where;
    bool shutDown;
    const char* stderrPattern;
  };
  const Case cases[] = {
      {1, "Error read X file   a.x", EndMessage::BOX, true,
       "^Error: Error read X file   a\\.x\n\\[shutdown\\]$"},
      {255, "cannot read the track\n", EndMessage::STDERR, false, "^cannot read the track\n$"},
      // The child's standard output is its stderr here, to be matched.
      {1, "unable to open m.mdl\n", EndMessage::STDOUT, false, "^unable to open m\\.mdl\n$"},
      {3, "", EndMessage::NONE, true, "^\\[shutdown\\]$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          setenv("ZEPHRIN_HEADLESS", "1", 1);
          if (c.where == EndMessage::STDOUT) {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
          }
          SetGameShutdown(ShutDownLoudly);
          EndGame(c.code, c.message, c.where, c.shutDown);
        },
        testing::ExitedWithCode(c.code), c.stderrPattern)
        << "the end with code " << c.code << " and message \"" << c.message << "\"";
  }
}

}  // namespace
