/*
 * Copies a mesh's vertices and indices into managed device buffers and draws one subset of its
 * faces from them. CreateBuffers comes first: without its buffers UpdateVertexBuffer and
 * DrawSubset do nothing and report success. The index buffer is written only in CreateBuffers,
 * while a change to the vertices reaches the device through UpdateVertexBuffer.
 */
#include "scene/XMesh.h"

#include <cstring>

#include "platform/emu/gfx/Device.h"

namespace gfx = platform::gfx;
using platform::Status;

XMesh::XMesh() = default;
XMesh::~XMesh() = default;

Status XMesh::CreateBuffers(gfx::Device* device) {
  vertexBuffer_.reset();
  indexBuffer_.reset();
  if (!device || vertices.empty() || indices.empty()) return platform::E_FAIL;
  const auto vertexBytes = uint32_t(vertices.size() * sizeof(MeshVertex));
  const auto indexBytes = uint32_t(indices.size() * sizeof(uint16_t));
  // The new buffers stay in locals until the indices are copied, so a failure on the way frees
  // them and leaves the mesh with none.
  std::unique_ptr<gfx::VertexBuffer> vb;
  std::unique_ptr<gfx::IndexBuffer> ib;
  Status status = device->CreateVertexBuffer(vertexBytes, 0, FVF(), gfx::POOL_MANAGED, &vb);
  if (platform::Failed(status) || !vb) return platform::Failed(status) ? status : platform::E_FAIL;
  status = device->CreateIndexBuffer(indexBytes, 0, gfx::FMT_INDEX16, gfx::POOL_MANAGED, &ib);
  if (platform::Failed(status) || !ib) return platform::Failed(status) ? status : platform::E_FAIL;
  void* data = nullptr;
  status = ib->Lock(0, 0, &data, 0);
  if (platform::Failed(status) || !data) return platform::E_FAIL;
  std::memcpy(data, indices.data(), indexBytes);
  ib->Unlock();
  vertexBuffer_ = std::move(vb);
  indexBuffer_ = std::move(ib);
  status = UpdateVertexBuffer();
  if (platform::Failed(status)) {
    vertexBuffer_.reset();
    indexBuffer_.reset();
  }
  return status;
}

Status XMesh::UpdateVertexBuffer() {
  if (!vertexBuffer_) return platform::S_OK;
  const size_t bytes = vertices.size() * sizeof(MeshVertex);
  // The buffer keeps the size it got in CreateBuffers: vertices may change or become fewer, but a
  // larger set needs CreateBuffers again.
  if (bytes > vertexBuffer_->GetLength()) return platform::E_FAIL;
  void* data = nullptr;
  const Status status = vertexBuffer_->Lock(0, 0, &data, 0);
  if (platform::Failed(status) || !data) return platform::E_FAIL;
  std::memcpy(data, vertices.data(), bytes);
  vertexBuffer_->Unlock();
  return platform::S_OK;
}

Status XMesh::DrawSubset(gfx::Device* device, uint32_t subset) const {
  if (!device || !HasBuffers() || subset >= subsets.size()) return platform::S_OK;
  const MeshSubset& s = subsets[subset];
  if (s.faceCount == 0) return platform::S_OK;
  device->SetStreamSource(0, vertexBuffer_.get(), sizeof(MeshVertex));
  device->SetIndices(indexBuffer_.get(), 0);
  // The start counts indices, not faces: a subset from face 4 starts at index 12.
  return device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, s.vertexStart, s.vertexCount,
                                      s.faceStart * 3, s.faceCount);
}
