// The terrain's share of a race frame: a frame that draws the terrain from a
// race camera against a frame that only clears and presents (the baseline),
// both on an 800 x 600 back buffer with frame pacing off.

#include <cmath>

#include "bench/BenchSupport.h"
#include "content/TerrainContent.h"
#include "core/ObjectFrame.h"
#include "hub/testing/GameDevice.h"
#include "scene/Terrain.h"
#include "shell/BoundTextureMemo.h"
#include "shell/TextureNameList.h"

namespace gfx = platform::gfx;

namespace {

// The chase camera of a race: 300 above the ground and 0.15 rad down,
// looking along the field.
ObjectFrame RaceCamera(const Terrain& terrain) {
  ObjectFrame camera;
  const float x = 30 * 300 + 110, z = 64 * 300 + 130;
  Vec3 ground{0, 0, 0};
  HitTerrain({x, 0, z}, &terrain, {x, 5000, z}, {x, -5000, z}, ground);
  camera.position.Set(x, ground.y + 300, z);
  camera.forward.Set(std::cos(0.15f), -std::sin(0.15f), 0.0f);
  camera.up.Set(std::sin(0.15f), std::cos(0.15f), 0.0f);
  return camera;
}

void Frame(benchmark::State& state, bool withTerrain) {
  GameDevice device;
  if (!bench::EnterSampleWorld() || !device.Create(800, 600)) {
    state.SkipWithError("no sample world or no display (run under xvfb-run)");
    return;
  }
  Terrain terrain;
  BoundTextureMemo memo;
  terrain.Init(128, 128, 300, 300, 5, content::TerrainPictureName(1), 6, &device.device());
  terrain.LoadHeightMap("01-melburn.bmp", &device.device());
  terrain.BuildMesh(&device.device());
  const ObjectFrame camera = RaceCamera(terrain);
  const Vec3 at = camera.position.Plus(camera.forward);
  gfx::Device& d = device.device();
  d.SetRenderState(gfx::RS_FOGENABLE, 1);
  d.SetRenderState(gfx::RS_FOGVERTEXMODE, gfx::FOG_LINEAR);
  d.SetRenderState(gfx::RS_FOGSTART, gfx::FloatBits(1000.0f));
  d.SetRenderState(gfx::RS_FOGEND, gfx::FloatBits(14000.0f));
  bench::RunAgainstBaseline(state, !withTerrain, [&] {
    device.BeginView({camera.position.x, camera.position.y, camera.position.z}, {at.x, at.y, at.z},
                     1.2566371f, 0xFF333333u);
    if (withTerrain) terrain.Render(camera, &d, memo);
    d.EndScene();
    d.Present();
  });
  terrain.Release();
  ReleaseTextureLists();
}

void ClearAndPresent(benchmark::State& state) {
  Frame(state, false);
}
void TerrainFromRaceCamera(benchmark::State& state) {
  Frame(state, true);
}

BENCHMARK(ClearAndPresent)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.5);
BENCHMARK(TerrainFromRaceCamera)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.5);

}  // namespace

BENCHMARK_MAIN();
