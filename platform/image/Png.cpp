// PNG through libpng's simplified interface, which reports errors through
// its control structure rather than by jumping.
#include <png.h>

#include <cstring>
#include <string>

#include "platform/image/ByteReader.h"
#include "platform/image/Codecs.h"

namespace platform::image {

namespace {

// libpng allocates and clears the whole length an ancillary chunk declares
// (up to 2 GiB) before it finds the bytes missing, and its own chunk limit
// only warns. The whole file is here, so every chunk header is checked against
// the bytes that remain before libpng sees the file.
bool ChunksFit(std::span<const uint8_t> bytes, std::string& error) {
  constexpr size_t SIGNATURE_SIZE = 8;
  constexpr size_t FRAME_SIZE = 12;  // length, type and check value around the data
  const ByteReader file(bytes);
  if (!file.Has(0, SIGNATURE_SIZE) || png_sig_cmp(bytes.data(), 0, SIGNATURE_SIZE) != 0) {
    error = "PNG: not a PNG file";
    return false;
  }
  for (uint64_t pos = SIGNATURE_SIZE; pos < bytes.size();) {
    const uint8_t* header = file.At(pos, 8);
    if (!header) {
      error = "PNG: the file ends inside a chunk header";
      return false;
    }
    const uint32_t length = uint32_t(header[0]) << 24 | uint32_t(header[1]) << 16 |
                            uint32_t(header[2]) << 8 | header[3];
    const std::string type(reinterpret_cast<const char*>(header + 4), 4);
    if (!file.Has(pos, FRAME_SIZE + uint64_t{length})) {
      error = "PNG: chunk \"" + type + "\" declares " + std::to_string(length) +
              " bytes, more than the file holds";
      return false;
    }
    pos += FRAME_SIZE + length;
    if (type == "IEND") break;
  }
  return true;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> bytes, Image& out, std::string& error,
               const SizeLimit& limit) {
  out = Image{};
  if (!ChunksFit(bytes, error)) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    error = std::string("PNG: ") + png.message;
    png_image_free(&png);
    return false;
  }
  if (std::string why; !SizeAllowed(png.width, png.height, limit, why)) {
    error = "PNG: " + why;
    png_image_free(&png);
    return false;
  }
  const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
    error = std::string("PNG: ") + png.message;
    png_image_free(&png);
    return false;
  }
  Image img;
  img.width = png.width;
  img.height = png.height;
  img.hasAlpha = alpha;
  img.pixels.resize(size_t(img.width) * img.height);
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const uint8_t* p = &rgba[4 * i];
    img.pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  png_image_free(&png);
  out = std::move(img);
  return true;
}

bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string& error) {
  if (image.width == 0 || image.height == 0 ||
      image.pixels.size() != size_t(image.width) * image.height) {
    error = "PNG: the image's pixels do not match its size";
    return false;
  }
  const uint32_t channels = image.hasAlpha ? 4 : 3;
  std::vector<uint8_t> raw;
  raw.reserve(image.pixels.size() * channels);
  for (uint32_t p : image.pixels) {
    raw.push_back(uint8_t(p >> 16));
    raw.push_back(uint8_t(p >> 8));
    raw.push_back(uint8_t(p));
    if (image.hasAlpha) raw.push_back(uint8_t(p >> 24));
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = image.hasAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, raw.data(), 0, nullptr)) {
    error = std::string("PNG: ") + png.message;
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, raw.data(), 0, nullptr)) {
    error = std::string("PNG: ") + png.message;
    out.clear();
    return false;
  }
  out.resize(size);
  return true;
}

}  // namespace platform::image
