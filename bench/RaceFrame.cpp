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
#include <cstring>
#include <memory>
#include <vector>

#include "bench/GlCountsPrint.h"
#include "bench/Ratio.h"
#include "platform/emu/gfx/Device.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "platform/gfx/GlTrace.h"
#include "platform/testing/RenderFixture.h"

namespace gfx = platform::gfx;
using platform::testing::DirectGlFrame;
using platform::testing::RaceFrameScene;

namespace {

// The scene's resources on a device, and its frame drawn through it as the
// game draws.
class DeviceRaceFrame {
 public:
  bool Create(gfx::Device& device, const RaceFrameScene& scene);
  void Draw();

 private:
  gfx::Device* device_ = nullptr;
  const RaceFrameScene* scene_ = nullptr;
  std::unique_ptr<gfx::VertexBuffer> terrain_;
  std::unique_ptr<gfx::IndexBuffer> terrainIndices_;
  std::vector<std::unique_ptr<gfx::Texture>> textures_;
};

bool DeviceRaceFrame::Create(gfx::Device& device, const RaceFrameScene& scene) {
  device_ = &device;
  scene_ = &scene;
  void* data = nullptr;
  const auto vertexBytes = static_cast<uint32_t>(scene.terrain.size());
  if (platform::Failed(device.CreateVertexBuffer(vertexBytes, gfx::USAGE_WRITEONLY,
                                                 RaceFrameScene::TERRAIN_FVF, gfx::POOL_MANAGED,
                                                 &terrain_)) ||
      platform::Failed(terrain_->Lock(0, 0, &data, 0))) {
    return false;
  }
  std::memcpy(data, scene.terrain.data(), vertexBytes);
  terrain_->Unlock();
  const auto indexBytes = static_cast<uint32_t>(scene.terrainIndices.size() * 2);
  if (platform::Failed(device.CreateIndexBuffer(indexBytes, gfx::USAGE_WRITEONLY, gfx::FMT_INDEX16,
                                                gfx::POOL_MANAGED, &terrainIndices_)) ||
      platform::Failed(terrainIndices_->Lock(0, 0, &data, 0))) {
    return false;
  }
  std::memcpy(data, scene.terrainIndices.data(), indexBytes);
  terrainIndices_->Unlock();
  for (const std::vector<uint8_t>& texels : scene.texels) {
    std::unique_ptr<gfx::Texture> t;
    const uint32_t size = RaceFrameScene::TEXTURE_SIZE;
    gfx::LockedRect lock{};
    if (platform::Failed(
            device.CreateTexture(size, size, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &t)) ||
        platform::Failed(t->LockRect(0, &lock, nullptr, 0))) {
      return false;
    }
    std::memcpy(lock.bits, texels.data(), texels.size());
    t->UnlockRect(0);
    textures_.push_back(std::move(t));
  }
  return true;
}

void DeviceRaceFrame::Draw() {
  gfx::Device& d = *device_;
  const RaceFrameScene& s = *scene_;
  using namespace gfx;
  d.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF6080A0u, 1.0f, 0);
  d.BeginScene();
  d.SetTransform(TS_VIEW, s.view);
  d.SetTransform(TS_PROJECTION, s.projection);
  d.SetRenderState(RS_LIGHTING, 1);
  d.SetRenderState(RS_ZENABLE, 1);
  d.SetRenderState(RS_ZWRITEENABLE, 1);
  d.SetRenderState(RS_ALPHABLENDENABLE, 0);
  d.SetLight(0, s.light);
  d.LightEnable(0, true);
  d.SetMaterial(s.material);

  d.SetTransform(TS_WORLD, MatrixIdentity());
  d.SetTexture(0, textures_[0].get());
  d.SetVertexShader(RaceFrameScene::TERRAIN_FVF);
  d.SetStreamSource(0, terrain_.get(), sizeof(RaceFrameScene::TerrainVertex));
  d.SetIndices(terrainIndices_.get(), 0);
  d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, RaceFrameScene::GRID * RaceFrameScene::GRID, 0,
                         static_cast<uint32_t>(s.terrainIndices.size() / 3));

  d.SetVertexShader(RaceFrameScene::MODEL_FVF);
  for (const Matrix& world : s.modelWorlds) {
    d.SetTransform(TS_WORLD, world);
    for (uint32_t i = 0; i < RaceFrameScene::SUBSETS; ++i) {
      d.SetTexture(0, textures_[1 + i].get());
      d.DrawPrimitiveUP(PT_TRIANGLELIST, RaceFrameScene::SUBSET_TRIANGLES, s.modelSubsets[i].data(),
                        sizeof(RaceFrameScene::ModelVertex));
    }
  }

  d.SetRenderState(RS_LIGHTING, 0);
  d.SetRenderState(RS_ALPHABLENDENABLE, 1);
  d.SetRenderState(RS_SRCBLEND, BLEND_ONE);
  d.SetRenderState(RS_DESTBLEND, BLEND_ONE);
  d.SetRenderState(RS_ZWRITEENABLE, 0);
  d.SetTransform(TS_WORLD, MatrixIdentity());
  d.SetTexture(0, textures_[9].get());
  d.SetVertexShader(RaceFrameScene::PARTICLE_FVF);
  for (uint32_t p = 0; p < RaceFrameScene::PARTICLES; ++p) {
    d.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2,
                      s.particles.data() + p * 4 * sizeof(RaceFrameScene::ParticleVertex),
                      sizeof(RaceFrameScene::ParticleVertex));
  }

  d.SetRenderState(RS_ZENABLE, 0);
  d.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  d.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  d.SetVertexShader(RaceFrameScene::SPRITE_FVF);
  for (uint32_t i = 0; i < RaceFrameScene::SPRITES; ++i) {
    d.SetTexture(0, textures_[10 + i % 4].get());
    d.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2,
                      s.sprites.data() + i * 4 * sizeof(RaceFrameScene::SpriteVertex),
                      sizeof(RaceFrameScene::SpriteVertex));
  }
  d.EndScene();
  d.Present();
}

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
