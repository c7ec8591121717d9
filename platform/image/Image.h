#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace platform::image {

// A decoded picture: 32-bit 0xAARRGGBB values, rows from the top. Pictures
// without alpha of their own carry 255 in every alpha.
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  bool hasAlpha = false;
  std::vector<uint32_t> pixels;

  uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

// The largest picture a file may declare. Decoders refuse anything larger
// before they allocate, so a hostile header cannot ask for gigabytes.
constexpr uint32_t MAX_DIMENSION = 8192;
constexpr uint64_t MAX_PIXELS = uint64_t(4096) * 4096;

// The largest picture a caller takes, such as a device's largest texture: a
// file whose header declares more is refused before it is decoded.
struct SizeLimit {
  uint32_t width = MAX_DIMENSION;
  uint32_t height = MAX_DIMENSION;
  const char* what = "a picture may be";  // for the message: "larger than <what>"
};

// Decodes a BMP, TGA, JPEG or PNG file held in memory, chosen by its content
// (TGA has no signature and is tried last). On failure `error` says why and
// `out` is left empty.
bool Decode(std::span<const uint8_t> bytes, Image& out, std::string& error,
            const SizeLimit& limit = {});

// Reads `path` (a plain path, already resolved) with ReadPictureFile and
// decodes it.
bool LoadFile(const std::string& path, Image& out, std::string& error);

// The most bytes a picture file within `limit` may take: 5 bytes a pixel (an
// uncompressed BMP or TGA takes 4 and its row padding, a run-length TGA at
// worst one packet byte beside each pixel's 4, PNG and JPEG pictures less)
// and 1 MiB for the headers, a TGA's id and colour map (under 256 KiB) and
// whatever else a file carries: 21 MiB for a texture of 2048 x 2048.
size_t MaxPictureFileSize(const SizeLimit& limit);

// The size a picture's header declares, read from the first bytes of its
// file: false when they do not hold it (a format not known, a size that is not
// positive, or a JPEG whose frame header lies beyond them).
bool DeclaredSize(std::span<const uint8_t> head, uint64_t& width, uint64_t& height);

// How many of a picture file's bytes are read first, for its header: every
// format's, and a JPEG's frame header after the usual metadata.
constexpr size_t PICTURE_HEAD_BYTES = 64 * 1024;

// Reads the picture file at `path` (a plain path, already resolved) for
// decoding within `limit`. A file of more than MaxPictureFileSize(limit)
// bytes is not read, and the header, read first, is checked against `limit`
// before the rest of the file is read: both give TOO_LARGE with `error`
// saying why. MISSING and FAILED: `error` says what was found (ReadFailure).
files::ReadStatus ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes,
                                  const SizeLimit& limit, std::string& error);

// Number of levels of a full mip chain for a picture of this size: halving
// each side (never below 1) until both are 1.
uint32_t FullMipLevelCount(uint32_t width, uint32_t height);

// The levels a chain from a picture of this size has when `levels` are asked
// for: 0 asks for the full chain, and more levels than the full chain are
// clipped to it.
uint32_t MipChainLength(uint32_t width, uint32_t height, uint32_t levels);

// One level made from `source` at half its size (each side at least 1), each
// pixel the average of the source pixels it covers.
Image HalveBox(const Image& source);

// The chain of MipChainLength levels made from `base` by repeated box
// filtering (HalveBox), each level from the one before, handed to
// `visit(level, picture)` in order, the first being `base` itself. Only the
// level before is held; the walk stops where `visit` answers false, and
// answers whether every level was visited.
template <typename Visit>
bool VisitMipChain(const Image& base, uint32_t levels, Visit visit) {
  const uint32_t count = MipChainLength(base.width, base.height, levels);
  Image halved;
  for (uint32_t level = 0; level < count; ++level) {
    if (level > 0) halved = HalveBox(level == 1 ? base : halved);
    if (!visit(level, level == 0 ? base : halved)) return false;
  }
  return true;
}

// The whole chain of VisitMipChain at once.
std::vector<Image> BuildMipChain(const Image& base, uint32_t levels);

// Stores `image` in the byte layout of a 32-bit texel as the game locks it:
// blue, green, red, alpha in memory, `pitch` bytes from one row to the next.
void StoreArgbRows(const Image& image, uint8_t* bits, int32_t pitch);

}  // namespace platform::image
