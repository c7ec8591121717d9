#pragma once

// The text form of the .x mesh format, as far as the game's meshes use it:
// meshes (inside frames or not), their material lists with materials and
// texture file names, and their texture coordinates. Templates, headers and
// every other data object are skipped; so are the files' own normals, which
// the mesh loader computes again. Binary and compressed files are refused.
//
// The result keeps the file's vertices shared between faces, its winding and
// its handedness, and merges all meshes of the file into one, as the game's
// collision tests and drawing expect.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Vec3.h"
#include "platform/emu/gfx/Types.h"

// One vertex as meshes are drawn: position, normal, one texture coordinate set.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  float u = 0.0f;
  float v = 0.0f;
};
static_assert(sizeof(MeshVertex) == 32);

// XYZ | NORMAL | TEX1.
constexpr uint32_t MESH_VERTEX_FVF = 0x112;

// Meshes index their vertices with 16 bits.
constexpr size_t MAX_MESH_VERTICES = 65535;

// The bytes a .x file may hold. A vertex's position, normal and texture
// coordinate take some 110 bytes of text, and a closed mesh has about two
// faces a vertex, each some 45 bytes in its face, normal-face and material
// lists: under 256 bytes a vertex, headers and templates included. 16 MiB.
constexpr size_t MAX_X_FILE_SIZE = MAX_MESH_VERTICES * 256;

// The materials a file's meshes may have together. Each is a subset drawn
// and a picture loaded; the game's meshes have a few, and a file of more is
// refused before its pictures are looked at.
constexpr size_t MAX_MESH_MATERIALS = 256;

// A material as the file gives it (diffuse from the face colour, power,
// specular and emissive; ambient zero) and the picture it names, if any.
struct XMaterial {
  platform::gfx::Material material{};
  std::string textureFilename;
};

// The faces of one material after SortFacesByMaterial: subset i draws the
// faces of material i.
struct MeshSubset {
  uint32_t faceStart = 0;
  uint32_t faceCount = 0;
  uint32_t vertexStart = 0;
  uint32_t vertexCount = 0;
};

struct XMeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;        // three per face
  std::vector<uint32_t> faceMaterials;  // one per face, an index into materials
  std::vector<XMaterial> materials;     // at least one
};

// Parses a text .x file held in memory. Faces of more than three indices are
// split into fans; a mesh without a material list gets one white material.
// False, with the reason in `error` and `out` empty, for anything else than a
// text .x file or for data that does not hold together: counts beyond the
// data, indices past the vertices, faces of fewer than three indices,
// material indices past the material list, no faces at all, more vertices
// than 16-bit indices reach, more than MAX_MESH_MATERIALS materials.
bool ReadXFile(std::span<const uint8_t> bytes, XMeshData& out, std::string& error);

// Orders the faces by material, keeping their order within a material, and
// returns one subset per material (empty for a material no face uses).
std::vector<MeshSubset> SortFacesByMaterial(XMeshData& mesh);

// Each vertex normal becomes the average of the unit normals of the faces
// that use the vertex ((b - a) x (c - a) of each face), normalised; a vertex
// no face uses gets a zero normal.
void ComputeVertexNormals(std::vector<MeshVertex>& vertices, std::span<const uint16_t> indices);
