#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/emu/Status.h"
#include "platform/emu/gfx/Types.h"
#include "platform/image/Image.h"

namespace platform::gfx {
class Device;
class Texture;
}  // namespace platform::gfx

namespace platform::image {

// The level count that asks for the full mip chain.
constexpr uint32_t DEFAULT_LEVELS = 0;

// What a picture file gives when it is not a picture this layer reads.
constexpr Status D3DXERR_INVALIDDATA = StatusFromBits(0x88760B59u);

// The texture format a picture loads into when no format is asked for:
// A8R8G8B8 when it has alpha, else X8R8G8B8.
gfx::Format NaturalFormat(const Image& image);

// A texture of the picture's size with `levels` mip levels (DEFAULT_LEVELS:
// the full chain, box filtered), in `format` (FMT_UNKNOWN: NaturalFormat),
// each level written through LockRect in the device's byte layout.
Status CreateTextureFromImage(gfx::Device* device, const Image& image, uint32_t levels,
                              gfx::Format format, uint32_t pool, std::unique_ptr<gfx::Texture>* out,
                              std::string* why = nullptr);

// The same from a picture file (BMP, TGA, JPEG or PNG) at `path`, or from the
// bytes of one: D3DXERR_INVALIDDATA for a file that does not decode, with
// the reason in `why`. A file is read with ReadPictureFile within the
// device's largest texture: one too large for it is refused by its size or
// its header before the rest of it is read.
Status CreateTextureFromFile(gfx::Device* device, const std::string& path, uint32_t levels,
                             gfx::Format format, uint32_t pool, std::unique_ptr<gfx::Texture>* out,
                             std::string* why = nullptr);
Status CreateTextureFromMemory(gfx::Device* device, std::span<const uint8_t> bytes, uint32_t levels,
                               gfx::Format format, uint32_t pool,
                               std::unique_ptr<gfx::Texture>* out, std::string* why = nullptr);

// A texture from a picture file that every load of the same file shares:
// the file as the file system knows it (every name of it, in any case,
// through any steps or links), loaded with the same levels, format and pool
// on the same device, is decoded, mip-mapped and filled once while anything
// holds its texture (or a KeepSharedTextures lives), and every load gets that
// one texture. Nothing writes into a texture loaded from a file, so each
// holder sees the picture. A file that failed to load fails again at once,
// with the same reason, until it changes.
Status LoadSharedTexture(gfx::Device* device, const std::string& path, uint32_t levels,
                         gfx::Format format, uint32_t pool, std::shared_ptr<gfx::Texture>* out,
                         std::string* why = nullptr);

// The same for the program's bitmap resource `number`, loaded as
// CreateTextureFromResource loads it.
Status LoadSharedResourceTexture(gfx::Device* device, uint32_t number,
                                 std::shared_ptr<gfx::Texture>* out, std::string* why = nullptr);

// While one lives, every shared texture that lived when it began or was
// loaded since is kept when its holders let it go: a device reset that
// releases its pictures and loads them again gets the same textures back,
// neither decoded nor filled again. When the last one ends, the textures that
// nothing holds any more go.
class KeepSharedTextures {
 public:
  KeepSharedTextures();
  ~KeepSharedTextures();
  KeepSharedTextures(const KeepSharedTextures&) = delete;
  KeepSharedTextures& operator=(const KeepSharedTextures&) = delete;
};

// The work pictures took since the program started, for tests that show what
// a load cost: picture files decoded for textures, and textures filled.
struct PictureWork {
  uint64_t decoded = 0;
  uint64_t filled = 0;
};
PictureWork PictureWorkSoFar();

// The same from the program's bitmap resource `number` with every default
// (full chain, the picture's own format, managed pool). D3DERR_NOTAVAILABLE
// when the program has no such resource.
Status CreateTextureFromResource(gfx::Device* device, uint32_t number,
                                 std::unique_ptr<gfx::Texture>* out, std::string* why = nullptr);

}  // namespace platform::image
