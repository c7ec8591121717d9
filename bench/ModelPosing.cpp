// What posing costs: the race's load of 17 riders with their brooms, posed
// from their animations and drawn every frame, against the same triangles
// drawn straight from buffers prepared once, with the same states and
// textures. Both frames are cleared and presented on an 800 x 600 back
// buffer with frame pacing off; the ratio of the two is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/ModelContent.h"
#include "platform/gfx/MatrixMath.h"
#include "platform/testing/RenderFixture.h"
#include "scene/AnimatedModel.h"
#include "scene/ModelCache.h"
#include "scene/ModelDraw.h"
#include "shell/GameApp.h"
#include "shell/TextureNameList.h"

namespace {

namespace fs = std::filesystem;
namespace gfx = platform::gfx;

constexpr int RIDERS = 17;

// The device, the sample world's models and 17 riders on brooms spread over
// the view, each at its own point of its animation.
class Race {
 public:
  bool Open(std::string& error) {
    if (!fixture_.Create(800, 600)) {
      error = fixture_.error();
      return false;
    }
    previous_ = fs::current_path();
    const fs::path world = fs::temp_directory_path() / "zephrin_bench_models";
    fs::remove_all(world);
    fs::create_directories(world / "model");
    if (content::WriteModels(world.string()) < 0) {
      error = "cannot write the sample models";
      return false;
    }
    fs::current_path(world);
    gameApp.device.reset(&fixture_.device());
    CreateModelVertexScratch();
    RecreateModelCache();
    riders_.reserve(RIDERS);
    brooms_.reserve(RIDERS);
    for (int i = 0; i < RIDERS; ++i) {
      const float x = float(i % 6) * 110.0f - 275.0f, y = float(i / 6) * 90.0f - 40.0f;
      riders_.emplace_back("boy_class", "boy1.mdl", x, y, 200.0f);
      brooms_.emplace_back("metla", i < 9 ? "broom1.mdl" : "broom2.mdl", x, y, 200.0f);
      riders_.back().PlayAnimation(i % 2 ? "fly_fast" : "fly1");
      riders_.back().animFrame = float(i) * 0.37f;
      riders_.back().SetSkinFamily(i % 8);
    }
    return true;
  }
  void Close() {
    riders_.clear();
    brooms_.clear();
    ReleaseModelCache();
    modelTextureNames.Release(modelTextureCount, modelTextures);
    (void)gameApp.device.release();
    fixture_.Destroy();
    if (!previous_.empty()) fs::current_path(previous_);
  }

  void BeginFrame() {
    gfx::Device& d = fixture_.device();
    d.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF8CB4DCu, 1.0f, 0);
    d.BeginScene();
    d.SetTransform(gfx::TS_VIEW, gfx::MatrixLookAtLH({0, 40, -300}, {0, 40, 200}, {0, 1, 0}));
    d.SetTransform(gfx::TS_PROJECTION,
                   gfx::MatrixPerspectiveFovLH(RACE_FIELD_OF_VIEW, 800.0f / 600.0f, 10, 14000));
    d.SetRenderState(gfx::RS_ZENABLE, 1);
    d.SetRenderState(gfx::RS_LIGHTING, 1);
  }
  void EndFrame() {
    fixture_.device().EndScene();
    fixture_.device().Present();
  }

  // One race frame of the models: step, pose and draw each rider, then its
  // broom at the rider's seat.
  void PoseAndDraw() {
    gfx::Device& d = fixture_.device();
    for (int i = 0; i < RIDERS; ++i) {
      AnimatedModel& rider = riders_[size_t(i)];
      AnimatedModel& broom = brooms_[size_t(i)];
      broom.StepAnimation(1.0f / 60);
      rider.StepAnimation(1.0f / 60);
      rider.Draw(&d, modelTextures);
      broom.frame = rider.frame;
      broom.frame.position = rider.frame.position.Plus(rider.attachments[0]);
      broom.Draw(&d, modelTextures);
    }
  }

  // The triangles of one frame, kept per model and mesh.
  void Prepare() {
    prepared_.clear();
    std::vector<ModelVertex> scratch;
    for (int i = 0; i < RIDERS; ++i) {
      for (AnimatedModel* m : {&riders_[size_t(i)], &brooms_[size_t(i)]}) {
        if (m == &brooms_[size_t(i)]) {
          m->frame = riders_[size_t(i)].frame;
          m->frame.position =
              riders_[size_t(i)].frame.position.Plus(riders_[size_t(i)].attachments[0]);
        }
        Prepared p;
        m->AppendTriangles(p.vertices, &p.meshes);
        prepared_.push_back(std::move(p));
      }
    }
  }
  // The prepared triangles drawn mesh by mesh, with the model drawing's
  // states and textures.
  void DrawPrepared() {
    gfx::Device& d = fixture_.device();
    for (const Prepared& p : prepared_) {
      d.SetVertexShader(MODEL_VERTEX_FVF);
      for (const MeshRange& mesh : p.meshes) {
        SetModelMeshStates(d, mesh.picture);
        d.SetTexture(0, modelTextureNames.FindTexture(mesh.picture, modelTextures));
        d.DrawPrimitiveUP(gfx::PT_TRIANGLELIST, uint32_t(mesh.vertexCount / 3),
                          p.vertices.data() + mesh.firstVertex, sizeof(ModelVertex));
        EndModelMeshStates(d);
      }
    }
  }

 private:
  struct Prepared {
    std::vector<ModelVertex> vertices;
    std::vector<MeshRange> meshes;
  };
  platform::testing::RenderFixture fixture_;
  fs::path previous_;
  std::vector<AnimatedModel> riders_, brooms_;
  std::vector<Prepared> prepared_;
};

void PosedRiders(benchmark::State& state) {
  Race race;
  std::string error;
  if (!race.Open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    race.BeginFrame();
    race.PoseAndDraw();
    race.EndFrame();
  }
  race.Close();
  state.SetItemsProcessed(state.iterations() * RIDERS);
}

void PreparedRiders(benchmark::State& state) {
  Race race;
  std::string error;
  if (!race.Open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  race.Prepare();
  for (auto _ : state) {
    race.BeginFrame();
    race.DrawPrepared();
    race.EndFrame();
  }
  race.Close();
  state.SetItemsProcessed(state.iterations() * RIDERS);
}

BENCHMARK(PreparedRiders)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(PosedRiders)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();

// Keeps each benchmark's time per frame, to print the ratio after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0)
        frameTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> frameTimes;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double posed = 0, prepared = 0;
  for (const auto& [name, time] : reporter.frameTimes) {
    if (name.starts_with("PosedRiders")) posed = time;
    if (name.starts_with("PreparedRiders")) prepared = time;
  }
  if (posed > 0 && prepared > 0)
    std::printf("posed / prepared frame time: %.2f (posing adds %.0f%%)\n", posed / prepared,
                100.0 * (posed / prepared - 1.0));
  benchmark::Shutdown();
  return 0;
}
