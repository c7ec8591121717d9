/*
 * Tests the probe against a fake machine that fails one chosen check, and the launcher's run
 * against stub programs in a fresh folder. The fake logs each question and counts what is held, so
 * a test can compare level, text, order and releases after a single call. Messages are read back
 * from captured stderr, and a stub's record shows whether, and in which directory, it was started.
 * The last test runs the built launcher as a child process with no fake in between.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/Launcher.h"
#include "platform/testing/StubProgram.h"
#include "platform/testing/TestFolder.h"

namespace fs = std::filesystem;
using platform::testing::StubProgram;

extern char** environ;

namespace {

// Answers every question with success except the one numbered `failing` (1
// to 13 in the probe's order; 0 fails none), and counts what is held.
class CountingChecks : public platform::MachineChecks {
 public:
  // Steps are numbered from 1, so a `failing` of 0 matches none of them.
  explicit CountingChecks(int failing) : failing_(failing) {}

  bool StartVideo() override { return Take(1, video); }
  void StopVideo() override { Give(video); }
  bool HasDisplay() override { return Ask(2); }
  bool OpenWindow() override { return Take(3, window); }
  void CloseWindow() override {
    EXPECT_EQ(context, 0) << "the window closed under its context";
    Give(window);
  }
  bool ReadDisplayMode() override { return Ask(4); }
  bool StartInput() override { return Take(5, input); }
  void StopInput() override { Give(input); }
  bool ReadInputState() override { return Ask(6); }
  bool OpenGlContext() override { return Take(7, context); }
  void CloseGlContext() override { Give(context); }
  bool StartGlContext() override { return Ask(8); }
  bool HasFrameBufferObjects() override { return Ask(9); }
  bool HasTextureCombiners() override { return Ask(10); }
  bool AnswersSound() override { return Ask(11); }
  bool MakesTextureFormats() override { return Ask(12); }
  bool OpenFontFace() override { return Take(13, font); }
  void CloseFontFace() override { Give(font); }

  // A sum of 0 can't quietly hide one count too high and another too low, because Give reports a
  // count that would drop below zero.
  int Held() const { return video + window + input + context + font; }

  std::vector<int> asked;
  int video = 0, window = 0, input = 0, context = 0, font = 0;

 private:
  // The step is logged before it is answered, so the failing one is in the list too: `failing` 4
  // leaves 1, 2, 3, 4 in `asked`.
  bool Ask(int step) {
    asked.push_back(step);
    return step != failing_;
  }
  // A failed take counts nothing, so a probe that gave it back anyway would be reported by Give.
  bool Take(int step, int& count) {
    if (!Ask(step)) return false;
    ++count;
    return true;
  }
  // The video has to be up at each release, its own included, which makes it the last thing that
  // may be given back.
  void Give(int& count) {
    EXPECT_GT(video, 0) << "given back after the video stopped";
    EXPECT_GT(count, 0) << "given back twice";
    --count;
  }

  int failing_;
};

TEST(ProbeTest, EachFailedCheckEndsAtItsLevelWithItsTextAndGivesEverythingBack) {
  struct Case {
    int failing;
    uint32_t level;
    const char* text;
  };
  // Level 0 comes back at checks 7 and 8, after 0x100 and 0x200, so the table pins each value by
  // itself and not a rising order.
  const Case cases[] = {
      {0, 0x800, ""},
      {1, 0, ""},
      {2, 0, "Couldn't LoadLibrary DDraw\r\n"},
      {3, 0, "Couldn't create DDraw\r\n"},
      {4, 0x100, "Couldn't QI DDraw2\r\n"},
      {5, 0x200, "Couldn't LoadLibrary DInput\r\n"},
      {6, 0x200, "Couldn't GetProcAddress DInputCreate\r\n"},
      {7, 0, "Couldn't Set coop level\r\n"},
      {8, 0, "Couldn't CreateSurface\r\n"},
      {9, 0x300, ""},
      {10, 0x500, ""},
      {11, 0x600, "Couldn't create CLSID_DirectMusic\r\n"},
      {12, 0x601, ""},
      {13, 0x700, ""},
  };
  for (const Case& c : cases) {
    CountingChecks checks(c.failing);
    testing::internal::CaptureStderr();
    const uint32_t level = launcher::ProbeDirectXVersion(checks);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(level, c.level) << "check " << c.failing << " failing";
    EXPECT_EQ(text, c.text) << "check " << c.failing << " failing";
    EXPECT_EQ(checks.Held(), 0) << "check " << c.failing << " failing left something held";
    // The checks run in order and none runs after the first failure.
    const int last = c.failing ? c.failing : 13;
    // Stops the test on a wrong count, since the loop below would otherwise read past the end of
    // `asked`.
    ASSERT_EQ(checks.asked.size(), size_t(last)) << "check " << c.failing << " failing";
    for (int step = 1; step <= last; ++step) EXPECT_EQ(checks.asked[step - 1], step);
  }
}

TEST(ProbeTest, TheInputAndTheWindowAreGivenBackAsSoonAsTheirChecksAreDone) {
  // The final counts can't show when something was released, so these overrides look at them in
  // the middle of the probe, before passing the question on.
  struct WatchingChecks : CountingChecks {
    WatchingChecks() : CountingChecks(0) {}
    bool OpenGlContext() override {
      EXPECT_EQ(input, 0) << "the input is still held at the context";
      return CountingChecks::OpenGlContext();
    }
    bool AnswersSound() override {
      EXPECT_EQ(window + context, 0) << "the window is still open at the sound check";
      return CountingChecks::AnswersSound();
    }
  } checks;
  EXPECT_EQ(launcher::ProbeDirectXVersion(checks), launcher::LEVEL_GAME);
}

class LauncherTest : public testing::Test {
 protected:
  // The stubs' records are compared as text with paths under this folder, so symbolic links are
  // resolved first: a working directory read back from the system has none.
  void SetUp() override { folder = fs::canonical(platform::testing::FreshTestFolder("launcher_")); }
  fs::path folder;
};

TEST_F(LauncherTest, StartsTheGameBesideItWithoutArgumentsInItsWorkingDirectory) {
  const StubProgram game = StubProgram::Write(folder / "zephrin");
  // A program of the same name in the working directory is not the one run.
  const fs::path elsewhere = folder / "elsewhere";
  fs::create_directories(elsewhere);
  const StubProgram decoy = StubProgram::Write(elsewhere / "zephrin");
  platform::testing::WorkingFolder inElsewhere(elsewhere);
  CountingChecks checks(0);
  testing::internal::CaptureStderr();
  // No file named "launcher" exists here; LauncherMain uses only the folder part of the path.
  const int code = launcher::LauncherMain(checks, folder / "launcher");
  const std::string said = testing::internal::GetCapturedStderr();
  // The launcher's run is over, so the test can return to its former directory; the expected text
  // below is built from the saved path.
  inElsewhere.Leave();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(said, "") << "nothing is shown when the game starts";
  EXPECT_EQ(game.WaitForRecord(), "directory " + elsewhere.string() + "\n")
      << "no arguments, the launcher's working directory";
  // Checked after the game's own record has arrived, so a short wait is enough to show that the
  // decoy stayed unstarted.
  EXPECT_EQ(decoy.WaitForRecord(0.2), "");
}

// All checks pass and the folder holds no "zephrin", so the failure can only come from starting
// the program.
TEST_F(LauncherTest, AMissingGameIsReportedAndEndsWithOne) {
  CountingChecks checks(0);
  testing::internal::CaptureStderr();
  const int code = launcher::LauncherMain(checks, folder / "launcher");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("The game could not be started"), std::string::npos) << said;
  EXPECT_NE(said.find((folder / "zephrin").string()), std::string::npos) << said;
}

TEST_F(LauncherTest, BelowTheGamesLevelItSaysWhatIsNeededAndStartsNothing) {
  const StubProgram game = StubProgram::Write(folder / "zephrin");
  // These end at levels 0, 0x600 and 0x700, the last being the nearest the probe can fail below
  // 0x800.
  for (int failing : {1, 11, 13}) {
    CountingChecks checks(failing);
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher::LauncherMain(checks, folder / "launcher"), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    // Searched for and not compared whole, because check 11 also writes its own developer text to
    // the same stream.
    EXPECT_NE(said.find("DirectX Version:"), std::string::npos) << said;
    EXPECT_NE(said.find("You need DirectX 8.0 installed in order to run this program"),
              std::string::npos)
        << said;
  }
  EXPECT_EQ(game.WaitForRecord(0.3), "") << "the game was started after the message";
}

// The program itself, copied beside a stub game: it finds its own folder
// from the running executable and asks the real machine, which runs the game.
TEST_F(LauncherTest, TheProgramStartsTheGameBesideItsOwnExecutable) {
  // A copy and not a link: the program resolves /proc/self/exe, which would lead through a link
  // back to the build folder and the real game.
  fs::copy_file(fs::path(ZEPHRIN_BINARY_DIR) / "launcher", folder / "launcher");
  const StubProgram game = StubProgram::Write(folder / "zephrin");
  // The bare name carries no folder, so the child can't find the stub through its first argument.
  char* argv[] = {const_cast<char*>("launcher"), nullptr};
  pid_t pid = 0;
  const std::string path = (folder / "launcher").string();
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  // This waits for the launcher alone. The game it started may still be running, which is why its
  // record is waited for separately.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The spawn sets no directory, so launcher and game both inherit the one the test runs in, not
  // the folder they lie in.
  EXPECT_EQ(game.WaitForRecord(), "directory " + fs::current_path().string() + "\n");
}

}  // namespace
