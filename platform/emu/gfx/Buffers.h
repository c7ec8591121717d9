#pragma once

#include <cstdint>
#include <vector>

#include "platform/emu/Status.h"
#include "platform/emu/gfx/Resource.h"
#include "platform/emu/gfx/Types.h"

namespace platform::gfx {

// The memory of a vertex or index buffer: the bytes as the game sees them
// (kept in every pool, as Direct3D's managed pool keeps them: the terrain's
// collision reads its triangles back many times a frame) and the GL buffer
// object that draws read. A static buffer's unlock sends the locked range.
// A dynamic buffer, refilled for every few draws, sends only what its draws
// read: its unlock keeps the range as written, and each draw sends the part
// of it that the draw reads and GL lacks; after a lock with LOCK_DISCARD it
// starts a fresh GL store first.
class BufferMemory {
 public:
  BufferMemory(uint32_t length, bool dynamic) : bytes_(length, 0), dynamic_(dynamic) {}
  Status Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  // Sends a static buffer's locked range to GL through `device`'s record of
  // GL state.
  Status Unlock(Device* device, uint32_t target);
  // Before a draw reads bytes [offset, offset + size): sends what of them
  // was written and is not in GL yet.
  void SendForDraw(Device* device, uint32_t target, uint32_t offset, uint32_t size);
  void MakeGl(Device* device, uint32_t target);
  void ReleaseGl(Device* device);
  uint32_t Length() const { return static_cast<uint32_t>(bytes_.size()); }
  const uint8_t* Data() const { return bytes_.data(); }
  uint32_t GlName() const { return glBuffer_; }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t glBuffer_ = 0;
  bool dynamic_;
  bool locked_ = false;
  uint32_t lockOffset_ = 0, lockSize_ = 0, lockFlags_ = 0;
  // A dynamic buffer's bytes written and not yet sent, and whether GL's
  // store is to be replaced before they go.
  uint32_t unsentBegin_ = 0, unsentEnd_ = 0;
  bool freshStore_ = false;
};

// Vertex and index buffers, made by the device and released by their
// destructors.
class VertexBuffer : public Resource {
 public:
  ~VertexBuffer() override;
  // A size of 0 locks from `offset` to the end.
  Status Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  Status Unlock();
  Status GetDesc(VertexBufferDesc* out) const;
  uint32_t GetLength() const { return memory_.Length(); }
  const uint8_t* Data() const { return memory_.Data(); }
  // The GL buffer (0 once the device is gone), for the layer's own use.
  uint32_t GlName() const { return memory_.GlName(); }
  // Before a draw reads bytes [offset, offset + size), for the layer's own use.
  void SendForDraw(uint32_t offset, uint32_t size);
  bool IsDynamic() const { return (usage_ & USAGE_DYNAMIC) != 0; }

 private:
  VertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool);
  void ReleaseGl(bool keepContents) override;

  BufferMemory memory_;
  uint32_t usage_, fvf_;

  friend class Device;
};

class IndexBuffer : public Resource {
 public:
  ~IndexBuffer() override;
  Status Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  Status Unlock();
  Status GetDesc(IndexBufferDesc* out) const;
  uint32_t GetLength() const { return memory_.Length(); }
  Format GetFormat() const { return format_; }
  const uint8_t* Data() const { return memory_.Data(); }
  uint32_t GlName() const { return memory_.GlName(); }
  void SendForDraw(uint32_t offset, uint32_t size);
  bool IsDynamic() const { return (usage_ & USAGE_DYNAMIC) != 0; }

 private:
  IndexBuffer(Device* device, uint32_t length, uint32_t usage, Format format, uint32_t pool);
  void ReleaseGl(bool keepContents) override;

  BufferMemory memory_;
  uint32_t usage_;
  Format format_;

  friend class Device;
};

}  // namespace platform::gfx
