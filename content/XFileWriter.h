#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/XFile.h"

namespace content {

// A mesh as the sample world's .x files hold it, in the file's own axes
// (z up: the game turns its meshes onto y up as it loads them). Faces are
// polygons of three or more vertices, front faces clockwise seen from the
// front, which is the side (b - a) x (c - a) of their first corners faces.
struct XFileMesh {
  std::vector<MeshVertex> vertices;  // positions and texture coordinates
  std::vector<std::vector<uint16_t>> faces;
  std::vector<uint32_t> faceMaterials;  // one per face
  std::vector<XMaterial> materials;
};

// The text .x file of the mesh: a header, one Mesh object named `name` with
// its normals (the mean of the faces' normals at each vertex), texture
// coordinates and material list.
std::string WriteXFile(const XFileMesh& mesh, const std::string& name);

}  // namespace content
