// Fuzz target for the text .x mesh reader: whatever it accepts must sort
// into subsets and take normals without reading outside its arrays.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scene/XFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XMeshData mesh;
  std::string error;
  if (!ReadXFile({data, size}, mesh, error)) return 0;
  if (mesh.indices.size() != 3 * mesh.faceMaterials.size() || mesh.materials.empty() ||
      mesh.vertices.size() > MAX_MESH_VERTICES)
    __builtin_trap();
  for (uint16_t index : mesh.indices)
    if (index >= mesh.vertices.size()) __builtin_trap();
  for (uint32_t material : mesh.faceMaterials)
    if (material >= mesh.materials.size()) __builtin_trap();
  const std::vector<MeshSubset> subsets = SortFacesByMaterial(mesh);
  if (subsets.size() != mesh.materials.size()) __builtin_trap();
  ComputeVertexNormals(mesh.vertices, mesh.indices);
  return 0;
}
