// Vertex and index buffers as GL buffer objects beside their memory, and the
// stream the user-pointer draws write through.

#include <algorithm>

#include "platform/emu/gfx/Buffers.h"
#include "platform/emu/gfx/Device.h"
#include "platform/gfx/DeviceGl.h"

namespace platform::gfx {

namespace {

// The record's binding point for a target.
void Bind(GlState& state, uint32_t target, uint32_t name) {
  if (target == GL_ELEMENT_ARRAY_BUFFER) {
    state.BindElementBuffer(name);
  } else {
    state.BindArrayBuffer(name);
  }
}

}  // namespace

Status BufferMemory::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  if (!data || locked_ || offset > bytes_.size()) return D3DERR_INVALIDCALL;
  if (size == 0) size = static_cast<uint32_t>(bytes_.size()) - offset;
  if (size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
  locked_ = true;
  lockOffset_ = offset;
  lockSize_ = size;
  lockFlags_ = flags;
  *data = bytes_.data() + offset;
  return S_OK;
}

void BufferMemory::MakeGl(Device* device, uint32_t target) {
  device->MakeCurrent();
  GlState& state = device->gl_->state;
  glGenBuffers(1, &glBuffer_);
  Bind(state, target, glBuffer_);
  // The store is made once; what the game writes goes in at its unlocks.
  glBufferData(target, static_cast<GLsizeiptr>(bytes_.size()), nullptr,
               dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

void BufferMemory::ReleaseGl(Device* device) {
  if (!glBuffer_) return;
  glDeleteBuffers(1, &glBuffer_);
  device->gl_->state.ForgetBuffer(glBuffer_);
  glBuffer_ = 0;
}

Status BufferMemory::Unlock(Device* device, uint32_t target) {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  if ((lockFlags_ & LOCK_READONLY) || !glBuffer_ || !device || lockSize_ == 0) return S_OK;
  const uint32_t end = lockOffset_ + lockSize_;
  if (dynamic_ && (lockFlags_ & LOCK_DISCARD)) {
    // What the buffer held before is gone: only this range is the game's.
    freshStore_ = true;
    unsentBegin_ = lockOffset_;
    unsentEnd_ = end;
    return S_OK;
  }
  if (dynamic_) {
    unsentBegin_ = unsentBegin_ == unsentEnd_ ? lockOffset_ : std::min(unsentBegin_, lockOffset_);
    unsentEnd_ = std::max(unsentEnd_, end);
    return S_OK;
  }
  device->MakeCurrent();
  Bind(device->gl_->state, target, glBuffer_);
  glBufferSubData(target, lockOffset_, lockSize_, bytes_.data() + lockOffset_);
  return S_OK;
}

void BufferMemory::SendForDraw(Device* device, uint32_t target, uint32_t offset, uint32_t size) {
  const uint32_t begin = std::max(offset, unsentBegin_);
  const uint32_t end = std::min(offset + size, unsentEnd_);
  if (begin >= end || !glBuffer_ || !device) return;
  device->MakeCurrent();
  Bind(device->gl_->state, target, glBuffer_);
  if (freshStore_) {
    // A fresh store, so that draws still reading the old one never wait.
    glBufferData(target, static_cast<GLsizeiptr>(bytes_.size()), nullptr, GL_DYNAMIC_DRAW);
    freshStore_ = false;
  }
  // The unsent bytes stay one range: the draw's part goes from its end back
  // to the range's nearer edge.
  const uint32_t from = end == unsentEnd_ ? begin : unsentBegin_;
  glBufferSubData(target, from, end - from, bytes_.data() + from);
  if (end == unsentEnd_) {
    unsentEnd_ = from;
  } else {
    unsentBegin_ = end;
  }
  if (unsentBegin_ >= unsentEnd_) unsentBegin_ = unsentEnd_ = 0;
}

void StreamRing::Create(uint32_t bufferTarget, size_t size) {
  target = bufferTarget;
  glGenBuffers(BUFFERS, buffers);
  for (int i = 0; i < BUFFERS; ++i) {
    glBindBuffer(target, buffers[i]);
    glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
    sizes[i] = size;
  }
  glBindBuffer(target, 0);
  turn = 0;
  head = 0;
}

void StreamRing::Release() {
  if (buffers[0]) glDeleteBuffers(BUFFERS, buffers);
  *this = StreamRing{};
}

size_t StreamRing::Write(GlState& state, const void* data, size_t bytes, size_t align) {
  Bind(state, target, Buffer());
  size_t& size = sizes[turn];
  size_t offset = (head + align - 1) / align * align;
  if (offset + bytes > size) {
    // Orphaned: the draws already given keep the old store.
    size = std::max(size, bytes + align);
    glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
    offset = 0;
  }
  glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
  head = offset + bytes;
  return offset;
}

void StreamRing::Restart() {
  if (head == 0) return;
  turn = (turn + 1) % BUFFERS;
  head = 0;
}

VertexBuffer::VertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf,
                           uint32_t pool)
    : Resource(device, pool),
      memory_(length, (usage & USAGE_DYNAMIC) != 0),
      usage_(usage),
      fvf_(fvf) {
  memory_.MakeGl(device, GL_ARRAY_BUFFER);
}

VertexBuffer::~VertexBuffer() {
  Detach();
}

void VertexBuffer::ReleaseGl(bool) {
  memory_.ReleaseGl(device_);
}

Status VertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  return memory_.Lock(offset, size, data, flags);
}

Status VertexBuffer::Unlock() {
  return memory_.Unlock(device_, GL_ARRAY_BUFFER);
}

void VertexBuffer::SendForDraw(uint32_t offset, uint32_t size) {
  memory_.SendForDraw(device_, GL_ARRAY_BUFFER, offset, size);
}

Status VertexBuffer::GetDesc(VertexBufferDesc* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = VertexBufferDesc{FMT_VERTEXDATA, RTYPE_VERTEXBUFFER, usage_, pool_, GetLength(), fvf_};
  return S_OK;
}

IndexBuffer::IndexBuffer(Device* device, uint32_t length, uint32_t usage, Format format,
                         uint32_t pool)
    : Resource(device, pool),
      memory_(length, (usage & USAGE_DYNAMIC) != 0),
      usage_(usage),
      format_(format) {
  memory_.MakeGl(device, GL_ELEMENT_ARRAY_BUFFER);
}

IndexBuffer::~IndexBuffer() {
  Detach();
}

void IndexBuffer::ReleaseGl(bool) {
  memory_.ReleaseGl(device_);
}

Status IndexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  return memory_.Lock(offset, size, data, flags);
}

Status IndexBuffer::Unlock() {
  return memory_.Unlock(device_, GL_ELEMENT_ARRAY_BUFFER);
}

void IndexBuffer::SendForDraw(uint32_t offset, uint32_t size) {
  memory_.SendForDraw(device_, GL_ELEMENT_ARRAY_BUFFER, offset, size);
}

Status IndexBuffer::GetDesc(IndexBufferDesc* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = IndexBufferDesc{format_, RTYPE_INDEXBUFFER, usage_, pool_, GetLength()};
  return S_OK;
}

}  // namespace platform::gfx
