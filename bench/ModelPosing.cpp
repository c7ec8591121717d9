// What posing costs: the race's load of 17 riders with their brooms, posed
// from their animations and drawn every frame, against the same triangles
// drawn straight from buffers prepared once, with the same states and
// textures (the baseline). Both frames are cleared and presented on an
// 800 x 600 back buffer with frame pacing off.

#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "hub/testing/GameDevice.h"
#include "race/GameApp.h"
#include "scene/AnimatedModel.h"
#include "scene/ModelCache.h"
#include "scene/ModelDraw.h"
#include "shell/TextureNameList.h"

namespace gfx = platform::gfx;

namespace {

constexpr int RIDERS = 17;

// 17 riders on brooms spread over the view, each at its own point of its
// animation, and their triangles of one frame, kept per model and mesh.
class Riders {
 public:
  Riders() {
    CreateModelVertexScratch();
    RecreateModelCache();
    riders_.reserve(RIDERS);
    brooms_.reserve(RIDERS);
    for (int i = 0; i < RIDERS; ++i) {
      const float x = float(i % 6) * 110.0f - 275.0f, y = float(i / 6) * 90.0f - 40.0f;
      riders_.emplace_back("boy_class", "boy1.mdl", x, y, 200.0f, gameApp.device.get());
      brooms_.emplace_back("metla", i < 9 ? "broom1.mdl" : "broom2.mdl", x, y, 200.0f,
                           gameApp.device.get());
      riders_.back().PlayAnimation(i % 2 ? "fly_fast" : "fly1");
      riders_.back().animFrame = float(i) * 0.37f;
      riders_.back().SetSkinFamily(i % 8);
    }
  }
  ~Riders() {
    ReleaseModelCache();
    ReleaseTextureLists();
  }

  // One race frame of the models: step, pose and draw each rider, then its
  // broom at the rider's seat.
  void PoseAndDraw(gfx::Device& d) {
    for (int i = 0; i < RIDERS; ++i) {
      AnimatedModel& rider = riders_[size_t(i)];
      AnimatedModel& broom = brooms_[size_t(i)];
      broom.StepAnimation(1.0f / 60);
      rider.StepAnimation(1.0f / 60);
      rider.Draw(&d, modelTextures);
      Seat(rider, broom);
      broom.Draw(&d, modelTextures);
    }
  }

  void Prepare() {
    prepared_.clear();
    for (int i = 0; i < RIDERS; ++i) {
      for (AnimatedModel* m : {&riders_[size_t(i)], &brooms_[size_t(i)]}) {
        Prepared p;
        m->AppendTriangles(p.vertices, &p.meshes);
        prepared_.push_back(std::move(p));
        Seat(riders_[size_t(i)], brooms_[size_t(i)]);
      }
    }
  }
  // The prepared triangles drawn mesh by mesh, with the model drawing's
  // states and textures.
  void DrawPrepared(gfx::Device& d) const {
    for (const Prepared& p : prepared_) {
      d.SetVertexShader(MODEL_VERTEX_FVF);
      for (const MeshRange& mesh : p.meshes) {
        SetModelMeshStates(d, mesh.picture.c_str());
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
  static void Seat(const AnimatedModel& rider, AnimatedModel& broom) {
    broom.frame = rider.frame;
    broom.frame.position = rider.frame.position.Plus(rider.attachments[0]);
  }

  std::vector<AnimatedModel> riders_, brooms_;
  std::vector<Prepared> prepared_;
};

void Frame(benchmark::State& state, bool posed) {
  GameDevice device;
  if (!bench::EnterSampleWorld() || !device.Create(800, 600)) {
    state.SkipWithError("no sample world or no display (run under xvfb-run)");
    return;
  }
  gfx::Device& d = device.device();
  Riders riders;
  if (!posed) riders.Prepare();
  bench::RunAgainstBaseline(state, !posed, [&] {
    device.BeginView({0, 40, -300}, {0, 40, 200}, RACE_FIELD_OF_VIEW, 0xFF8CB4DCu);
    d.SetRenderState(gfx::RS_LIGHTING, 1);
    if (posed)
      riders.PoseAndDraw(d);
    else
      riders.DrawPrepared(d);
    d.EndScene();
    d.Present();
  });
}

void PreparedRiders(benchmark::State& state) {
  Frame(state, false);
}
void PosedRiders(benchmark::State& state) {
  Frame(state, true);
}

BENCHMARK(PreparedRiders)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(PosedRiders)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
