#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace platform::image {

// Per-format decoders; Decode chooses among them. Each checks every header
// field, size and offset against the bytes given, and the declared size
// against `limit` before it decodes anything.
bool DecodeBmp(std::span<const uint8_t> bytes, Image& out, std::string& error,
               const SizeLimit& limit = {});
bool DecodeTga(std::span<const uint8_t> bytes, Image& out, std::string& error,
               const SizeLimit& limit = {});
bool DecodeJpeg(std::span<const uint8_t> bytes, Image& out, std::string& error,
                const SizeLimit& limit = {});
bool DecodePng(std::span<const uint8_t> bytes, Image& out, std::string& error,
               const SizeLimit& limit = {});

// A palettised picture: one index per pixel, rows from the top, and 256
// palette colours as 0xAARRGGBB (the alpha is not stored).
struct IndexedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> indices;
  std::array<uint32_t, 256> palette{};
};

// Writers for the sample world. Each fails (with `error`) only for an image
// whose pixel count does not match its size or that the format cannot hold.
// BMP: 24 bits, rows from the bottom, alpha dropped.
bool EncodeBmp(const Image& image, std::vector<uint8_t>& out, std::string& error);
// BMP: 8 bits with a 256-colour palette, rows from the bottom.
bool EncodeBmp(const IndexedImage& image, std::vector<uint8_t>& out, std::string& error);
// TGA, uncompressed, rows from the bottom: 32 bits with 8 alpha bits when
// `withAlpha`, else 24 bits.
bool EncodeTga(const Image& image, bool withAlpha, std::vector<uint8_t>& out, std::string& error);
// JPEG, baseline, `quality` 1..100; alpha dropped.
bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out, std::string& error);
// PNG, 8 bits per channel: RGBA when the image has alpha, else RGB.
bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string& error);

}  // namespace platform::image
