// A race-like frame (a 128 x 128 terrain, 34 models of 8 subsets, 200
// particles, 40 screen sprites: 513 draws) through the device, against the
// same frame written straight in GL with buffer objects, and against the
// device's frame recorded and replayed straight through GL. Reports, per
// frame, the GL calls (counted by the layer's wrappers of the GL entry
// points, which the direct frame goes through too), the bytes handed to GL,
// and the wall time, each as layer / direct.

#include "platform/testing/RaceFrame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/GlCountsPrint.h"
#include "bench/Ratio.h"
#include "platform/gfx/GlTrace.h"
#include "platform/testing/RenderFixture.h"

namespace gfx = platform::gfx;
using platform::testing::DeviceRaceFrame;
using platform::testing::DirectGlFrame;
using platform::testing::RaceFrameScene;

namespace {

const RaceFrameScene& Scene() {
  static const RaceFrameScene scene;
  return scene;
}

struct Frames {
  platform::testing::RenderFixture fixture;
  DeviceRaceFrame layer;
  DirectGlFrame direct;
  std::unique_ptr<gfx::GlRecording> recording;
  gfx::GlCounts layerCounts, directCounts;
  bool ready = false;

  Frames() {
    if (!fixture.Create(RaceFrameScene::WIDTH, RaceFrameScene::HEIGHT) ||
        !layer.Create(fixture.device(), Scene()) || !direct.Create(Scene())) {
      return;
    }
    // The first frames make the samplers and the streams; the second is the
    // steady one that is counted and recorded.
    for (int i = 0; i < 2; ++i) {
      layer.Draw();
      direct.Draw();
    }
    gfx::StartGlCounting();
    layer.Draw();
    layerCounts = gfx::ReadGlCounts();
    gfx::StartGlCounting();
    direct.Draw();
    directCounts = gfx::ReadGlCounts();
    gfx::StopGlCounting();
    gfx::StartGlRecording();
    layer.Draw();
    recording = gfx::StopGlRecording();
    ready = true;
  }
};

Frames& TheFrames() {
  static Frames frames;
  return frames;
}

void LayerFrame(benchmark::State& state) {
  Frames& f = TheFrames();
  if (!f.ready) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) f.layer.Draw();
}
BENCHMARK(LayerFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(bench::REPETITIONS)
    ->MinTime(bench::REPETITION_SECONDS);

void DirectFrame(benchmark::State& state) {
  Frames& f = TheFrames();
  if (!f.ready) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) f.direct.Draw();
}
BENCHMARK(DirectFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(bench::REPETITIONS)
    ->MinTime(bench::REPETITION_SECONDS);

void ReplayedFrame(benchmark::State& state) {
  Frames& f = TheFrames();
  if (!f.ready || !f.recording || !f.recording->Gap().empty()) {
    state.SkipWithError("the frame could not be recorded whole");
    return;
  }
  for (auto _ : state) gfx::ReplayGlRecording(f.fixture.device(), *f.recording);
}
BENCHMARK(ReplayedFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(bench::REPETITIONS)
    ->MinTime(bench::REPETITION_SECONDS);

}  // namespace

int main(int argc, char** argv) {
  bench::Initialize(argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  Frames& f = TheFrames();
  if (f.ready) {
    bench::PrintGlCounts("layer frame ", f.layerCounts);
    bench::PrintGlCounts("direct frame", f.directCounts);
    std::printf(
        "%-40s %6.2f (goal at most 1.50)\n", "GL calls, layer / direct",
        static_cast<double>(f.layerCounts.calls) / static_cast<double>(f.directCounts.calls));
    std::printf("%-40s %6.2f\n", "bytes handed to GL, layer / direct",
                static_cast<double>(f.layerCounts.bytesUploaded) /
                    static_cast<double>(f.directCounts.bytesUploaded));
    reporter.PrintRatio("time, layer / direct", "LayerFrame", "DirectFrame", 1.25);
    reporter.PrintRatio("time, layer / its replay", "LayerFrame", "ReplayedFrame", 1.25);
    std::printf("recorded frame: %zu calls%s%s\n", f.recording ? f.recording->CallCount() : 0,
                f.recording && !f.recording->Gap().empty() ? ", not replayable from " : "",
                f.recording ? f.recording->Gap().c_str() : "");
  }
  benchmark::Shutdown();
  return 0;
}
