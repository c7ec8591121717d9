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

// The fields of either info header, and where the palette or the bit masks
// start.
struct BmpHeader {
  uint32_t offBits = 0;
  uint32_t headerSize = 0;
  bool core = false;
  int64_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  int64_t rows = 0;
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = BI_RGB;
  uint32_t colorsUsed = 0;
  uint64_t tableOffset = 0;
};

// The channels of a 32-bit bitmap with bit masks; none masked otherwise.
struct BmpMasks {
  Channel red, green, blue, alpha;
  bool masked = false;
};

bool ReadHeader(const ByteReader& r, BmpHeader& h, std::string& error, const SizeLimit& limit) {
  uint8_t b0 = 0, b1 = 0;
  if (!r.U8(0, b0) || !r.U8(1, b1) || !r.U32(10, h.offBits) || !r.U32(14, h.headerSize))
    return Fail(error, "the file is too short for its headers");
  if (b0 != 'B' || b1 != 'M') return Fail(error, "the file does not start with \"BM\"");
  if (h.headerSize != CORE_HEADER_SIZE && h.headerSize < INFO_HEADER_SIZE)
    return Fail(error, "unknown info header size " + std::to_string(h.headerSize));
  if (!r.Has(FILE_HEADER_SIZE, h.headerSize)) return Fail(error, "the info header is cut short");

  h.core = h.headerSize == CORE_HEADER_SIZE;
  if (h.core) {
    uint16_t w = 0, height = 0;
    r.U16(18, w);
    r.U16(20, height);
    r.U16(22, h.planes);
    r.U16(24, h.bitCount);
    h.width = w;
    h.height = height;
  } else {
    int32_t w = 0, height = 0;
    r.I32(18, w);
    r.I32(22, height);
    r.U16(26, h.planes);
    r.U16(28, h.bitCount);
    r.U32(30, h.compression);
    r.U32(46, h.colorsUsed);
    h.width = w;
    h.height = height;
  }
  h.topDown = h.height < 0;
  h.rows = h.topDown ? -h.height : h.height;
  if (h.planes != 1) return Fail(error, "plane count " + std::to_string(h.planes) + " is not 1");
  if (h.width <= 0 || h.rows <= 0)
    return Fail(error, "bad size " + std::to_string(h.width) + " x " + std::to_string(h.height));
  if (std::string why; !SizeAllowed(uint64_t(h.width), uint64_t(h.rows), limit, why))
    return Fail(error, why);
  if (h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32)
    return Fail(error, std::to_string(h.bitCount) + " bits per pixel are not supported");
  h.tableOffset = FILE_HEADER_SIZE + uint64_t(h.headerSize);
  return true;
}

// A 40-byte header with bit masks has the palette after those masks.
bool ReadMasks(const ByteReader& r, BmpHeader& h, BmpMasks& masks, std::string& error) {
  if (h.compression != BI_BITFIELDS && h.compression != BI_ALPHABITFIELDS) {
    if (h.compression == BI_RGB) return true;
    return Fail(error, "compression " + std::to_string(h.compression) + " is not supported");
  }
  if (h.bitCount != 32) return Fail(error, "bit masks are supported only with 32 bits per pixel");
  masks.masked = true;
  const uint32_t maskCount = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
  const uint64_t maskOffset = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
  if (h.headerSize == INFO_HEADER_SIZE) h.tableOffset += 4 * maskCount;
  uint32_t m[4] = {0, 0, 0, 0};
  for (uint32_t i = 0; i < maskCount; ++i)
    if (!r.U32(maskOffset + 4 * i, m[i])) return Fail(error, "the bit masks are cut short");
  // Headers of 56 bytes and more carry an alpha mask of their own.
  if (maskCount == 3 && h.headerSize >= 56) r.U32(maskOffset + 12, m[3]);
  if (!masks.red.Set(m[0]) || !masks.green.Set(m[1]) || !masks.blue.Set(m[2]) ||
      !masks.alpha.Set(m[3]))
    return Fail(error, "a bit mask is not one run of bits");
  return true;
}

// An index past the colours the file stores reads as opaque black, so a
// picture without alpha stays opaque throughout.
bool ReadPalette(const ByteReader& r, BmpHeader& h, uint32_t (&palette)[256], std::string& error) {
  std::fill(std::begin(palette), std::end(palette), 0xFF000000u);
  if (h.bitCount != 8) return true;
  const uint32_t count = h.colorsUsed == 0 ? 256 : h.colorsUsed;
  if (count > 256) return Fail(error, "palette of " + std::to_string(count) + " colours");
  const uint32_t entrySize = h.core ? 3 : 4;
  const uint8_t* p = r.At(h.tableOffset, uint64_t(count) * entrySize);
  if (!p) return Fail(error, "the palette runs past the end of the file");
  for (uint32_t i = 0; i < count; ++i, p += entrySize)
    palette[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  h.tableOffset += uint64_t(count) * entrySize;
  return true;
}

uint32_t Pixel32(const uint8_t* p, const BmpMasks& masks) {
  const uint32_t v = LoadU32(p);
  // The fourth byte of a plain 32-bit bitmap is padding.
  if (!masks.masked) return 0xFF000000u | (v & 0xFFFFFFu);
  const uint32_t a = masks.alpha.mask ? masks.alpha.Get(v) : 255;
  return a << 24 | masks.red.Get(v) << 16 | masks.green.Get(v) << 8 | masks.blue.Get(v);
}

void DecodeRows(const ByteReader& r, const BmpHeader& h, const BmpMasks& masks,
                const uint32_t (&palette)[256], uint64_t stride, uint64_t rowBytes, Image& img) {
  for (uint32_t y = 0; y < img.height; ++y) {
    const uint32_t fileRow = h.topDown ? y : img.height - 1 - y;
    const uint8_t* src = r.At(h.offBits + stride * fileRow, rowBytes);
    uint32_t* dst = &img.pixels[size_t(y) * img.width];
    for (uint32_t x = 0; x < img.width; ++x) {
      if (h.bitCount == 8) {
        dst[x] = palette[src[x]];
      } else if (h.bitCount == 24) {
        const uint8_t* p = src + 3 * x;
        dst[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      } else {
        dst[x] = Pixel32(src + 4 * x, masks);
      }
    }
  }
}

}  // namespace

bool IsBmp(std::span<const uint8_t> head) {
  return StartsWith(head, {'B', 'M'});
}

// Either info header: 16-bit sizes in the old core header of 12 bytes, 32-bit
// ones (a negative height for rows from the top) in the others.
bool BmpHeaderSize(std::span<const uint8_t> head, int64_t& width, int64_t& height) {
  const ByteReader r(head);
  uint32_t headerSize = 0;
  if (!r.U32(14, headerSize)) return false;
  if (headerSize == 12) {
    uint16_t w = 0, h = 0;
    if (!r.U16(18, w) || !r.U16(20, h)) return false;
    width = w;
    height = h;
    return true;
  }
  int32_t w = 0, h = 0;
  if (headerSize < 40 || !r.I32(18, w) || !r.I32(22, h)) return false;
  width = w;
  height = h < 0 ? -int64_t(h) : h;
  return true;
}

bool DecodeBmp(std::span<const uint8_t> bytes, Image& out, std::string& error,
               const SizeLimit& limit) {
  out = Image{};
  ByteReader r(bytes);
  BmpHeader h;
  BmpMasks masks;
  uint32_t palette[256];
  if (!ReadHeader(r, h, error, limit) || !ReadMasks(r, h, masks, error) ||
      !ReadPalette(r, h, palette, error))
    return false;

  const uint64_t rowBytes = (uint64_t(h.width) * h.bitCount + 7) / 8;
  const uint64_t stride = (uint64_t(h.width) * h.bitCount + 31) / 32 * 4;
  if (h.offBits < FILE_HEADER_SIZE + h.headerSize)
    return Fail(error,
                "pixel data offset " + std::to_string(h.offBits) + " lies inside the headers");
  // The last row's padding may be missing.
  if (!r.Has(h.offBits, stride * uint64_t(h.rows - 1) + rowBytes))
    return Fail(error, "the pixel data runs past the end of the file");

  Image img;
  img.width = uint32_t(h.width);
  img.height = uint32_t(h.rows);
  img.hasAlpha = masks.masked && masks.alpha.mask != 0;
  img.pixels.resize(size_t(img.width) * img.height);
  DecodeRows(r, h, masks, palette, stride, rowBytes, img);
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
