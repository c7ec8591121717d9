// The floor of every frame: clear and present an 800 x 600 back buffer with
// frame pacing off, against a bare clear and swap of a window of the same
// size straight in GL, both by the wall clock.

#include <benchmark/benchmark.h>

#include "bench/Ratio.h"
#include "platform/testing/RaceFrame.h"
#include "platform/testing/RenderFixture.h"

namespace {

namespace gfx = platform::gfx;

// Both are made once, and have drawn a few frames before they are timed, so
// that no repetition pays for a context's first frames (its shaders).
constexpr int WARM_UP_FRAMES = 5;

struct Bare {
  platform::testing::RaceFrameScene scene;
  platform::testing::DirectGlFrame direct;
  bool ready = false;
  Bare() {
    ready = direct.Create(scene);
    for (int i = 0; ready && i < WARM_UP_FRAMES; ++i) direct.ClearAndSwap();
  }
};

struct Empty {
  platform::testing::RenderFixture fixture;
  bool ready = false;
  Empty() {
    ready = fixture.Create(800, 600);
    for (int i = 0; ready && i < WARM_UP_FRAMES; ++i) Frame();
  }
  void Frame() {
    gfx::Device& device = fixture.device();
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device.BeginScene();
    device.EndScene();
    device.Present();
  }
};

void BareClearAndSwap(benchmark::State& state) {
  static Bare bare;
  if (!bare.ready) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) bare.direct.ClearAndSwap();
}
BENCHMARK(BareClearAndSwap)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(bench::REPETITIONS)
    ->MinTime(bench::REPETITION_SECONDS);

void EmptyFrame(benchmark::State& state) {
  static Empty empty;
  if (!empty.ready) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) empty.Frame();
}
BENCHMARK(EmptyFrame)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(bench::REPETITIONS)
    ->MinTime(bench::REPETITION_SECONDS);

}  // namespace

int main(int argc, char** argv) {
  bench::Initialize(argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("empty frame / bare clear and swap", "EmptyFrame", "BareClearAndSwap", 2.0);
  benchmark::Shutdown();
  return 0;
}
