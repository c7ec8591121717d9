#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/emu/Status.h"
#include "platform/emu/gfx/Resource.h"
#include "platform/emu/gfx/Types.h"

namespace platform::gfx {

// A 2D texture with its mip levels. A lock hands out a level's memory in
// Direct3D's byte layout (A8R8G8B8 as B, G, R, A bytes; 16-bit formats as
// little-endian words; rows of width x texel size bytes), and the unlock
// sends the locked rectangle to GL. The memory of a level filled once after
// its creation is let go (GL holds it); a level locked again keeps its copy,
// read back from GL once. A level never filled has nothing to read back, and
// a texture going away keeps nothing. Made by Device::CreateTexture and
// released by its destructor.
class Texture : public Resource {
 public:
  ~Texture() override;

  uint32_t GetLevelCount() const { return static_cast<uint32_t>(levels_.size()); }
  Status GetLevelDesc(uint32_t level, SurfaceDesc* out) const;
  Format GetFormat() const { return format_; }

  // `rect` null locks the whole level. LOCK_READONLY skips the upload.
  // LOCK_DISCARD on the whole level promises that every byte is written
  // before the unlock: what the level held is neither read back nor cleared.
  Status LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags);
  Status UnlockRect(uint32_t level);

  // The GL texture (0 once the device is gone), for the layer's own use.
  uint32_t GlName() const { return glTexture_; }

 private:
  // Bytes that a resize leaves as they come, for a level about to be written
  // whole; assign still clears them.
  template <typename T>
  struct UnclearedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = UnclearedAllocator<U>;
    };
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };

  struct Level {
    uint32_t width, height, pitch;
    std::vector<uint8_t, UnclearedAllocator<uint8_t>> bytes;
    bool locked = false;
    bool readOnly = false;
    bool keepCopy = false;  // filled once already: a later lock keeps the copy
    bool filled = false;    // GL holds what an unlock sent
    Rect lockedRect{};
  };

  Texture(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
          Format format, uint32_t pool);
  void ReleaseGl(bool keepContents) override;
  void Upload(uint32_t level, const Rect& rect);
  void ReadBack(uint32_t level);

  Format format_;
  uint32_t usage_;
  std::vector<Level> levels_;
  uint32_t glTexture_ = 0;

  friend class Device;
};

}  // namespace platform::gfx
