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

// The same from the program's bitmap resource `number` with every default
// (full chain, the picture's own format, managed pool). D3DERR_NOTAVAILABLE
// when the program has no such resource.
Status CreateTextureFromResource(gfx::Device* device, uint32_t number,
                                 std::unique_ptr<gfx::Texture>* out, std::string* why = nullptr);

}  // namespace platform::image
