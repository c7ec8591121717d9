#pragma once

// A mesh read from a .x file, ready to draw: the vertices, faces and subsets
// on the processor side (what the collision tests and the bounds read) and a
// managed vertex and index buffer on the device.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/emu/Status.h"
#include "scene/XFile.h"

namespace platform::gfx {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace platform::gfx

class XMesh {
 public:
  XMesh();
  ~XMesh();
  XMesh(const XMesh&) = delete;
  XMesh& operator=(const XMesh&) = delete;

  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // three per face
  std::vector<MeshSubset> subsets;

  size_t FaceCount() const { return indices.size() / 3; }
  uint32_t FVF() const { return MESH_VERTEX_FVF; }

  // Makes the buffers from the data; without a device, or when the device
  // refuses, the mesh keeps no buffers and draws nothing.
  platform::Status CreateBuffers(platform::gfx::Device* device);
  // Writes the vertices into the vertex buffer again after they changed.
  platform::Status UpdateVertexBuffer();
  bool HasBuffers() const { return vertexBuffer_ && indexBuffer_; }

  // Draws the faces of subset `subset` as a triangle list with the device's
  // current states; nothing for an empty or unknown subset.
  platform::Status DrawSubset(platform::gfx::Device* device, uint32_t subset) const;

 private:
  std::unique_ptr<platform::gfx::VertexBuffer> vertexBuffer_;
  std::unique_ptr<platform::gfx::IndexBuffer> indexBuffer_;
};
