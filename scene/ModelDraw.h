#pragma once

// What drawing an animated model shares: its vertex type and the scratch
// table the strip and fan commands are collected in.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gfx {
class Device;
}

// Position, normal and one texture coordinate set: vertex format 0x112.
struct ModelVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
static_assert(sizeof(ModelVertex) == 32);

constexpr uint32_t MODEL_VERTEX_FVF = 0x112;

// The vertices of one strip or fan command at a time: a command has at most
// this many.
constexpr int MODEL_VERTEX_SCRATCH_SIZE = 10000;
extern std::unique_ptr<ModelVertex[]> modelVertexScratch;

// Made once at program start-up, before any model is drawn.
void CreateModelVertexScratch();

// A submodel's strip and fan commands as triangle lists: each command's
// vertices once, in `vertices`, and its triangles as indices into them, three
// a triangle in the order the commands give them. A mesh is a batch or, past
// the reach of 16-bit indices, several batches of the same texture.
struct ModelMeshBatch {
  int64_t textureRecord;  // of the model's texture data
  size_t firstVertex, vertexCount;
  size_t firstIndex, indexCount;
};
struct ModelTessellation {
  std::vector<ModelVertex> vertices;
  std::vector<uint16_t> indices;
  std::vector<ModelMeshBatch> batches;
};

// The states a mesh is drawn with: its texture's colour alone, and for a
// picture with the extension "TGA" or "tga" alpha-tested (alpha 31 and up)
// and blended, without fog or lighting, which then stay off.
void SetModelMeshStates(platform::gfx::Device& device, const char* picture);
// After each mesh: alpha testing and blending off, the mip filter at point.
void EndModelMeshStates(platform::gfx::Device& device);
