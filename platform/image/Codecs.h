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

// What each format's file gives for choosing and sizing it: `Is<Format>` is
// true when a file's first bytes are the format's, and `<Format>HeaderSize`
// reads the size its header declares from them (false when they do not hold
// it; the size may be zero or negative, as stored).
bool IsBmp(std::span<const uint8_t> head);
bool IsTga(std::span<const uint8_t> head);
bool IsJpeg(std::span<const uint8_t> head);
bool IsPng(std::span<const uint8_t> head);
bool BmpHeaderSize(std::span<const uint8_t> head, int64_t& width, int64_t& height);
bool TgaHeaderSize(std::span<const uint8_t> head, int64_t& width, int64_t& height);
bool JpegHeaderSize(std::span<const uint8_t> head, int64_t& width, int64_t& height);
bool PngHeaderSize(std::span<const uint8_t> head, int64_t& width, int64_t& height);

// One picture format as Decode, DeclaredSize and ReadPictureFile see it. A
// new format is one codec file giving these functions and one row of the
// table in Image.cpp.
struct PictureCodec {
  const char* name;  // for messages: "BMP"
  // False for a format whose files carry no signature: it is tried only when
  // no format with one has taken the bytes.
  bool signature;
  bool (*recognises)(std::span<const uint8_t> head);
  bool (*headerSize)(std::span<const uint8_t> head, int64_t& width, int64_t& height);
  bool (*decode)(std::span<const uint8_t> bytes, Image& out, std::string& error,
                 const SizeLimit& limit);
};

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
