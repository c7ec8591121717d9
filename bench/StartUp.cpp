// Start-up: from starting the program to the main menu's first frame shown,
// against a bare program's first frame in a window of the same size. Each
// iteration starts this program again in one of two roles: the game, started
// as its own program starts it (the sample world, headless, silent output),
// which shows its first frame and stops there; or the bare window. The child
// tells when its frame was shown on the monotonic clock, and the time from
// the start to then is the iteration's time; or, since on a loaded machine
// that time is mostly waiting, the processor time the child used, all its
// threads (it stops at once after its frame).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    shown = platform::testing::ShowBareWindowFrame(800, 600);
  }
  if (shown) std::printf("%.9f\n", MonotonicSeconds());
  std::fflush(stdout);
  _exit(shown ? 0 : 1);
}

struct FirstFrame {
  double seconds = -1.0;           // from the start to the frame shown; negative: none
  double processorSeconds = -1.0;  // of all the child's threads
};

// Starts this program in `role` and waits for its first frame.
FirstFrame TimeToFirstFrame(const char* role) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {selfPath.data(), const_cast<char*>(role), nullptr};
  pid_t child = 0;
  const double start = MonotonicSeconds();
  const int spawned = posix_spawn(&child, selfPath.c_str(), &actions, nullptr, argv, environ);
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

void Measure(benchmark::State& state, const char* role, bool processorTime) {
  for (auto _ : state) {
    const FirstFrame frame = TimeToFirstFrame(role);
    if (frame.seconds < 0) {
      state.SkipWithError("the program showed no frame");
      return;
    }
    state.SetIterationTime(processorTime ? frame.processorSeconds : frame.seconds);
  }
}

void BareWindowFirstFrame(benchmark::State& state) {
  Measure(state, BARE_ROLE, false);
}
void GameMainMenuFirstFrame(benchmark::State& state) {
  Measure(state, GAME_ROLE, false);
}
void BareWindowFirstFrameCpu(benchmark::State& state) {
  Measure(state, BARE_ROLE, true);
}
void GameMainMenuFirstFrameCpu(benchmark::State& state) {
  Measure(state, GAME_ROLE, true);
}

#define START_BENCHMARK(name)           \
  BENCHMARK(name)                       \
      ->Unit(benchmark::kMillisecond)   \
      ->UseManualTime()                 \
      ->Repetitions(bench::REPETITIONS) \
      ->Iterations(2)
START_BENCHMARK(BareWindowFirstFrame);
START_BENCHMARK(GameMainMenuFirstFrame);
START_BENCHMARK(BareWindowFirstFrameCpu);
START_BENCHMARK(GameMainMenuFirstFrameCpu);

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
  bench::Initialize(argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("start-up to the main menu / bare window", "GameMainMenuFirstFrame",
                      "BareWindowFirstFrame", 0.0);
  reporter.PrintRatio("the same, processor time", "GameMainMenuFirstFrameCpu",
                      "BareWindowFirstFrameCpu", 0.0);
  benchmark::Shutdown();
  return 0;
}
