#include "platform/image/Image.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/Files.h"
#include "platform/image/Codecs.h"

namespace platform::image {

namespace {

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

bool Decode(std::span<const uint8_t> bytes, Image& out, std::string& error,
            const SizeLimit& limit) {
  if (StartsWith(bytes, {'B', 'M'})) return DecodeBmp(bytes, out, error, limit);
  if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return DecodeJpeg(bytes, out, error, limit);
  if (StartsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
    return DecodePng(bytes, out, error, limit);
  // Without a signature, only a header naming a picture kind TGA knows is
  // taken for one.
  if (bytes.size() >= 3 && bytes[1] <= 1 && (bytes[2] == 2 || bytes[2] == 10))
    return DecodeTga(bytes, out, error, limit);
  out = Image{};
  error = "not a picture in a known format (BMP, TGA, JPEG or PNG)";
  return false;
}

bool LoadFile(const std::string& path, Image& out, std::string& error) {
  std::vector<uint8_t> bytes;
  if (files::ReadPath(path, bytes) != files::ReadStatus::READ) {
    out = Image{};
    error = "cannot read the file";
    return false;
  }
  return Decode(bytes, out, error);
}

uint32_t FullMipLevelCount(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

Image HalveBox(const Image& source) {
  Image half;
  half.width = source.width > 1 ? source.width / 2 : 1;
  half.height = source.height > 1 ? source.height / 2 : 1;
  half.hasAlpha = source.hasAlpha;
  half.pixels.resize(size_t(half.width) * half.height);
  for (uint32_t y = 0; y < half.height; ++y) {
    // The source rows and columns this pixel covers; an odd side lets the
    // last pixel take three source pixels, so none is dropped.
    const uint32_t y0 = y * source.height / half.height;
    const uint32_t y1 = ((y + 1) * source.height + half.height - 1) / half.height;
    for (uint32_t x = 0; x < half.width; ++x) {
      const uint32_t x0 = x * source.width / half.width;
      const uint32_t x1 = ((x + 1) * source.width + half.width - 1) / half.width;
      uint32_t sum[4] = {0, 0, 0, 0};
      for (uint32_t sy = y0; sy < y1; ++sy)
        for (uint32_t sx = x0; sx < x1; ++sx) {
          const uint32_t p = source.At(sx, sy);
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
        }
      const uint32_t n = (y1 - y0) * (x1 - x0);
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c) v |= ((sum[c] + n / 2) / n) << (8 * c);
      half.pixels[size_t(y) * half.width + x] = v;
    }
  }
  return half;
}

std::vector<Image> BuildMipChain(const Image& base, uint32_t levels) {
  const uint32_t full = FullMipLevelCount(base.width, base.height);
  if (levels == 0 || levels > full) levels = full;
  std::vector<Image> chain;
  chain.reserve(levels);
  chain.push_back(base);
  while (chain.size() < levels) chain.push_back(HalveBox(chain.back()));
  return chain;
}

void StoreArgbRows(const Image& image, uint8_t* bits, int32_t pitch) {
  for (uint32_t y = 0; y < image.height; ++y) {
    uint8_t* row = bits + ptrdiff_t(y) * pitch;
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      row[4 * x] = uint8_t(p);
      row[4 * x + 1] = uint8_t(p >> 8);
      row[4 * x + 2] = uint8_t(p >> 16);
      row[4 * x + 3] = uint8_t(p >> 24);
    }
  }
}

}  // namespace platform::image
