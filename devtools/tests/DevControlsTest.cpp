#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/DevControls.h"
#include "devtools/PlayScript.h"
#include "platform/emu/Input.h"
#include "platform/testing/TestFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(DevControls, AKeyScriptLineHoldsItsKeyCodesOrNoneWhenItIsBad) {
  struct Case {
    const char* line;
    bool good;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"", true, {}},
      {"38", true, {38}},
      {"  38\t37 65 ", true, {38, 37, 65}},
      {"1 255", true, {1, 255}},
      {"0", false, {}},
      {"256", false, {}},
      {"38 up", false, {}},
      {"38x", false, {}},
      {"-38", false, {}},
      {"99999999999999999999", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> keys = {7};
    EXPECT_EQ(ParseKeyScriptLine(c.line, keys), c.good) << '"' << c.line << '"';
    EXPECT_EQ(keys, c.keys) << '"' << c.line << '"';
  }
}

// The key script is read once a run, so each run of it is a process of its
// own; a step that waited would end the process by its alarm.
constexpr unsigned STEP_ALARM_SECONDS = 20;

// The keys held in each of `updates` updates of the key script at `path`, one
// line each, and then the exit.
[[noreturn]] void StepKeyScriptAndExit(const std::string& path, int updates) {
  alarm(STEP_ALARM_SECONDS);
  DevControls::Get().keyScriptPath = path;
  for (int i = 0; i < updates; ++i) {
    StepDevControls();
    std::string held;
    for (const int key : {37, 38, 39})
      if (platform::input::IsKeyDown(key)) held += std::to_string(key) + " ";
    std::fprintf(stderr, "[%s]", held.c_str());
  }
  // Without the exit handlers: the sanitizer's leak report would follow the
  // lines the test reads.
  std::_Exit(0);
}

TEST(DevControlsDeathTest, AKeyScriptHoldsALinesKeysInEachUpdateAndNoneAfterItsEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path folder = platform::testing::FreshTestFolder("key_script_");
  std::ofstream(folder / "keys.txt") << "38\n\n37 39\r\n";
  EXPECT_EXIT(StepKeyScriptAndExit((folder / "keys.txt").string(), 5), testing::ExitedWithCode(0),
              "^\\[38 \\]\\[\\]\\[37 39 \\]\\[\\]\\[\\]$");
}

struct UnreadableScript {
  const char* what;
  std::string path;
  std::string why;
};

// A FIFO (which would wait for a writer for ever), an endless device, a
// folder, a file past the limit and no file at all.
std::vector<UnreadableScript> UnreadableScripts(const fs::path& folder, size_t limit,
                                                const char* kind) {
  const std::string fifo = (folder / "fifo").string();
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path large = folder / "large.txt";
  std::ofstream(large) << "wait 1\n";
  fs::resize_file(large, limit + 1);
  return {
      {"a FIFO", fifo, "it is not a regular file"},
      {"a device", "/dev/zero", "it is not a regular file"},
      {"a folder", folder.string(), "it is a folder"},
      {"a file past the limit", large.string(),
       "it is larger than the " + std::to_string(limit) + " bytes " + kind + " may hold"},
      {"no file", (folder / "none.txt").string(), "there is no such file"},
  };
}

TEST(DevControlsDeathTest, AnUnreadableKeyScriptIsSaidAndHoldsNoKeysPromptly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path folder = platform::testing::FreshTestFolder("key_script_");
  for (const UnreadableScript& c : UnreadableScripts(folder, size_t(4) << 20, "a key script"))
    EXPECT_EXIT(
        StepKeyScriptAndExit(c.path, 2), testing::ExitedWithCode(0),
        "^ZEPHRIN_KEY_SCRIPT: " + c.path + " cannot be read: " + c.why + "\\.\n\\[\\]\\[\\]$")
        << c.what;
}

TEST(DevControlsDeathTest, AnUnreadablePlayScriptEndsTheRunPromptlyWithCodeTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path folder = platform::testing::FreshTestFolder("play_script_");
  for (const UnreadableScript& c : UnreadableScripts(folder, size_t(1) << 20, "a play script"))
    EXPECT_EXIT(
        {
          alarm(STEP_ALARM_SECONDS);
          DevControls::Get().playScriptPath = c.path;
          std::_Exit(StartPlayScriptFromEnvironment());
        },
        testing::ExitedWithCode(PLAY_SCRIPT_BAD),
        "^ZEPHRIN_SCRIPT: " + c.path + " cannot be read: " + c.why + "\\.\n$")
        << c.what;
}

}  // namespace
