// The figure loader: any text parsed as a property tree, then every figure
// block Figure1, Figure2, ... loaded as the track loading does, with a small
// set of meshes. Loading always ends, whatever the layout asks for; a part's
// mesh, local and home positions agree; a chaos box keeps its parts inside
// it; the parts follow the instance blocks up to the first gap; a loaded
// figure is harmful and rests where it stands; and it moves, is hit and
// measured without fault.
//
// A figure that names a definition the tree lacks, or a mesh outside the set,
// would end the game with its message, as it should; such figures are passed
// over, so that the rest of the input is still loaded.
// Seeds: ConfigTree
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "core/Random.h"
#include "data/ConfigTree.h"
#include "fuzz/support/FuzzSupport.h"
#include "scene/Figure.h"

namespace {

// The sample world's meshes, each one triangle here.
const char* const MESHES[] = {"box.x", "cylinder.x", "post.x", "ring.x", "arch.x", "blade.x"};

// At most this many figures of an input are loaded.
constexpr int MAX_FIGURES = 64;

void WriteMeshes() {
  static bool written = false;
  if (written) return;
  const std::filesystem::path folder = std::filesystem::path(fuzz::PrivateFolder()) / "xfiles";
  std::filesystem::create_directories(folder);
  for (const char* mesh : MESHES)
    std::ofstream(folder / mesh)
        << "xof 0302txt 0032\nMesh { 3; 0;0;0;, 100;0;0;, 0;100;0;; 1; 3;0,1,2;; }\n";
  written = true;
}

bool KnownMesh(const std::string& name) {
  for (const char* mesh : MESHES)
    if (name == mesh) return true;
  return false;
}

std::string Instance(const std::string& prefix, int k) {
  return prefix + ".prim" + std::to_string(k);
}

// Whether every part of the figure can be loaded without ending the game,
// and how many parts it has.
bool Loadable(ConfigTree& tree, const std::string& prefix, int& parts) {
  parts = 0;
  for (int k = 1; tree.HasBlock(Instance(prefix, k)); ++k) {
    ++parts;
    const std::string name = tree.GetText(Instance(prefix, k) + ".PrimitiveName", "");
    if (FindCachedPrimitive(name) < int(primitiveCache.size())) continue;
    if (!tree.HasBlock(name) || !KnownMesh(tree.GetText(name + ".Xmodel", "error"))) return false;
  }
  return true;
}

bool Same(float a, float b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

bool Same(const Vec3& a, const Vec3& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

void CheckLoaded(const Figure& f, int parts, const std::string& prefix) {
  FUZZ_CHECK(int(f.primitives.size()) == parts, "%s has %zu parts, not %d", prefix.c_str(),
             f.primitives.size(), parts);
  FUZZ_CHECK(f.harmful == 1, "%s was loaded harmless", prefix.c_str());
  FUZZ_CHECK(Same(f.restFrame.position, f.frame.position), "%s does not rest where it stands",
             prefix.c_str());
  for (const Primitive& p : f.primitives) {
    FUZZ_CHECK(Same(p.mesh.frame.position, p.localFrame.position) &&
                   Same(p.mesh.frame.position, p.homeFrame.position),
               "a part of %s has three positions", prefix.c_str());
    if (f.type != FIGURE_CHAOS_BOX) continue;
    const float sizes[] = {f.chaosBox.x, f.chaosBox.y, f.chaosBox.z};
    const float at[] = {p.homeFrame.position.x, p.homeFrame.position.y, p.homeFrame.position.z};
    for (int axis = 0; axis < 3; ++axis) {
      const float size = std::isfinite(sizes[axis]) && sizes[axis] >= 1.0f ? sizes[axis] : 0.0f;
      FUZZ_CHECK(std::fabs(at[axis]) <= size / 2.0f + 1.0f,
                 "a part of the chaos box %s stands at %g on an axis of size %g", prefix.c_str(),
                 double(at[axis]), double(sizes[axis]));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InPrivateFolder here;
  WriteMeshes();
  if (meshCache.empty()) CreateMeshCache();
  primitiveCache.clear();
  SeedRandom(uint32_t(size));

  ConfigTree tree;
  tree.Parse(std::string(reinterpret_cast<const char*>(data), size));
  for (int n = 1; n <= MAX_FIGURES; ++n) {
    const std::string prefix = "Figure" + std::to_string(n);
    if (!tree.HasBlock(prefix)) break;
    int parts = 0;
    if (!Loadable(tree, prefix, parts)) continue;
    fuzz::MarkFeature(size_t(parts) % fuzz::FEATURE_COUNT);
    Figure figure;
    LoadFigure(figure, prefix, tree, nullptr);
    CheckLoaded(figure, parts, prefix);

    figure.Update(0.0f, nullptr);
    for (Primitive& p : figure.primitives) p.mesh.ComputeWorldBounds();
    figure.ComputeBounds();
    if (!figure.primitives.empty()) figure.primitives[0].Knock(Vec3{}, 1000.0f);
    for (int frame = 0; frame < 8; ++frame) figure.Update(0.0625f, nullptr);
  }

  std::set<std::string> names;
  for (const Primitive& p : primitiveCache)
    FUZZ_CHECK(names.insert(p.name).second, "the definition %s was cached twice", p.name.c_str());
  return 0;
}
