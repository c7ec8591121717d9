// Truevision TGA: true-colour pictures of 24 or 32 bits, uncompressed or
// run-length encoded, with any of the four origins.
#include <algorithm>
#include <string>

#include "platform/image/ByteReader.h"
#include "platform/image/Codecs.h"

namespace platform::image {

namespace {

constexpr uint32_t HEADER_SIZE = 18;
constexpr uint8_t TYPE_TRUE_COLOUR = 2;
constexpr uint8_t TYPE_TRUE_COLOUR_RLE = 10;
constexpr uint8_t DESCRIPTOR_RIGHT_TO_LEFT = 0x10;
constexpr uint8_t DESCRIPTOR_TOP_TO_BOTTOM = 0x20;

bool Fail(std::string& error, const std::string& why) {
  error = "TGA: " + why;
  return false;
}

uint32_t Texel(const uint8_t* p, uint32_t bytesPerPixel, bool alpha) {
  const uint32_t a = bytesPerPixel == 4 && alpha ? p[3] : 255;
  return a << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

}  // namespace

// Without a signature, only a header naming a picture kind TGA knows is taken
// for one.
bool IsTga(std::span<const uint8_t> head) {
  return head.size() >= 3 && head[1] <= 1 && (head[2] == 2 || head[2] == 10);
}

bool TgaHeaderSize(std::span<const uint8_t> head, int64_t& width, int64_t& height) {
  const ByteReader r(head);
  uint16_t w = 0, h = 0;
  if (!r.U16(12, w) || !r.U16(14, h)) return false;
  width = w;
  height = h;
  return true;
}

bool DecodeTga(std::span<const uint8_t> bytes, Image& out, std::string& error,
               const SizeLimit& limit) {
  out = Image{};
  ByteReader r(bytes);
  if (!r.Has(0, HEADER_SIZE)) return Fail(error, "the file is too short for its header");
  uint8_t idLength = 0, colourMapType = 0, imageType = 0, mapEntryBits = 0, depth = 0,
          descriptor = 0;
  uint16_t mapLength = 0, width = 0, height = 0;
  r.U8(0, idLength);
  r.U8(1, colourMapType);
  r.U8(2, imageType);
  r.U16(5, mapLength);
  r.U8(7, mapEntryBits);
  r.U16(12, width);
  r.U16(14, height);
  r.U8(16, depth);
  r.U8(17, descriptor);

  if (colourMapType > 1) return Fail(error, "colour map type " + std::to_string(colourMapType));
  if (imageType != TYPE_TRUE_COLOUR && imageType != TYPE_TRUE_COLOUR_RLE)
    return Fail(error, "image type " + std::to_string(imageType) + " is not supported");
  if (depth != 24 && depth != 32)
    return Fail(error, std::to_string(depth) + " bits per pixel are not supported");
  if (std::string why; !SizeAllowed(width, height, limit, why)) return Fail(error, why);

  // A true-colour picture may still carry a colour map; it is skipped.
  uint64_t offset = HEADER_SIZE + uint64_t(idLength);
  if (colourMapType == 1) offset += uint64_t(mapLength) * ((mapEntryBits + 7) / 8);
  if (!r.Has(offset, 0)) return Fail(error, "the image id or colour map runs past the end");

  const uint32_t bpp = depth / 8;
  // Only alpha bits the descriptor declares count as alpha.
  const bool alpha = bpp == 4 && (descriptor & 0x0F) == 8;
  const uint64_t count = uint64_t(width) * height;

  std::vector<uint32_t> texels;
  if (imageType == TYPE_TRUE_COLOUR) {
    const uint8_t* p = r.At(offset, count * bpp);
    if (!p) return Fail(error, "the pixel data runs past the end of the file");
    texels.resize(count);
    for (uint64_t i = 0; i < count; ++i, p += bpp) texels[i] = Texel(p, bpp, alpha);
  } else {
    // Each packet is one byte and at least one pixel and yields at most 128
    // pixels: a file too short to fill the picture is refused before the
    // pixels are allocated.
    const uint64_t available = r.Size() - offset;
    if (available * 128 / (1 + bpp) < count)
      return Fail(error, "the run-length data is too short for the picture");
    texels.reserve(count);
    while (texels.size() < count) {
      uint8_t packet = 0;
      if (!r.U8(offset++, packet)) return Fail(error, "the run-length data is cut short");
      const uint32_t n = (packet & 0x7F) + 1u;
      // A packet running past the last pixel is cut off there.
      const uint64_t take = std::min<uint64_t>(n, count - texels.size());
      if (packet & 0x80) {
        const uint8_t* p = r.At(offset, bpp);
        if (!p) return Fail(error, "the run-length data is cut short");
        offset += bpp;
        texels.insert(texels.end(), take, Texel(p, bpp, alpha));
      } else {
        const uint8_t* p = r.At(offset, uint64_t(n) * bpp);
        if (!p) return Fail(error, "the run-length data is cut short");
        offset += uint64_t(n) * bpp;
        for (uint64_t i = 0; i < take; ++i) texels.push_back(Texel(p + i * bpp, bpp, alpha));
      }
    }
  }

  Image img;
  img.width = width;
  img.height = height;
  img.hasAlpha = alpha;
  img.pixels.resize(count);
  const bool topDown = descriptor & DESCRIPTOR_TOP_TO_BOTTOM;
  const bool rightToLeft = descriptor & DESCRIPTOR_RIGHT_TO_LEFT;
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t fileRow = topDown ? y : height - 1 - y;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t fileColumn = rightToLeft ? width - 1 - x : x;
      img.pixels[size_t(y) * width + x] = texels[size_t(fileRow) * width + fileColumn];
    }
  }
  out = std::move(img);
  return true;
}

bool EncodeTga(const Image& image, bool withAlpha, std::vector<uint8_t>& out, std::string& error) {
  if (image.width == 0 || image.height == 0 || image.width > 0xFFFF || image.height > 0xFFFF ||
      image.pixels.size() != size_t(image.width) * image.height)
    return Fail(error, "the image's size cannot be written");
  const uint32_t bpp = withAlpha ? 4 : 3;
  out.assign(HEADER_SIZE, 0);
  out[2] = TYPE_TRUE_COLOUR;
  out[12] = uint8_t(image.width);
  out[13] = uint8_t(image.width >> 8);
  out[14] = uint8_t(image.height);
  out[15] = uint8_t(image.height >> 8);
  out[16] = uint8_t(bpp * 8);
  out[17] = withAlpha ? 8 : 0;  // alpha bits; rows from the bottom
  out.reserve(HEADER_SIZE + size_t(image.width) * image.height * bpp);
  for (uint32_t y = image.height; y-- > 0;) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      out.push_back(uint8_t(p));
      out.push_back(uint8_t(p >> 8));
      out.push_back(uint8_t(p >> 16));
      if (withAlpha) out.push_back(uint8_t(p >> 24));
    }
  }
  return true;
}

}  // namespace platform::image
