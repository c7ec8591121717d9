// What the game's frames cost beyond what they draw, each against a baseline
// in the same run, at 800 x 600 in the sample world:
// - a menu frame and a race frame drawn at the default brightness (the ramp
//   of brightness 255), against the same frames with no ramp (the identity),
//   pacing off, by the wall clock and by the processor time of all threads;
//   the ramp should cost nothing;
// - the processor time of all the game's threads (the GL driver's and the
//   sound mixer's too) per frame in the menus and in a race flown by the
//   steering routine, frames paced as the game paces them, against a bare
//   clear and swap of a window of the same size paced to the same refresh.
//   The frames run at the display's rate, so the wall clock says nothing
//   here. Processor time is reported as each iteration's (manual) time.
// - the processor time of the main thread alone per frame, the same frames
//   against the same bare loop: the game's own work and the driver's part of
//   it that runs on the main thread, which is where the work a frame repeats
//   for nothing (a new stream store at every present, the window's size
//   asked of the X server, each string's state saved and restored) shows;
//   and the main menu's strings alone, drawn and presented, against it too.
// After the benchmarks, one menu and one race frame are counted: their GL
// calls, the GL buffer stores they made and their requests to the X server.
// Run under a display of 800 x 600, so that the full-screen window is the
// back buffer's size.

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "bench/BenchSupport.h"
#include "bench/GlCountsPrint.h"
#include "bench/Ratio.h"
#include "menus/TrackChoice.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/emu/Input.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/gfx/GlTrace.h"
#include "platform/testing/RaceFrame.h"
#include "platform/testing/XServer.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/Riders.h"
#include "race/SteeringRoutine.h"

namespace gfx = platform::gfx;
namespace input = platform::input;

// Heap allocations of the main thread (the game's own, not the driver's).
thread_local bool countAllocations = false;
uint64_t allocations = 0;

[[gnu::noinline]] void* operator new(size_t size) {
  if (countAllocations) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
  std::free(p);
}

namespace {

constexpr int WARM_UP_FRAMES = 5;

double ClockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double ProcessCpuSeconds() {
  return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}
double ThreadCpuSeconds() {
  return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}
double MonotonicSeconds() {
  return ClockSeconds(CLOCK_MONOTONIC);
}

void SleepUntil(double seconds) {
  timespec t{};
  t.tv_sec = time_t(seconds);
  t.tv_nsec = long((seconds - double(t.tv_sec)) * 1e9);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
  }
}

gfx::GammaRamp IdentityRamp() {
  gfx::GammaRamp ramp{};
  for (int i = 0; i < 256; ++i)
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
  return ramp;
}

// The game, started as the program starts it, on its main menu.
struct Game {
  bool ready = false;
  double refreshSeconds = 1.0 / 60.0;
  Game() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    platform::win::SetHeadless(true);
    if (!bench::EnterSampleWorld() || gameApp.Create() != platform::S_OK) return;
    gfx::DisplayMode mode{};
    if (gameApp.device->GetDisplayMode(&mode) == platform::S_OK && mode.refreshRate > 0)
      refreshSeconds = 1.0 / mode.refreshRate;
    for (int i = 0; i < WARM_UP_FRAMES; ++i) gameApp.DrawFrame();
    ready = gameState == STATE_MENUS;
  }
  // A race on the first track, flown past its countdown.
  bool StartRace() {
    if (!ready) return false;
    gameMode = MODE_SINGLE_RACE;
    currentTrack = 1;
    ShowTrackChoice();
    OnStartRace(nullptr);
    gameApp.device->SetFramePacing(true);
    while (gameState == STATE_RACE && raceTimers[RACE_TIMER_START].remaining > 0.0f) FlyOneFrame();
    return gameState == STATE_RACE;
  }
  // One whole frame as the game runs it, the steering routine's keys held.
  void FlyOneFrame() {
    input::scripted::ReleaseKeys();
    if (gameState == STATE_RACE && !playerRiders.empty())
      for (int key : SteeringKeys(*playerRiders[0])) input::scripted::HoldKey(key, true);
    gameApp.DrawFrame();
  }
};

// One whole frame as the game runs it, with the GL work it did and its
// requests to the X server.
struct FrameCounts {
  gfx::GlCounts gl;
  uint64_t xRequests = 0;
};
FrameCounts CountOneFrame(Game& game) {
  FrameCounts counts;
  const uint64_t requests = platform::testing::XRequestsMade(*gameApp.window);
  gfx::StartGlCounting();
  game.FlyOneFrame();
  counts.gl = gfx::ReadGlCounts();
  gfx::StopGlCounting();
  counts.xRequests = platform::testing::XRequestsMade(*gameApp.window) - requests;
  return counts;
}

void PrintFrameCounts(const char* what, const FrameCounts& counts) {
  bench::PrintGlCounts(what, counts.gl);
  std::printf("%s: %llu GL buffer stores made, %llu requests to the X server\n", what,
              static_cast<unsigned long long>(counts.gl.Calls("glBufferData")),
              static_cast<unsigned long long>(counts.xRequests));
}

Game& TheGame() {
  static Game game;
  return game;
}

// The frame drawn again as it stands, pacing off, with the game's own ramp of
// brightness 255 or with none: by the wall clock, or by the processor time
// of all threads (the driver draws on threads of its own, and a frame's
// drawing may end within the next frame's time).
void DrawAtBrightness(benchmark::State& state, bool defaultBrightness, bool processorTime) {
  Game& game = TheGame();
  if (!game.ready) {
    state.SkipWithError("no display or no game");
    return;
  }
  gfx::Device& device = *gameApp.device;
  if (defaultBrightness) {
    gameApp.SetGamma(255);
  } else {
    device.SetGammaRamp(gfx::SGR_NO_CALIBRATION, IdentityRamp());
  }
  device.SetFramePacing(false);
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    gameApp.OnDraw();
    device.Present();
    if (processorTime) state.SetIterationTime(ProcessCpuSeconds() - start);
  }
  device.SetFramePacing(true);
  gameApp.SetGamma(255);
}

void MenuFrameDefaultBrightness(benchmark::State& state) {
  DrawAtBrightness(state, true, false);
}
void MenuFrameNoRamp(benchmark::State& state) {
  DrawAtBrightness(state, false, false);
}
void RaceFrameDefaultBrightness(benchmark::State& state) {
  DrawAtBrightness(state, true, false);
}
void RaceFrameNoRamp(benchmark::State& state) {
  DrawAtBrightness(state, false, false);
}
void MenuFrameCpuDefaultBrightness(benchmark::State& state) {
  DrawAtBrightness(state, true, true);
}
void MenuFrameCpuNoRamp(benchmark::State& state) {
  DrawAtBrightness(state, false, true);
}
void RaceFrameCpuDefaultBrightness(benchmark::State& state) {
  DrawAtBrightness(state, true, true);
}
void RaceFrameCpuNoRamp(benchmark::State& state) {
  DrawAtBrightness(state, false, true);
}

// Processor time per frame of the game's own frames, paced: all threads' or
// the main thread's.
void PacedGameFrames(benchmark::State& state, double (*clock)()) {
  Game& game = TheGame();
  if (!game.ready) {
    state.SkipWithError("no display or no game");
    return;
  }
  gameApp.device->SetFramePacing(true);
  const uint64_t before = allocations;
  for (auto _ : state) {
    const double start = clock();
    game.FlyOneFrame();
    state.SetIterationTime(clock() - start);
  }
  state.counters["allocations"] =
      benchmark::Counter(double(allocations - before) / double(state.iterations()));
}

void MenuCpuPerFrame(benchmark::State& state) {
  PacedGameFrames(state, ProcessCpuSeconds);
}
void RaceCpuPerFrame(benchmark::State& state) {
  PacedGameFrames(state, ProcessCpuSeconds);
}
void MenuMainThreadPerFrame(benchmark::State& state) {
  PacedGameFrames(state, ThreadCpuSeconds);
}
void RaceMainThreadPerFrame(benchmark::State& state) {
  PacedGameFrames(state, ThreadCpuSeconds);
}

// The main menu's strings alone, each as the menus draw it, and the present:
// the main thread's processor time per frame.
void MenuTextMainThreadPerFrame(benchmark::State& state) {
  Game& game = TheGame();
  if (!game.ready) {
    state.SkipWithError("no display or no game");
    return;
  }
  gfx::Device& device = *gameApp.device;
  device.SetFramePacing(true);
  const MenuScreen* screen = menuScreens.Find(currentScreen);
  if (!screen) {
    state.SkipWithError("no menu screen shown");
    return;
  }
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device.BeginScene();
    for (const auto& label : screen->labels) label->Draw(&device);
    device.EndScene();
    device.Present();
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
  state.counters["strings"] = benchmark::Counter(double(screen->labels.size()));
}

// The bare loop: clear and swap a window of the same size, each frame held
// to the refresh by an absolute sleep.
void BareFrames(benchmark::State& state, double (*clock)()) {
  static platform::testing::RaceFrameScene scene;
  static platform::testing::DirectGlFrame bare;
  static const bool ready = bare.Create(scene);
  const Game& game = TheGame();
  if (!ready) {
    state.SkipWithError("no GL context");
    return;
  }
  double due = MonotonicSeconds();
  for (auto _ : state) {
    const double start = clock();
    bare.ClearAndSwap();
    due += game.refreshSeconds;
    const double now = MonotonicSeconds();
    if (now < due) {
      SleepUntil(due);
    } else {
      due = now;
    }
    state.SetIterationTime(clock() - start);
  }
}

void BareCpuPerFrame(benchmark::State& state) {
  BareFrames(state, ProcessCpuSeconds);
}
void BareMainThreadPerFrame(benchmark::State& state) {
  BareFrames(state, ThreadCpuSeconds);
}

#define WALL_BENCHMARK(name)            \
  BENCHMARK(name)                       \
      ->Unit(benchmark::kMillisecond)   \
      ->UseRealTime()                   \
      ->Repetitions(bench::REPETITIONS) \
      ->MinTime(bench::REPETITION_SECONDS)
#define CPU_BENCHMARK(name)             \
  BENCHMARK(name)                       \
      ->Unit(benchmark::kMillisecond)   \
      ->UseManualTime()                 \
      ->Repetitions(bench::REPETITIONS) \
      ->Iterations(30)

WALL_BENCHMARK(MenuFrameDefaultBrightness);
WALL_BENCHMARK(MenuFrameNoRamp);
WALL_BENCHMARK(RaceFrameDefaultBrightness);
WALL_BENCHMARK(RaceFrameNoRamp);
CPU_BENCHMARK(MenuFrameCpuDefaultBrightness);
CPU_BENCHMARK(MenuFrameCpuNoRamp);
CPU_BENCHMARK(RaceFrameCpuDefaultBrightness);
CPU_BENCHMARK(RaceFrameCpuNoRamp);
CPU_BENCHMARK(BareCpuPerFrame);
CPU_BENCHMARK(MenuCpuPerFrame);
CPU_BENCHMARK(RaceCpuPerFrame);
CPU_BENCHMARK(BareMainThreadPerFrame);
CPU_BENCHMARK(MenuMainThreadPerFrame);
CPU_BENCHMARK(MenuTextMainThreadPerFrame);
CPU_BENCHMARK(RaceMainThreadPerFrame);

}  // namespace

int main(int argc, char** argv) {
  countAllocations = true;
  bench::Initialize(argc, argv);
  bench::RatioReporter reporter;
  Game& game = TheGame();
  benchmark::RunSpecifiedBenchmarks(&reporter, "Menu|Bare");
  const FrameCounts menuCounts = game.ready ? CountOneFrame(game) : FrameCounts{};
  const bool racing = game.StartRace();
  if (racing) benchmark::RunSpecifiedBenchmarks(&reporter, "Race");
  const FrameCounts raceCounts = racing ? CountOneFrame(game) : FrameCounts{};
  if (!racing) std::printf("no race: the race benchmarks did not run\n");
  uint32_t w = 0, h = 0;
  if (game.ready) {
    gfx::SurfaceDesc desc{};
    gameApp.device->GetBackBufferDesc(&desc);
    gameApp.window->GetDrawableSize(&w, &h);
    std::printf("back buffer %u x %u in a window of %u x %u, paced to %.1f Hz\n", desc.width,
                desc.height, w, h, 1.0 / game.refreshSeconds);
    PrintFrameCounts("menu frame", menuCounts);
    if (racing) PrintFrameCounts("race frame", raceCounts);
  }
  reporter.PrintRatio("menu frame, brightness 255 / no ramp", "MenuFrameDefaultBrightness",
                      "MenuFrameNoRamp", 1.05);
  reporter.PrintRatio("race frame, brightness 255 / no ramp", "RaceFrameDefaultBrightness",
                      "RaceFrameNoRamp", 1.05);
  reporter.PrintRatio("menu frame processor, 255 / no ramp", "MenuFrameCpuDefaultBrightness",
                      "MenuFrameCpuNoRamp", 1.05);
  reporter.PrintRatio("race frame processor, 255 / no ramp", "RaceFrameCpuDefaultBrightness",
                      "RaceFrameCpuNoRamp", 1.05);
  reporter.PrintRatio("processor per menu frame / bare", "MenuCpuPerFrame", "BareCpuPerFrame", 0.0);
  reporter.PrintRatio("processor per race frame / bare", "RaceCpuPerFrame", "BareCpuPerFrame", 0.0);
  reporter.PrintRatio("main thread per menu frame / bare", "MenuMainThreadPerFrame",
                      "BareMainThreadPerFrame", 0.0);
  reporter.PrintRatio("main thread per menu's strings / bare", "MenuTextMainThreadPerFrame",
                      "BareMainThreadPerFrame", 0.0);
  reporter.PrintRatio("main thread per race frame / bare", "RaceMainThreadPerFrame",
                      "BareMainThreadPerFrame", 0.0);
  gameApp.StopDevice();
  gameApp.OnShutdown();
  benchmark::Shutdown();
  return 0;
}
