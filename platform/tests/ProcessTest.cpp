#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Process.h"
#include "platform/testing/StubProgram.h"
#include "platform/testing/TestFolder.h"

namespace fs = std::filesystem;
using platform::testing::StubProgram;

namespace {

class ProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::canonical(platform::testing::FreshTestFolder("process_"));
    stub = StubProgram::Write(folder / "program");
  }
  fs::path folder;
  StubProgram stub;
};

TEST_F(ProcessTest, ArgumentsArriveAsTheyStandWithoutAShell) {
  // Texts a shell would expand, split or run reach the program unchanged.
  const std::vector<std::string> arguments = {"two words", "$(touch ran)", "; touch ran", "*", ""};
  std::string error;
  ASSERT_TRUE(platform::StartProgram(stub.path.string(), arguments, &error)) << error;
  const std::string record = stub.WaitForRecord();
  ASSERT_FALSE(record.empty()) << "the program never ran";
  EXPECT_EQ(record,
            "argument two words\nargument $(touch ran)\nargument ; touch ran\nargument *\n"
            "argument \ndirectory " +
                fs::current_path().string() + "\n")
      << "the program runs in the caller's working directory";
  EXPECT_FALSE(fs::exists(folder / "ran")) << "no shell may have read an argument";
}

TEST_F(ProcessTest, OnlyAnAbsolutePathIsStartedAndNothingIsSearched) {
  // A program of the same name in the working directory and on the search
  // path must not be the one that runs.
  platform::testing::WorkingFolder inFolder(folder);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", folder.c_str(), 1);
  std::string error;
  EXPECT_FALSE(platform::StartProgram("program", {}, &error));
  EXPECT_NE(error.find("not an absolute path"), std::string::npos) << error;
  EXPECT_FALSE(platform::StartProgram("./program", {}, &error));
  setenv("PATH", path.c_str(), 1);
  inFolder.Leave();
  EXPECT_EQ(stub.WaitForRecord(0.3), "") << "a relative name was started";
}

TEST_F(ProcessTest, AProgramThatCannotRunIsReportedWithItsReason) {
  struct Case {
    fs::path path;
    const char* reason;
  };
  std::ofstream(folder / "not-executable") << "#!/bin/sh\n";
  const Case cases[] = {{folder / "missing", "No such file"},
                        {folder / "not-executable", "Permission denied"},
                        {folder, "Permission denied"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(platform::StartProgram(c.path.string(), {}, &error)) << c.path;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
  }
}

TEST_F(ProcessTest, TheProgramGetsNoDescriptorOfTheCaller) {
  // A descriptor opened without close-on-exec, as libraries often leave them.
  // A number well above what the shell running the checker opens itself.
  const int opened = open("/dev/null", O_RDONLY);
  ASSERT_GE(opened, 0);
  const int fd = dup2(opened, 50);
  close(opened);
  ASSERT_EQ(fd, 50);
  const fs::path checker = folder / "checker";
  const fs::path out = folder / "descriptor";
  std::ofstream(checker) << "#!/bin/sh\nif [ -e /proc/self/fd/" << fd
                         << " ]; then echo open; else echo closed; fi > '" << out.string()
                         << ".part'\nmv '" << out.string() << ".part' '" << out.string() << "'\n";
  fs::permissions(checker, fs::perms::owner_all);
  ASSERT_TRUE(platform::StartProgram(checker.string(), {}));
  StubProgram reader{checker, out};
  EXPECT_EQ(reader.WaitForRecord(), "closed\n");
  close(fd);
}

TEST_F(ProcessTest, DiscardedOutputGoesNowhere) {
  // The checker writes where its own output and error lead.
  const fs::path checker = folder / "where";
  const fs::path out = folder / "where.out";
  std::ofstream(checker)
      << "#!/bin/sh\necho \"$(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\" > '"
      << out.string() << ".part'\nmv '" << out.string() << ".part' '" << out.string() << "'\n";
  fs::permissions(checker, fs::perms::owner_all);
  ASSERT_TRUE(
      platform::StartProgram(checker.string(), {}, nullptr, platform::ProgramOutput::DISCARDED));
  StubProgram reader{checker, out};
  EXPECT_EQ(reader.WaitForRecord(), "/dev/null /dev/null\n");
}

// The one child that `started` made, and its pid; 0 when it made none or more.
template <typename Start>
pid_t StartedChild(Start started) {
  const auto before = platform::testing::ChildStates();
  if (!started()) return 0;
  pid_t child = 0;
  for (const auto& [pid, state] : platform::testing::ChildStates())
    if (!before.count(pid)) {
      if (child != 0) return 0;
      child = pid;
    }
  return child;
}

// A program that has ended is collected, one that still runs is left to
// run: nothing waits for it and nothing stays behind defunct.
TEST_F(ProcessTest, EndedProgramsAreCollectedWithoutWaitingForOneThatRuns) {
  using platform::testing::ChildStates;
  using platform::testing::DescribeChildren;
  using platform::testing::WaitUntil;
  // Programs of earlier tests end and are collected first.
  ASSERT_TRUE(WaitUntil([] {
    platform::CollectEndedPrograms();
    return platform::testing::DefunctChildren() == 0;
  })) << DescribeChildren();
  // It runs until told to end, and never for more than five minutes.
  const fs::path go = folder / "go";
  const fs::path waiter = folder / "waiter";
  std::ofstream(waiter) << "#!/bin/sh\ni=0\nwhile [ ! -e '" << go.string()
                        << "' ] && [ $i -lt 6000 ]; do sleep 0.05; i=$((i+1)); done\n";
  fs::permissions(waiter, fs::perms::owner_all);
  const pid_t waiting = StartedChild([&] { return platform::StartProgram(waiter.string(), {}); });
  ASSERT_NE(waiting, 0) << DescribeChildren();
  const pid_t quick = StartedChild([&] { return platform::StartProgram(stub.path.string(), {}); });
  ASSERT_NE(quick, 0) << DescribeChildren();
  const auto state = [](pid_t pid) {
    const auto states = ChildStates();
    const auto found = states.find(pid);
    return found == states.end() ? '-' : found->second;
  };
  ASSERT_TRUE(WaitUntil([&] { return state(quick) == 'Z'; }))
      << "the quick program never ended; " << DescribeChildren();
  ASSERT_NE(state(waiting), 'Z') << "the waiting program ended untold";
  const auto before = std::chrono::steady_clock::now();
  platform::CollectEndedPrograms();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30))
      << "the collection waited for the running program";
  EXPECT_EQ(state(quick), '-') << "the ended program was not collected";
  EXPECT_NE(state(waiting), '-') << "the running program was collected";
  std::ofstream(go) << "";
  ASSERT_TRUE(WaitUntil([&] { return state(waiting) == 'Z'; }))
      << "the waiting program never ended; " << DescribeChildren();
  platform::CollectEndedPrograms();
  EXPECT_EQ(state(waiting), '-') << "the ended program was not collected";
}

}  // namespace
