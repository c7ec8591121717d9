// The race's collision cost per call: HitTerrain with a rider's ground probe
// and CollideFrameWithMesh on each sample mesh, against one triangle test
// (a segment against a plane and a point in a triangle), the baseline that
// each of them repeats.

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "content/MeshContent.h"
#include "core/Geometry.h"
#include "core/Random.h"
#include "scene/StaticMesh.h"
#include "scene/Terrain.h"

namespace {

void OneTriangleTest(benchmark::State& state) {
  const Vec3 a{-100, 0, -100}, b{0, 0, 100}, c{100, 0, -100};
  Vec3 start{0, 50, 0}, end{0, -50, 0};
  bench::RunAgainstBaseline(state, true, [&] {
    Vec3 point;
    benchmark::DoNotOptimize(SegmentHitsPlane(start, end, a, b, c, point) &&
                             PointInTriangle(point, a, b, c));
    benchmark::ClobberMemory();
  });
}

// A rider's ground probe: 2000 down from a random place over the field.
void HitTerrainProbe(benchmark::State& state) {
  if (!bench::EnterSampleWorld()) return state.SkipWithError("no sample world");
  Terrain terrain;
  terrain.Init(128, 128, 300, 300, 5, "grass.bmp", 6, nullptr);
  terrain.LoadHeightMap("01-melburn.bmp", nullptr);
  terrain.BuildMesh(nullptr);  // no device: the vertices, without buffers
  std::vector<Vec3> places(1024);
  SeedRandom(7);
  for (Vec3& p : places) p.Set(float(RandomInt(300, 37800)), 1200, float(RandomInt(300, 37800)));
  size_t i = 0;
  bench::RunAgainstBaseline(state, false, [&] {
    const Vec3& p = places[i++ % places.size()];
    Vec3 hit;
    benchmark::DoNotOptimize(HitTerrain(p, &terrain, p, p.Minus({0, 2000, 0}), hit));
  });
}

// A rider's push-out test against a mesh it touches, its world copy kept
// (argument 0) or rebuilt first, as after the figures have moved (1).
void CollideWithMesh(benchmark::State& state, const std::string& file) {
  if (!bench::EnterSampleWorld()) return state.SkipWithError("no sample world");
  CreateMeshCache();
  StaticMesh mesh;
  mesh.Load(file, nullptr);
  mesh.ComputeWorldBounds();
  const bool rebuild = state.range(0) != 0;
  ObjectFrame rider;
  rider.position.Set(0, mesh.boundsMax.y + 20, 0);
  bench::RunAgainstBaseline(state, false, [&] {
    if (rebuild) mesh.FreeWorldVertices();
    ObjectFrame frame = rider;
    benchmark::DoNotOptimize(CollideFrameWithMesh(mesh, frame, 40, 40, 70, 500, 2));
  });
  state.counters["faces"] = double(mesh.mesh ? mesh.mesh->FaceCount() : 0);
  mesh.Reset();
  ReleaseMeshCache();
}

BENCHMARK(OneTriangleTest)->UseRealTime()->MinTime(0.5);
BENCHMARK(HitTerrainProbe)->UseRealTime()->MinTime(0.5);

const bool registered = [] {
  for (const content::SampleMesh& m : content::SampleMeshes())
    benchmark::RegisterBenchmark(("CollideFrameWithMesh/" + m.file).c_str(),
                                 [file = m.file](benchmark::State& s) { CollideWithMesh(s, file); })
        ->Arg(0)
        ->Arg(1)
        ->UseRealTime()
        ->MinTime(0.3);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
