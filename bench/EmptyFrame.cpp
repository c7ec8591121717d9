// The floor of every frame: clear and present an 800 x 600 back buffer with
// frame pacing off.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/testing/RenderFixture.h"

namespace {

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
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
