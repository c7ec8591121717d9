#include "platform/image/Image.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/Files.h"
#include "platform/image/ByteReader.h"
#include "platform/image/Codecs.h"

namespace platform::image {

namespace {

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

enum class PictureKind { UNKNOWN, BMP, TGA, JPEG, PNG };

PictureKind KindOf(std::span<const uint8_t> bytes) {
  if (StartsWith(bytes, {'B', 'M'})) return PictureKind::BMP;
  if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return PictureKind::JPEG;
  if (StartsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return PictureKind::PNG;
  // Without a signature, only a header naming a picture kind TGA knows is
  // taken for one.
  if (bytes.size() >= 3 && bytes[1] <= 1 && (bytes[2] == 2 || bytes[2] == 10))
    return PictureKind::TGA;
  return PictureKind::UNKNOWN;
}

const char* KindName(PictureKind kind) {
  switch (kind) {
    case PictureKind::BMP:
      return "BMP";
    case PictureKind::TGA:
      return "TGA";
    case PictureKind::JPEG:
      return "JPEG";
    case PictureKind::PNG:
      return "PNG";
    case PictureKind::UNKNOWN:
      break;
  }
  return "picture";
}

// Either info header: 16-bit sizes in the old core header of 12 bytes, 32-bit
// ones (a negative height for rows from the top) in the others.
bool BmpSize(const ByteReader& r, int64_t& width, int64_t& height) {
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

// The first frame header (SOF0 to SOF15, but for the marker codes DHT, JPG
// and DAC among them) found by walking the segments from the start; a scan
// or the end of the picture before it ends the walk.
bool JpegSize(const ByteReader& r, int64_t& width, int64_t& height) {
  for (uint64_t pos = 2;;) {
    uint8_t marker = 0;
    if (!r.U8(pos, marker) || marker != 0xFF) return false;
    while (marker == 0xFF)
      if (!r.U8(++pos, marker)) return false;
    ++pos;
    const bool alone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
    if (alone) continue;
    if (marker == 0xD9 || marker == 0xDA) return false;
    const uint8_t* segment = r.At(pos, 7);
    if (!segment) return false;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      height = segment[3] << 8 | segment[4];
      width = segment[5] << 8 | segment[6];
      return true;
    }
    const uint32_t length = uint32_t(segment[0]) << 8 | segment[1];
    if (length < 2) return false;
    pos += length;
  }
}

// IHDR comes first, right after the signature.
bool PngSize(const ByteReader& r, int64_t& width, int64_t& height) {
  const uint8_t* chunk = r.At(8, 16);
  if (!chunk || std::memcmp(chunk + 4, "IHDR", 4) != 0) return false;
  width = BigEndian32(chunk + 8);
  height = BigEndian32(chunk + 12);
  return true;
}

bool HeaderSize(std::span<const uint8_t> head, PictureKind kind, int64_t& width, int64_t& height) {
  const ByteReader r(head);
  switch (kind) {
    case PictureKind::BMP:
      return BmpSize(r, width, height);
    case PictureKind::JPEG:
      return JpegSize(r, width, height);
    case PictureKind::PNG:
      return PngSize(r, width, height);
    case PictureKind::TGA: {
      uint16_t w = 0, h = 0;
      if (!r.U16(12, w) || !r.U16(14, h)) return false;
      width = w;
      height = h;
      return true;
    }
    case PictureKind::UNKNOWN:
      break;
  }
  return false;
}

}  // namespace

bool Decode(std::span<const uint8_t> bytes, Image& out, std::string& error,
            const SizeLimit& limit) {
  switch (KindOf(bytes)) {
    case PictureKind::BMP:
      return DecodeBmp(bytes, out, error, limit);
    case PictureKind::JPEG:
      return DecodeJpeg(bytes, out, error, limit);
    case PictureKind::PNG:
      return DecodePng(bytes, out, error, limit);
    case PictureKind::TGA:
      return DecodeTga(bytes, out, error, limit);
    case PictureKind::UNKNOWN:
      break;
  }
  out = Image{};
  error = "not a picture in a known format (BMP, TGA, JPEG or PNG)";
  return false;
}

size_t MaxPictureFileSize(const SizeLimit& limit) {
  const uint64_t pixels = std::min(uint64_t(limit.width) * limit.height, MAX_PIXELS);
  return size_t(pixels * 5 + (uint64_t(1) << 20));
}

bool DeclaredSize(std::span<const uint8_t> head, uint64_t& width, uint64_t& height) {
  int64_t w = 0, h = 0;
  if (!HeaderSize(head, KindOf(head), w, h) || w <= 0 || h <= 0) return false;
  width = uint64_t(w);
  height = uint64_t(h);
  return true;
}

files::ReadStatus ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes,
                                  const SizeLimit& limit, std::string& error) {
  const size_t most = MaxPictureFileSize(limit);
  int why = 0;
  files::ReadStatus status = files::ReadHead(path, PICTURE_HEAD_BYTES, bytes, &why, most);
  uint64_t width = 0, height = 0;
  if (status == files::ReadStatus::READ && DeclaredSize(bytes, width, height) &&
      !SizeAllowed(width, height, limit, error)) {
    error = std::string(KindName(KindOf(bytes))) + ": " + error;
    bytes = {};
    return files::ReadStatus::TOO_LARGE;
  }
  // A head that fills its bytes may be followed by the rest of the file.
  if (status == files::ReadStatus::READ && bytes.size() == PICTURE_HEAD_BYTES)
    status = files::ReadPath(path, bytes, &why, most);
  if (status == files::ReadStatus::TOO_LARGE)
    error = "the file is larger than the " + std::to_string(most) + " bytes a picture of " +
            std::to_string(limit.width) + " x " + std::to_string(limit.height) + " may take";
  else if (status != files::ReadStatus::READ)
    error = files::ReadFailure(path, why);
  return status;
}

bool LoadFile(const std::string& path, Image& out, std::string& error) {
  std::vector<uint8_t> bytes;
  if (ReadPictureFile(path, bytes, {}, error) != files::ReadStatus::READ) {
    out = Image{};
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
