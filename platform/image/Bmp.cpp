// Windows bitmaps: 8-bit palettised, 24-bit and 32-bit (plain or with bit
// masks), rows from the bottom or, with a negative height, from the top.
#include <algorithm>
#include <bit>
#include <iterator>
#include <string>

#include "platform/image/ByteReader.h"
#include "platform/image/Codecs.h"

namespace platform::image {

namespace {

constexpr uint32_t FILE_HEADER_SIZE = 14;
constexpr uint32_t CORE_HEADER_SIZE = 12;
constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

bool Fail(std::string& error, const std::string& why) {
  error = "BMP: " + why;
  return false;
}

// One colour channel held under a bit mask of a 32-bit pixel.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  bool Set(uint32_t m) {
    mask = m;
    if (m == 0) return true;
    shift = std::countr_zero(m);
    bits = std::popcount(m);
    // Only a run of set bits names a channel.
    return (m >> shift) == (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
  }
  uint32_t Get(uint32_t pixel) const {
    if (mask == 0) return 0;
    uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    return v * 255 / ((1u << bits) - 1);
  }
};

}  // namespace

bool DecodeBmp(std::span<const uint8_t> bytes, Image& out, std::string& error,
               const SizeLimit& limit) {
  out = Image{};
  ByteReader r(bytes);
  uint8_t b0 = 0, b1 = 0;
  uint32_t offBits = 0, headerSize = 0;
  if (!r.U8(0, b0) || !r.U8(1, b1) || !r.U32(10, offBits) || !r.U32(14, headerSize))
    return Fail(error, "the file is too short for its headers");
  if (b0 != 'B' || b1 != 'M') return Fail(error, "the file does not start with \"BM\"");
  if (headerSize != CORE_HEADER_SIZE && headerSize < INFO_HEADER_SIZE)
    return Fail(error, "unknown info header size " + std::to_string(headerSize));
  if (!r.Has(FILE_HEADER_SIZE, headerSize)) return Fail(error, "the info header is cut short");

  const bool core = headerSize == CORE_HEADER_SIZE;
  int64_t width = 0, height = 0;
  uint16_t planes = 0, bitCount = 0;
  uint32_t compression = BI_RGB, colorsUsed = 0;
  if (core) {
    uint16_t w = 0, h = 0;
    r.U16(18, w);
    r.U16(20, h);
    r.U16(22, planes);
    r.U16(24, bitCount);
    width = w;
    height = h;
  } else {
    int32_t w = 0, h = 0;
    r.I32(18, w);
    r.I32(22, h);
    r.U16(26, planes);
    r.U16(28, bitCount);
    r.U32(30, compression);
    r.U32(46, colorsUsed);
    width = w;
    height = h;
  }
  const bool topDown = height < 0;
  const int64_t rows = topDown ? -height : height;
  if (planes != 1) return Fail(error, "plane count " + std::to_string(planes) + " is not 1");
  if (width <= 0 || rows <= 0)
    return Fail(error, "bad size " + std::to_string(width) + " x " + std::to_string(height));
  if (std::string why; !SizeAllowed(uint64_t(width), uint64_t(rows), limit, why))
    return Fail(error, why);
  if (bitCount != 8 && bitCount != 24 && bitCount != 32)
    return Fail(error, std::to_string(bitCount) + " bits per pixel are not supported");

  // Where the palette or the bit masks start: after the info header, or for
  // a 40-byte header with bit masks, after those masks.
  uint64_t tableOffset = FILE_HEADER_SIZE + uint64_t(headerSize);
  Channel red, green, blue, alpha;
  bool masked = false;
  if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
    if (bitCount != 32) return Fail(error, "bit masks are supported only with 32 bits per pixel");
    masked = true;
    const uint32_t maskCount = compression == BI_ALPHABITFIELDS ? 4 : 3;
    uint64_t maskOffset = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
    if (headerSize == INFO_HEADER_SIZE) tableOffset += 4 * maskCount;
    uint32_t m[4] = {0, 0, 0, 0};
    for (uint32_t i = 0; i < maskCount; ++i)
      if (!r.U32(maskOffset + 4 * i, m[i])) return Fail(error, "the bit masks are cut short");
    // Headers of 56 bytes and more carry an alpha mask of their own.
    if (maskCount == 3 && headerSize >= 56) r.U32(maskOffset + 12, m[3]);
    if (!red.Set(m[0]) || !green.Set(m[1]) || !blue.Set(m[2]) || !alpha.Set(m[3]))
      return Fail(error, "a bit mask is not one run of bits");
  } else if (compression != BI_RGB) {
    return Fail(error, "compression " + std::to_string(compression) + " is not supported");
  }

  // An index past the colours the file stores reads as opaque black, so a
  // picture without alpha stays opaque throughout.
  uint32_t palette[256];
  std::fill(std::begin(palette), std::end(palette), 0xFF000000u);
  if (bitCount == 8) {
    const uint32_t count = colorsUsed == 0 ? 256 : colorsUsed;
    if (count > 256) return Fail(error, "palette of " + std::to_string(count) + " colours");
    const uint32_t entrySize = core ? 3 : 4;
    const uint8_t* p = r.At(tableOffset, uint64_t(count) * entrySize);
    if (!p) return Fail(error, "the palette runs past the end of the file");
    for (uint32_t i = 0; i < count; ++i, p += entrySize)
      palette[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    tableOffset += uint64_t(count) * entrySize;
  }

  const uint64_t rowBytes = (uint64_t(width) * bitCount + 7) / 8;
  const uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
  if (offBits < FILE_HEADER_SIZE + headerSize)
    return Fail(error, "pixel data offset " + std::to_string(offBits) + " lies inside the headers");
  // The last row's padding may be missing.
  if (!r.Has(offBits, stride * uint64_t(rows - 1) + rowBytes))
    return Fail(error, "the pixel data runs past the end of the file");

  Image img;
  img.width = uint32_t(width);
  img.height = uint32_t(rows);
  img.hasAlpha = masked && alpha.mask != 0;
  img.pixels.resize(size_t(img.width) * img.height);
  for (uint32_t y = 0; y < img.height; ++y) {
    const uint32_t fileRow = topDown ? y : img.height - 1 - y;
    const uint8_t* src = r.At(offBits + stride * fileRow, rowBytes);
    uint32_t* dst = &img.pixels[size_t(y) * img.width];
    for (uint32_t x = 0; x < img.width; ++x) {
      if (bitCount == 8) {
        dst[x] = palette[src[x]];
      } else if (bitCount == 24) {
        const uint8_t* p = src + 3 * x;
        dst[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      } else {
        const uint8_t* p = src + 4 * x;
        const uint32_t v =
            uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        if (!masked) {
          // The fourth byte of a plain 32-bit bitmap is padding.
          dst[x] = 0xFF000000u | (v & 0xFFFFFFu);
        } else {
          const uint32_t a = alpha.mask ? alpha.Get(v) : 255;
          dst[x] = a << 24 | red.Get(v) << 16 | green.Get(v) << 8 | blue.Get(v);
        }
      }
    }
  }
  out = std::move(img);
  return true;
}

namespace {

bool CheckImage(const Image& image, std::string& error) {
  if (image.width == 0 || image.height == 0 ||
      image.pixels.size() != size_t(image.width) * image.height)
    return Fail(error, "the image's pixels do not match its size");
  return true;
}

void PutHeaders(std::vector<uint8_t>& out, uint32_t width, uint32_t height, uint16_t bitCount,
                uint32_t paletteSize) {
  const uint32_t stride = (width * bitCount + 31) / 32 * 4;
  const uint32_t offBits = FILE_HEADER_SIZE + INFO_HEADER_SIZE + paletteSize * 4;
  out.clear();
  out.reserve(offBits + size_t(stride) * height);
  out.push_back('B');
  out.push_back('M');
  PutU32(out, offBits + stride * height);
  PutU32(out, 0);
  PutU32(out, offBits);
  PutU32(out, INFO_HEADER_SIZE);
  PutU32(out, width);
  PutU32(out, height);
  PutU16(out, 1);
  PutU16(out, bitCount);
  PutU32(out, BI_RGB);
  PutU32(out, stride * height);
  PutU32(out, 2835);  // 72 dots per inch
  PutU32(out, 2835);
  PutU32(out, paletteSize);
  PutU32(out, 0);
}

void PadRow(std::vector<uint8_t>& out, size_t rowStart) {
  while ((out.size() - rowStart) % 4) out.push_back(0);
}

}  // namespace

bool EncodeBmp(const Image& image, std::vector<uint8_t>& out, std::string& error) {
  if (!CheckImage(image, error)) return false;
  PutHeaders(out, image.width, image.height, 24, 0);
  for (uint32_t y = image.height; y-- > 0;) {
    const size_t rowStart = out.size();
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      out.push_back(uint8_t(p));
      out.push_back(uint8_t(p >> 8));
      out.push_back(uint8_t(p >> 16));
    }
    PadRow(out, rowStart);
  }
  return true;
}

bool EncodeBmp(const IndexedImage& image, std::vector<uint8_t>& out, std::string& error) {
  if (image.width == 0 || image.height == 0 ||
      image.indices.size() != size_t(image.width) * image.height)
    return Fail(error, "the image's indices do not match its size");
  PutHeaders(out, image.width, image.height, 8, 256);
  for (uint32_t c : image.palette) {
    out.push_back(uint8_t(c));
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c >> 16));
    out.push_back(0);
  }
  for (uint32_t y = image.height; y-- > 0;) {
    const size_t rowStart = out.size();
    const uint8_t* row = &image.indices[size_t(y) * image.width];
    out.insert(out.end(), row, row + image.width);
    PadRow(out, rowStart);
  }
  return true;
}

}  // namespace platform::image
