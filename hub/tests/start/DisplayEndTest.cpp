// The game's ends that come from its display: none at the start, or the X
// server gone under a running game, each game on an X server of the test's
// own; and a name typed through that server, as a player types it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/TableFile.h"
#include "platform/testing/SilentWindowManager.h"
#include "platform/testing/TestFolder.h"
#include "shell/testing/SampleWorld.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

using platform::testing::ReadFileText;

// A shell command run in a process group of its own: whatever it starts
// (the game a launcher starts too) ends with it when it is given up.
class GroupRun {
 public:
  explicit GroupRun(const std::string& command) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&pid_, "/bin/sh", nullptr, &attributes, const_cast<char**>(argv), environ) != 0)
      pid_ = -1;
    posix_spawnattr_destroy(&attributes);
  }
  ~GroupRun() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    if (!ended_) waitpid(pid_, nullptr, 0);
  }
  GroupRun(const GroupRun&) = delete;
  GroupRun& operator=(const GroupRun&) = delete;

  // Waits at most `seconds` for the command to end: its exit code, -1 when
  // it has not ended by then, -2 when a signal ended it.
  int WaitForEnd(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ended_ && pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        break;
      }
      if (std::chrono::steady_clock::now() > end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ended_ ? code_ : -1;
  }

  // The signal to the command's own process (the game, when it execs it).
  void Send(int signal) {
    if (pid_ > 0 && !ended_) kill(pid_, signal);
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int code_ = -1;
};

bool HasProgram(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// An X server of the test's own, which it can take away under a game: on
// the display number given, or on one it picks.
class OwnXServer {
 public:
  explicit OwnXServer(int number = -1) {
    int ready[2];
    if (pipe(ready) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The server writes its display number there once it takes clients.
    const std::string fd = std::to_string(ready[1]);
    const std::string name = ":" + std::to_string(number);
    std::vector<const char*> argv = {"Xvfb", "-displayfd",  fd.c_str(),  "-screen",
                                     "0",    "1024x768x24", "-nolisten", "tcp"};
    if (number >= 0) argv.push_back(name.c_str());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv.data()), environ) !=
        0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string taken;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&wait, 1, 30000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
      taken += c;
    close(ready[0]);
    if (!taken.empty()) display = ":" + taken;
  }
  ~OwnXServer() { GoAway(); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  // The server is killed: its clients lose their connections at once.
  void GoAway() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  std::string display;  // empty when the server did not start

 private:
  pid_t pid_ = -1;
};

// A display number that no X server holds or is starting on.
int FreeDisplayNumber() {
  for (int number = 600; number < 1000; ++number) {
    const std::string n = std::to_string(number);
    if (!fs::exists("/tmp/.X" + n + "-lock") && !fs::exists("/tmp/.X11-unix/X" + n)) return number;
  }
  return -1;
}

bool WaitForFile(const fs::path& path, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The game on a display of its own, in a sample world of its own, under a
// play script.
class OwnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!HasProgram("Xvfb")) GTEST_SKIP() << "no Xvfb (scripts/setup installs it)";
    world = shell_testing::SampleWorldFolder("own_display_");
  }

  // The game's command line: on `display`, with the script, its stderr in
  // "stderr.txt", in `folder` (the test's world unless given); the game is
  // the command's process itself.
  std::string GameCommand(const std::string& display, const std::string& script,
                          const fs::path& folder = {}) {
    const fs::path& in = folder.empty() ? world : folder;
    std::ofstream(in / "script.txt") << script;
    return "cd '" + in.string() +
           "' && exec env ZEPHRIN_HEADLESS=1 SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 "
           "ALSOFT_DRIVERS=null DISPLAY=" +
           display + " ZEPHRIN_SCRIPT=script.txt '" ZEPHRIN_BINARY_DIR "/zephrin' 2> stderr.txt";
  }

  // The player names "players.dat" holds, when it is whole (its check value holds).
  std::vector<std::string> SavedPlayerNames() {
    const platform::testing::WorkingFolder inWorld(world);
    std::string text;
    EXPECT_TRUE(TableFile().ReadText("players.dat", text)) << "players.dat is not whole";
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) names.push_back(line.substr(0, line.find('\t')));
    return names;
  }

  // Temporaries a save left behind.
  std::vector<std::string> Temporaries(const fs::path& folder = {}) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? world : folder))
      if (entry.path().filename().string().find(".tmp-") != std::string::npos)
        found.push_back(entry.path().filename().string());
    return found;
  }

  fs::path world;
};

// To the new player screen, into its name box.
const std::string TO_THE_NAME_BOX =
    "wait screen 1\ncursor \"Change player\"\nclick\nwait screen 14\ncursor \"New\"\nclick\n"
    "wait screen 16\ncursor widget edit.int\nclick\n";
// Ok saves the new player; then the game waits, as long as a player may.
const std::string SAVE_AND_STAY =
    "cursor \"Ok\"\nclick\nwait screen 14\nshot saved.png\nwait 1000000\n";

TEST_F(OwnDisplayTest, ADisplayLostEndsTheGameWithOneAndItsMessageAndItsSavesWhole) {
  OwnXServer server;
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  GroupRun game(GameCommand(server.display, TO_THE_NAME_BOX + "type \"Ann\"\n" + SAVE_AND_STAY));
  ASSERT_TRUE(WaitForFile(world / "saved.txt", 120.0)) << "the new player was never saved";
  server.GoAway();
  const auto lost = std::chrono::steady_clock::now();
  // A game that never notices waits forever; one that does ends at its next
  // look at the server, which a loaded machine may take seconds to give it.
  const int code = game.WaitForEnd(30.0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - lost).count();
  const std::string errors = ReadFileText(world / "stderr.txt");
  EXPECT_EQ(code, 1) << "the game ends with 1 (-1: still running after " << seconds
                     << " s); stderr:\n"
                     << errors;
  EXPECT_NE(errors.find("connection to the X display \"" + server.display + "\" was lost"),
            std::string::npos)
      << errors;
  EXPECT_EQ(SavedPlayerNames(), std::vector<std::string>{"Ann"});
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

// A player types the name through the X server at six or seven keys a second,
// each key held half of that: every letter comes once.
TEST_F(OwnDisplayTest, ANameTypedAtSixKeysASecondIsSavedAsTyped) {
  if (!HasProgram("xdotool")) GTEST_SKIP() << "no xdotool (scripts/setup installs it)";
  OwnXServer server;
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  // The typing happens while the game waits in the box.
  GroupRun game(
      GameCommand(server.display, TO_THE_NAME_BOX + "shot typing.png\nwait 400\n" + SAVE_AND_STAY));
  ASSERT_TRUE(WaitForFile(world / "typing.txt", 120.0)) << "the name box was never reached";
  ASSERT_EQ(std::system(("DISPLAY=" + server.display + " xdotool type --delay 150 Anna").c_str()),
            0);
  ASSERT_TRUE(WaitForFile(world / "saved.txt", 120.0)) << "the new player was never saved";
  EXPECT_EQ(SavedPlayerNames(), std::vector<std::string>{"Anna"});
}

// A window manager may never map the game's window (one being replaced
// drops the request with its end): the start gives up within seconds and
// says why, and a signal ends it sooner still, though the game's one
// thread is held in the wait.
TEST_F(OwnDisplayTest, AStartWhoseWindowIsNeverMappedEndsWithOneAndSaysWhy) {
  OwnXServer server;
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  platform::testing::SilentWindowManager manager(server.display);
  ASSERT_TRUE(manager.Running());
  const fs::path signalled = shell_testing::SampleWorldFolder("never_mapped_");
  GroupRun waits(GameCommand(server.display, "wait screen 1\n"));
  ASSERT_TRUE(manager.WaitForMapRequest(120.0)) << "the game never asked for its window";
  GroupRun ended(GameCommand(server.display, "wait screen 1\n", signalled));
  ASSERT_TRUE(manager.WaitForMapRequest(120.0)) << "the game never asked for its window";
  ended.Send(SIGTERM);
  const int endedCode = ended.WaitForEnd(30.0);
  const std::string endedErrors = ReadFileText(signalled / "stderr.txt");
  EXPECT_EQ(endedCode, 1) << "(-1: still running 30 s after SIGTERM); stderr:\n" << endedErrors;
  EXPECT_NE(endedErrors.find("did not end in time after SIGTERM"), std::string::npos)
      << endedErrors;
  const int code = waits.WaitForEnd(60.0);
  const std::string errors = ReadFileText(world / "stderr.txt");
  EXPECT_EQ(code, 1) << "(-1: still waiting for its window after a minute); stderr:\n" << errors;
  EXPECT_NE(errors.find("the window manager did not map it"), std::string::npos) << errors;
}

// An X server started just before the game may take no connection yet,
// the longer the busier the machine: the game waits for it.
TEST_F(OwnDisplayTest, AGameStartedBeforeItsXServerWaitsForIt) {
  const int number = FreeDisplayNumber();
  ASSERT_GE(number, 0) << "no free display number";
  const std::string display = ":" + std::to_string(number);
  GroupRun game(GameCommand(display, "wait screen 1\nshot menu.png\ncommand ALT+X\n"));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  OwnXServer server(number);
  ASSERT_EQ(server.display, display) << "Xvfb did not start";
  EXPECT_EQ(game.WaitForEnd(120.0), 0) << ReadFileText(world / "stderr.txt");
  EXPECT_TRUE(fs::exists(world / "menu.txt")) << "the main menu was never shown";
}

// SIGTERM, SIGINT and SIGHUP at the main menu close the window, as its close
// box does, and the game ends with 0, leaving no save half made.
TEST_F(OwnDisplayTest, EndSignalsCloseTheWindowAndEndTheGameWithZero) {
  OwnXServer server;
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  const struct {
    int signal;
    const char* name;
  } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  std::vector<fs::path> worlds;
  std::vector<std::unique_ptr<GroupRun>> games;
  for (const auto& s : signals) {
    worlds.push_back(shell_testing::SampleWorldFolder(std::string("signal_") + s.name + "_"));
    games.push_back(std::make_unique<GroupRun>(GameCommand(
        server.display, "wait screen 1\nshot menu.png\nwait 1000000\n", worlds.back())));
  }
  for (size_t i = 0; i < games.size(); ++i) {
    SCOPED_TRACE(signals[i].name);
    ASSERT_TRUE(WaitForFile(worlds[i] / "menu.txt", 120.0)) << "the main menu was never shown";
    games[i]->Send(signals[i].signal);
  }
  for (size_t i = 0; i < games.size(); ++i) {
    SCOPED_TRACE(signals[i].name);
    const int code = games[i]->WaitForEnd(30.0);
    EXPECT_EQ(code, 0) << "(-1: still running, -2: ended by the signal); stderr:\n"
                       << ReadFileText(worlds[i] / "stderr.txt");
    EXPECT_EQ(Temporaries(worlds[i]), std::vector<std::string>{});
  }
}

// Without a screen SDL falls back on a driver that shows nothing: the game
// refuses it, unless asked for it by name, and ends at once.
TEST_F(OwnDisplayTest, WithoutADisplayTheGameEndsWithOneAndSaysWhatWasTried) {
  const struct {
    const char* what;
    std::string display;
  } cases[] = {{"DISPLAY unset", ""}, {"DISPLAY naming no server", ":4093"}};
  for (const auto& c : cases) {
    const std::string command =
        "cd '" + world.string() + "' && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
        (c.display.empty() ? "-u DISPLAY" : "DISPLAY=" + c.display) +
        " ZEPHRIN_HEADLESS=1 '" ZEPHRIN_BINARY_DIR "/zephrin' 2> stderr.txt";
    GroupRun game(command);
    const int code = game.WaitForEnd(30.0);
    const std::string errors = ReadFileText(world / "stderr.txt");
    EXPECT_EQ(code, 1) << c.what << " (-1: still running); stderr:\n" << errors;
    EXPECT_NE(errors.find("which shows nothing"), std::string::npos) << c.what << ": " << errors;
    EXPECT_NE(errors.find(c.display.empty() ? "DISPLAY is not set" : "DISPLAY=\":4093\""),
              std::string::npos)
        << c.what << ": " << errors;
  }
}

// The launcher started on a server that goes as soon as it has returned, as
// under xvfb-run, with SDL left to choose its driver as a player's desktop
// leaves it: the game it started ends by itself.
TEST_F(OwnDisplayTest, TheGameALauncherStartedEndsWhenTheServerGoes) {
  OwnXServer server;
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  // The pipe closes once the launcher and the game it started have both ended.
  GroupRun run("cd '" + world.string() +
               "' && { env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY ZEPHRIN_HEADLESS=1 "
               "LIBGL_ALWAYS_SOFTWARE=1 "
               "ALSOFT_DRIVERS=null DISPLAY=" +
               server.display +
               " '" ZEPHRIN_BINARY_DIR
               "/launcher'; echo $? > launched.txt; } 2>&1 | cat > output.txt");
  ASSERT_TRUE(WaitForFile(world / "launched.txt", 60.0)) << "the launcher never returned";
  server.GoAway();
  EXPECT_EQ(ReadFileText(world / "launched.txt"), "0\n");
  EXPECT_NE(run.WaitForEnd(30.0), -1) << "the game lives on; its output:\n"
                                      << ReadFileText(world / "output.txt");
}

}  // namespace
