// The floor of every frame: clear and present an 800 x 600 back buffer with
// frame pacing off, against a bare clear and swap of a window of the same
// size straight in GL, both by the wall clock.

#include <benchmark/benchmark.h>

#include "bench/Ratio.h"
#include "platform/testing/RaceFrame.h"
#include "platform/testing/RenderFixture.h"

namespace {

void BareClearAndSwap(benchmark::State& state) {
  platform::testing::RaceFrameScene scene;
  platform::testing::DirectGlFrame direct;
  if (!direct.Create(scene)) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) direct.ClearAndSwap();
}
BENCHMARK(BareClearAndSwap)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(bench::REPETITIONS)
    ->MinTime(bench::REPETITION_SECONDS);

void EmptyFrame(benchmark::State& state) {
  platform::testing::RenderFixture fixture;
  if (!fixture.Create(800, 600)) {
    state.SkipWithError(fixture.error().c_str());
    return;
  }
  platform::gfx::Device& device = fixture.device();
  for (auto _ : state) {
    device.Clear(platform::gfx::CLEAR_TARGET | platform::gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device.BeginScene();
    device.EndScene();
    device.Present();
  }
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
