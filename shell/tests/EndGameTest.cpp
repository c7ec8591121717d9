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
      // Names from data files, their control bytes escaped wherever the
      // message goes; line breaks stay.
      {1, "Error read X file   \x1b[2J\x1b]0;owned\a.x", EndMessage::BOX, false,
       "^Error: Error read X file   \\\\x1B\\[2J\\\\x1B\\]0;owned\\\\x07\\.x\n$"},
      {255,
       "cannot read the track file \x9b"
       "2J\r.crp\n",
       EndMessage::STDERR, false, "^cannot read the track file \\\\x9B2J\\\\x0D\\.crp\n$"},
      {1, "bad model file \x7f\xff.mdl\n", EndMessage::STDOUT, false,
       "^bad model file \\\\x7F\\\\xFF\\.mdl\n$"},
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
