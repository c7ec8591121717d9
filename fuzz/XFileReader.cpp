// The text .x mesh reader: a mesh it accepts has faces that index its
// vertices and materials, finite positions, and sorts into one subset per
// material whose ranges hold their faces; a refusal leaves nothing behind.
// Seeds: world/xfiles/*.x
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "scene/XFile.h"

// One mesh passes through the reader, the material sort and the normal computation in turn. The
// range checks come before the sort, and the sorted arrays are then compared with the returned
// subsets.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XMeshData mesh;
  std::string error;
  if (!ReadXFile(std::span(data, size), mesh, error)) {
    FUZZ_CHECK(!error.empty(), "a refusal without a reason");
    FUZZ_CHECK(mesh.vertices.empty() && mesh.indices.empty() && mesh.materials.empty(),
               "a refused file left data behind");
    return 0;
  }
  // Each face has one material and three indices, so 4 faces need 12 indices; a mesh with no faces
  // fails here too.
  FUZZ_CHECK(!mesh.indices.empty() && mesh.indices.size() == 3 * mesh.faceMaterials.size(),
             "%zu indices for %zu faces", mesh.indices.size(), mesh.faceMaterials.size());
  FUZZ_CHECK(!mesh.materials.empty(), "a mesh without materials");
  FUZZ_CHECK(mesh.vertices.size() <= MAX_MESH_VERTICES, "%zu vertices", mesh.vertices.size());
  for (uint16_t index : mesh.indices)
    FUZZ_CHECK(index < mesh.vertices.size(), "index %u of %zu vertices", index,
               mesh.vertices.size());
  for (uint32_t material : mesh.faceMaterials)
    FUZZ_CHECK(material < mesh.materials.size(), "material %u of %zu", material,
               mesh.materials.size());
  for (const MeshVertex& v : mesh.vertices)
    FUZZ_CHECK(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                   std::isfinite(v.position.z) && std::isfinite(v.u) && std::isfinite(v.v),
               "a vertex is not finite");

  const std::vector<MeshSubset> subsets = SortFacesByMaterial(mesh);
  // The loop below uses a subset's position as its material number, so a material without faces
  // still needs a subset.
  FUZZ_CHECK(subsets.size() == mesh.materials.size(), "%zu subsets for %zu materials",
             subsets.size(), mesh.materials.size());
  size_t faces = 0;
  for (size_t m = 0; m < subsets.size(); ++m) {
    const MeshSubset& s = subsets[m];
    faces += s.faceCount;
    for (uint32_t f = s.faceStart; f < s.faceStart + s.faceCount; ++f) {
      // This reads the mesh after the sort, so face materials must have been reordered together
      // with the indices.
      FUZZ_CHECK(mesh.faceMaterials[f] == m, "face %u outside its material's subset", f);
      for (int k = 0; k < 3; ++k) {
        // Face 2 owns entries 6, 7 and 8.
        const uint16_t index = mesh.indices[3 * size_t(f) + size_t(k)];
        // Indices stay absolute within the whole mesh: a start of 4 and a count of 3 allow 4 to 6.
        FUZZ_CHECK(index >= s.vertexStart && index < s.vertexStart + s.vertexCount,
                   "vertex %u outside subset %zu's range", index, m);
      }
    }
  }
  // A face that no subset covers passes the loop unseen, and only this total reveals it.
  FUZZ_CHECK(faces == mesh.faceMaterials.size(), "the subsets hold %zu of %zu faces", faces,
             mesh.faceMaterials.size());
  // The normals are not checked; the call only has to finish.
  ComputeVertexNormals(mesh.vertices, mesh.indices);
  return 0;
}
