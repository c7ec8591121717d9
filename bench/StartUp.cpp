// Start-up: from starting the program to the main menu's first frame shown,
// against a bare program's first frame in a full-screen window, on screens of
// 800 x 600 and 1024 x 768 (an X server of each size of the bench's own, as
// the game's full screen takes the desktop's size). Each iteration starts
// this program again in one of two roles: the game, started as its own
// program starts it (the sample world, headless, silent output), which shows
// its first frame and stops there; or the bare window. The child tells when
// its frame was shown on the monotonic clock, and the time from the start to
// then is the iteration's time; or, since on a loaded machine that time is
// mostly waiting, the processor time the child used, all its threads (it
// stops at once after its frame).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Ratio.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/testing/BareWindow.h"
#include "race/GameApp.h"
#include "scene/ModelDraw.h"

extern char** environ;

namespace {

constexpr char GAME_ROLE[] = "--first-frame-of-game";
constexpr char BARE_ROLE[] = "--first-frame-of-bare-window";
std::string selfPath;

double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The child's part: show the first frame, tell when, and stop at once (the
// end of the program is no part of its start).
[[noreturn]] void RunRole(const char* role) {
  bool shown = false;
  if (std::strcmp(role, GAME_ROLE) == 0) {
    CreateModelVertexScratch();
    shown = gameApp.Create() == platform::S_OK && gameApp.DrawFrame() == platform::S_OK &&
            gameApp.device && gameApp.device->PresentCount() > 0;
  } else {
    shown = platform::testing::ShowBareWindowFrame(800, 600, true);
  }
  if (shown) std::printf("%.9f\n", MonotonicSeconds());
  std::fflush(stdout);
  _exit(shown ? 0 : 1);
}

struct FirstFrame {
  double seconds = -1.0;           // from the start to the frame shown; negative: none
  double processorSeconds = -1.0;  // of all the child's threads
};

// A screen of the bench's own: an X server of that size.
struct Screen {
  uint32_t width, height;
  std::string display;  // ":N"; empty when the server did not start
  pid_t server = 0;
};
Screen screens[] = {{800, 600, {}, 0}, {1024, 768, {}, 0}};

// Starts an X server with one screen of the screen's size and learns its
// display from it.
void StartServer(Screen& screen) {
  int fd[2];
  if (pipe(fd) != 0) return;
  const std::string displayFd = std::to_string(fd[1]);
  const std::string size =
      std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24";
  char xvfb[] = "Xvfb";
  char displayFdFlag[] = "-displayfd", screenFlag[] = "-screen", zero[] = "0",
       noListen[] = "-nolisten", tcp[] = "tcp";
  char* argv[] = {xvfb,       displayFdFlag, const_cast<char*>(displayFd.c_str()),
                  screenFlag, zero,          const_cast<char*>(size.c_str()),
                  noListen,   tcp,           nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fd[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  const int spawned = posix_spawnp(&screen.server, "Xvfb", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fd[1]);
  std::string number;
  char c = 0;
  while (spawned == 0 && read(fd[0], &c, 1) == 1 && c != '\n') number += c;
  close(fd[0]);
  if (spawned == 0 && !number.empty()) screen.display = ":" + number;
}

void StopServers() {
  for (Screen& screen : screens)
    if (screen.server > 0) {
      kill(screen.server, SIGTERM);
      waitpid(screen.server, nullptr, 0);
    }
}

// This program's environment with the display set to `display`.
std::vector<std::string> EnvironmentOn(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  return env;
}

// Starts this program in `role` on `display` and waits for its first frame.
FirstFrame TimeToFirstFrame(const char* role, const std::string& display) {
  std::vector<std::string> env = EnvironmentOn(display);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {selfPath.data(), const_cast<char*>(role), nullptr};
  pid_t child = 0;
  const double start = MonotonicSeconds();
  const int spawned = posix_spawn(&child, selfPath.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, size_t(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (spawned == 0) wait4(child, &status, 0, &usage);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return {};
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return {std::strtod(text.c_str(), nullptr) - start,
          seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void Measure(benchmark::State& state, const char* role, const Screen& screen, bool processorTime) {
  if (screen.display.empty()) {
    state.SkipWithError("no X server of that size");
    return;
  }
  for (auto _ : state) {
    const FirstFrame frame = TimeToFirstFrame(role, screen.display);
    if (frame.seconds < 0) {
      state.SkipWithError("the program showed no frame");
      return;
    }
    state.SetIterationTime(processorTime ? frame.processorSeconds : frame.seconds);
  }
}

std::string Name(const char* what, const Screen& screen) {
  return std::string(what) + "/" + std::to_string(screen.width) + "x" +
         std::to_string(screen.height);
}

// The game's and the bare window's first frames on each screen, by the clock
// and by processor time.
void RegisterStartUps() {
  for (const Screen& screen : screens)
    for (const bool cpu : {false, true})
      for (const bool game : {false, true})
        benchmark::RegisterBenchmark(
            Name(game ? (cpu ? "GameMainMenuFirstFrameCpu" : "GameMainMenuFirstFrame")
                      : (cpu ? "BareFullScreenFirstFrameCpu" : "BareFullScreenFirstFrame"),
                 screen)
                .c_str(),
            [&screen, cpu, game](benchmark::State& state) {
              Measure(state, game ? GAME_ROLE : BARE_ROLE, screen, cpu);
            })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Repetitions(bench::REPETITIONS)
            ->Iterations(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], GAME_ROLE) == 0 || std::strcmp(argv[1], BARE_ROLE) == 0))
    RunRole(argv[1]);
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return 1;
  selfPath.assign(path, size_t(n));
  setenv("ALSOFT_DRIVERS", "null", 0);
  platform::win::SetHeadless(true);
  if (!bench::EnterSampleWorld()) return 1;
  for (Screen& screen : screens) StartServer(screen);
  RegisterStartUps();
  bench::Initialize(argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double goals[] = {1.5, 1.75};
  for (size_t i = 0; i < std::size(screens); ++i) {
    const Screen& screen = screens[i];
    reporter.PrintRatio(Name("start-up to the main menu / bare", screen).c_str(),
                        Name("GameMainMenuFirstFrame", screen),
                        Name("BareFullScreenFirstFrame", screen), goals[i]);
    reporter.PrintRatio(Name("the same, processor time", screen).c_str(),
                        Name("GameMainMenuFirstFrameCpu", screen),
                        Name("BareFullScreenFirstFrameCpu", screen), 0.0);
  }
  benchmark::Shutdown();
  StopServers();
  return 0;
}
