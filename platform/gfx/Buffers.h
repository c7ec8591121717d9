#pragma once

#include <cstdint>
#include <vector>

#include "platform/Status.h"
#include "platform/gfx/Resource.h"
#include "platform/gfx/Types.h"

namespace platform::gfx {

// Vertex and index buffers live in memory (the game reads its terrain back
// from them); draws hand that memory to GL. Made by the device, released by
// their destructors.
class VertexBuffer : public Resource {
 public:
  ~VertexBuffer() override;
  // A size of 0 locks from `offset` to the end.
  Status Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  Status Unlock();
  Status GetDesc(VertexBufferDesc* out) const;
  uint32_t GetLength() const { return static_cast<uint32_t>(bytes_.size()); }
  const uint8_t* Data() const { return bytes_.data(); }

 private:
  VertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool);
  void ReleaseGl() override {}

  std::vector<uint8_t> bytes_;
  uint32_t usage_, fvf_;
  bool locked_ = false;

  friend class Device;
};

class IndexBuffer : public Resource {
 public:
  ~IndexBuffer() override;
  Status Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  Status Unlock();
  Status GetDesc(IndexBufferDesc* out) const;
  uint32_t GetLength() const { return static_cast<uint32_t>(bytes_.size()); }
  Format GetFormat() const { return format_; }
  const uint8_t* Data() const { return bytes_.data(); }

 private:
  IndexBuffer(Device* device, uint32_t length, uint32_t usage, Format format, uint32_t pool);
  void ReleaseGl() override {}

  std::vector<uint8_t> bytes_;
  uint32_t usage_;
  Format format_;
  bool locked_ = false;

  friend class Device;
};

}  // namespace platform::gfx
