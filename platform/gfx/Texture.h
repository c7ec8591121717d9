#pragma once

#include <cstdint>
#include <vector>

#include "platform/Status.h"
#include "platform/gfx/Resource.h"
#include "platform/gfx/Types.h"

namespace platform::gfx {

// A 2D texture with its mip levels. Each level keeps a memory copy in
// Direct3D's byte layout (A8R8G8B8 as B, G, R, A bytes; 16-bit formats as
// little-endian words; rows of width x texel size bytes), which LockRect
// hands out and UnlockRect sends to GL. Made by Device::CreateTexture and
// released by its destructor.
class Texture : public Resource {
 public:
  ~Texture() override;

  uint32_t GetLevelCount() const { return static_cast<uint32_t>(levels_.size()); }
  Status GetLevelDesc(uint32_t level, SurfaceDesc* out) const;
  Format GetFormat() const { return format_; }

  // `rect` null locks the whole level. LOCK_READONLY skips the upload.
  Status LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags);
  Status UnlockRect(uint32_t level);

  // The GL texture (0 once the device is gone), for the layer's own use.
  uint32_t GlName() const { return glTexture_; }

 private:
  struct Level {
    uint32_t width, height, pitch;
    std::vector<uint8_t> bytes;
    bool locked = false;
    bool readOnly = false;
    Rect lockedRect{};
  };

  Texture(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
          Format format, uint32_t pool);
  void ReleaseGl() override;
  void Upload(uint32_t level, const Rect& rect);
  void UploadAll();

  Format format_;
  uint32_t usage_;
  std::vector<Level> levels_;
  uint32_t glTexture_ = 0;

  friend class Device;
};

}  // namespace platform::gfx
