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
#include "platform/Screenshot.h"
#include "platform/emu/Input.h"
#include "platform/testing/TestFolder.h"
#include "shell/RunControls.h"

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

// The files the switches write: the hook trace, the screenshot (written as
// every picture is) and the race report. A FIFO there would wait for a reader
// for ever; it, a device and a folder are refused at once, with the switch's
// name, and a regular file is written.
TEST(DevControlsDeathTest, EveryFileASwitchWritesIsARegularFileOrRefusedPromptly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path folder = platform::testing::FreshTestFolder("switch_files_");
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Writer {
    const char* what;
    bool (*write)(const std::string& path);
    const char* said;  // what stderr says before the file and the reason
  };
  const Writer writers[] = {
      {"ZEPHRIN_TRACE_HOOKS",
       [](const std::string& path) {
         RunControls::Get().traceHooksPath = path;
         TraceHook("created");
         return fs::exists(path) && fs::is_regular_file(path);
       },
       "ZEPHRIN_TRACE_HOOKS: "},
      {"ZEPHRIN_SCREENSHOT",
       [](const std::string& path) {
         return platform::WritePng(path, 1, 1, {0, 0, 0});
       },
       "Cannot write "},
      {"ZEPHRIN_RACE_REPORT",
       [](const std::string& path) {
         std::FILE* f = OpenRunFile("ZEPHRIN_RACE_REPORT", path, false);
         return f && std::fclose(f) == 0;
       },
       "ZEPHRIN_RACE_REPORT: "},
  };
  struct Target {
    std::string path;
    const char* why;  // empty: written
  };
  const Target targets[] = {
      {fifo, "it is a FIFO, not a regular file"},
      {"/dev/null", "it is a device, not a regular file"},
      {folder.string(), "it is a folder, not a regular file"},
      {(folder / "file").string(), ""},
  };
  for (const Writer& w : writers)
    for (const Target& t : targets)
      EXPECT_EXIT(
          {
            alarm(STEP_ALARM_SECONDS);
            std::_Exit(w.write(t.path) == !*t.why ? 0 : 1);
          },
          testing::ExitedWithCode(0),
          *t.why ? "^" + std::string(w.said) + t.path + ".*: " + t.why + "\\.?\n$" : "^$")
          << w.what << " " << t.path;
}

}  // namespace
