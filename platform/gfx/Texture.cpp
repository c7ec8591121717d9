#include "platform/emu/gfx/Texture.h"

#include <algorithm>

#include "platform/emu/gfx/Device.h"
#include "platform/gfx/DeviceGl.h"

namespace platform::gfx {

namespace {

struct GlFormat {
  GLint internal;
  GLenum format, type;
};

// Direct3D's layouts as GL reads them. The X formats have no alpha, so GL
// keeps none and alpha reads 1.
GlFormat GlFormatOf(Format f) {
  switch (f) {
    case FMT_A8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    case FMT_X8R8G8B8:
      return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    case FMT_R8G8B8:
      return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
    case FMT_R5G6B5:
      return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case FMT_X1R5G5B5:
      return {GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case FMT_A1R5G5B5:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case FMT_A4R4G4B4:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case FMT_X4R4G4B4:
      return {GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case FMT_L8:
      return {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case FMT_A8:
      return {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE};
    case FMT_A8L8:
      return {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    default:
      return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
  }
}

uint32_t FullChain(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  while (width > 1 || height > 1) {
    width = std::max(1u, width / 2);
    height = std::max(1u, height / 2);
    ++levels;
  }
  return levels;
}

}  // namespace

Texture::Texture(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                 Format format, uint32_t pool)
    : Resource(device, pool), format_(format), usage_(usage) {
  const uint32_t full = FullChain(width, height);
  const uint32_t count = levels == 0 ? full : std::min(levels, full);
  levels_.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    Level& l = levels_[i];
    l.width = std::max(1u, width >> i);
    l.height = std::max(1u, height >> i);
    l.pitch = l.width * BytesPerTexel(format);
  }
  if (pool == POOL_SYSTEMMEM || pool == POOL_SCRATCH) return;
  // The levels are made once, empty; what the game writes goes in at its unlocks.
  GlState& state = device->gl_->state;
  glGenTextures(1, &glTexture_);
  state.BindTexture(0, GL_TEXTURE_2D, glTexture_, CONCERN_STAGE0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(count - 1));
  const GlFormat f = GlFormatOf(format_);
  for (uint32_t i = 0; i < count; ++i) {
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), f.internal,
                 static_cast<GLsizei>(levels_[i].width), static_cast<GLsizei>(levels_[i].height), 0,
                 f.format, f.type, nullptr);
  }
}

Texture::~Texture() {
  Detach();
}

void Texture::ReleaseGl(bool keepContents) {
  if (!glTexture_) return;
  for (uint32_t i = 0; keepContents && i < levels_.size(); ++i) {
    if (levels_[i].bytes.empty()) ReadBack(i);
  }
  glDeleteTextures(1, &glTexture_);
  device_->gl_->state.ForgetTexture(glTexture_);
  glTexture_ = 0;
}

// The level's memory copy, taken from GL where only GL holds the level. A
// texture is filled once after its creation and its copy let go; one that is
// locked again keeps the copy from then on. A level never filled reads as
// zeros, as GL made it.
void Texture::ReadBack(uint32_t level) {
  Level& l = levels_[level];
  l.bytes.assign(size_t{l.pitch} * l.height, 0);
  if (!l.filled || !glTexture_ || !device_) return;
  device_->MakeCurrent();
  const GlFormat f = GlFormatOf(format_);
  device_->gl_->state.BindTexture(0, GL_TEXTURE_2D, glTexture_, CONCERN_STAGE0);
  glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), f.format, f.type, l.bytes.data());
}

void Texture::Upload(uint32_t level, const Rect& r) {
  Level& l = levels_[level];
  if (!glTexture_ || !device_) return;
  device_->MakeCurrent();
  const GlFormat f = GlFormatOf(format_);
  GlState& state = device_->gl_->state;
  state.BindTexture(0, GL_TEXTURE_2D, glTexture_, CONCERN_STAGE0);
  state.UnpackRowLength(static_cast<GLint>(l.width));
  state.UnpackSkip(r.left, r.top);
  glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), r.left, r.top, r.right - r.left,
                  r.bottom - r.top, f.format, f.type, l.bytes.data());
  l.filled = true;
  if (!l.keepCopy) {
    l.keepCopy = true;
    l.bytes.clear();
    l.bytes.shrink_to_fit();
  }
}

Status Texture::GetLevelDesc(uint32_t level, SurfaceDesc* out) const {
  if (level >= levels_.size() || !out) return D3DERR_INVALIDCALL;
  const Level& l = levels_[level];
  *out =
      SurfaceDesc{format_, RTYPE_SURFACE, usage_, pool_, l.pitch * l.height, 0, l.width, l.height};
  return S_OK;
}

Status Texture::LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) {
  if (level >= levels_.size() || !out) return D3DERR_INVALIDCALL;
  Level& l = levels_[level];
  if (l.locked) return D3DERR_INVALIDCALL;
  Rect r{0, 0, static_cast<int32_t>(l.width), static_cast<int32_t>(l.height)};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > r.right || rect->bottom > r.bottom ||
        rect->left >= rect->right || rect->top >= rect->bottom) {
      return D3DERR_INVALIDCALL;
    }
    r = *rect;
  }
  if (l.bytes.empty()) {
    const bool whole = r.left == 0 && r.top == 0 && r.right == static_cast<int32_t>(l.width) &&
                       r.bottom == static_cast<int32_t>(l.height);
    if ((flags & LOCK_DISCARD) && whole && !(flags & LOCK_READONLY)) {
      l.bytes.resize(size_t{l.pitch} * l.height);
    } else {
      ReadBack(level);
    }
  }
  l.locked = true;
  l.readOnly = (flags & LOCK_READONLY) != 0;
  l.lockedRect = r;
  out->pitch = static_cast<int32_t>(l.pitch);
  out->bits = l.bytes.data() + size_t{static_cast<uint32_t>(r.top)} * l.pitch +
              size_t{static_cast<uint32_t>(r.left)} * BytesPerTexel(format_);
  return S_OK;
}

Status Texture::UnlockRect(uint32_t level) {
  if (level >= levels_.size() || !levels_[level].locked) return D3DERR_INVALIDCALL;
  Level& l = levels_[level];
  l.locked = false;
  if (!l.readOnly) Upload(level, l.lockedRect);
  return S_OK;
}

}  // namespace platform::gfx
