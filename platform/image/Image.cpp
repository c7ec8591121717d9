/*
 * Chooses a decoder for picture bytes by asking each row of one codec table, then builds mip
 * levels from the decoded pixels. Loading runs from path to bytes to Image: the first 64 KiB are
 * read and the declared size is checked against the limit before the rest of the file is fetched,
 * and the decoder gets the limit again. Mip levels are each halved from the level before, and
 * level counts and level sizes follow the same halving rule. Nothing is shared between calls but
 * the constant table.
 */
#include "platform/image/Image.h"

#include <algorithm>
#include <iterator>

#include "platform/Files.h"
#include "platform/image/ByteReader.h"
#include "platform/image/Codecs.h"

namespace platform::image {

namespace {

// The formats known, in the order messages list them.
constexpr PictureCodec CODECS[] = {
    {"BMP", true, IsBmp, BmpHeaderSize, DecodeBmp},
    {"TGA", false, IsTga, TgaHeaderSize, DecodeTga},
    {"JPEG", true, IsJpeg, JpegHeaderSize, DecodeJpeg},
    {"PNG", true, IsPng, PngHeaderSize, DecodePng},
};

// The format whose first bytes these are, formats with a signature first; null
// when none takes them.
const PictureCodec* CodecOf(std::span<const uint8_t> bytes) {
  // Two passes keep the table's order free for messages: TGA stands second there, yet it is asked
  // only after BMP, JPEG and PNG have all declined.
  for (const bool signature : {true, false})
    for (const PictureCodec& codec : CODECS)
      if (codec.signature == signature && codec.recognises(bytes)) return &codec;
  return nullptr;
}

// "BMP, TGA, JPEG or PNG".
std::string KnownFormats() {
  std::string names;
  for (const PictureCodec& codec : CODECS) {
    // The last row is told by its address, so the loop variable must stay a reference; a copy
    // would never match and " or " would not appear.
    if (!names.empty()) names += &codec == std::end(CODECS) - 1 ? " or " : ", ";
    names += codec.name;
  }
  return names;
}

}  // namespace

bool Decode(std::span<const uint8_t> bytes, Image& out, std::string& error,
            const SizeLimit& limit) {
  if (const PictureCodec* codec = CodecOf(bytes)) return codec->decode(bytes, out, error, limit);
  // No decoder runs on this path, so an earlier picture in the caller's `out` has to be cleared
  // here.
  out = Image{};
  error = "not a picture in a known format (" + KnownFormats() + ")";
  return false;
}

size_t MaxPictureFileSize(const SizeLimit& limit) {
  // The product is taken in 64 bits and clipped to MAX_PIXELS. The default limit of 8192 x 8192
  // counts as 16777216 pixels, which gives 80 MiB plus 1 MiB.
  const uint64_t pixels = std::min(uint64_t(limit.width) * limit.height, MAX_PIXELS);
  return size_t(pixels * 5 + (uint64_t(1) << 20));
}

bool DeclaredSize(std::span<const uint8_t> head, uint64_t& width, uint64_t& height) {
  const PictureCodec* codec = CodecOf(head);
  int64_t w = 0, h = 0;
  // The sizes are signed because a header may store zero or a negative number; both are turned
  // down before the casts below could make them huge. The outputs are written only on success.
  if (!codec || !codec->headerSize(head, w, h) || w <= 0 || h <= 0) return false;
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
  // When the head yields no size, nothing is refused here: the bytes are passed on and the decoder
  // does its own check.
  if (status == files::ReadStatus::READ && DeclaredSize(bytes, width, height) &&
      !SizeAllowed(width, height, limit, error)) {
    // CodecOf cannot be null here, since DeclaredSize has just succeeded on the same bytes.
    error = std::string(CodecOf(bytes)->name) + ": " + error;
    bytes = {};
    return files::ReadStatus::TOO_LARGE;
  }
  // A head that fills its bytes may be followed by the rest of the file.
  if (status == files::ReadStatus::READ && bytes.size() == PICTURE_HEAD_BYTES)
    status = files::ReadPath(path, bytes, &why, most);
  // A refusal by header has already returned with its own message, so TOO_LARGE here means the
  // file's byte count.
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
  // Counts the picture itself as the first level: 5 x 3 goes to 2 x 1 and then 1 x 1, three
  // levels.
  uint32_t levels = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

namespace {

// HalveBox of a picture whose sides are both even: each pixel the rounded
// average of a 2 x 2 block, two channels at a time in 16-bit lanes (four
// bytes add up to 1020 at most, and the lanes never carry into each other).
void HalveEvenBox(const Image& source, Image& half) {
  constexpr uint32_t LANES = 0x00FF00FFu, ROUNDING = 0x00020002u;
  for (uint32_t y = 0; y < half.height; ++y) {
    const uint32_t* top = source.pixels.data() + size_t(2 * y) * source.width;
    const uint32_t* bottom = top + source.width;
    uint32_t* out = half.pixels.data() + size_t(y) * half.width;
    for (uint32_t x = 0; x < half.width; ++x) {
      const uint32_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
      // Adding 2 to each lane before the shift rounds to nearest: 1, 2, 2, 2 add up to 7, and 9 >>
      // 2 gives 2.
      const uint32_t even = (a & LANES) + (b & LANES) + (c & LANES) + (d & LANES) + ROUNDING;
      const uint32_t odd = ((a >> 8) & LANES) + ((b >> 8) & LANES) + ((c >> 8) & LANES) +
                           ((d >> 8) & LANES) + ROUNDING;
      // The mask drops the low bits that the shift moves from the upper lane into the space above
      // the lower one.
      out[x] = ((even >> 2) & LANES) | (((odd >> 2) & LANES) << 8);
    }
  }
}

}  // namespace

Image HalveBox(const Image& source) {
  Image half;
  half.width = source.width > 1 ? source.width / 2 : 1;
  half.height = source.height > 1 ? source.height / 2 : 1;
  half.hasAlpha = source.hasAlpha;
  half.pixels.resize(size_t(half.width) * half.height);
  // Both sides must be even for 2 x 2 blocks to cover the source exactly. The general loop below
  // would give the same values for such a picture.
  if (source.width % 2 == 0 && source.height % 2 == 0) {
    HalveEvenBox(source, half);
    return half;
  }
  for (uint32_t y = 0; y < half.height; ++y) {
    // The source rows and columns this pixel covers; an odd side lets the
    // last pixel take three source pixels, so none is dropped.
    const uint32_t y0 = y * source.height / half.height;
    // The end is rounded up and the start down, so neighbours may overlap: a height of 5 gives 2
    // rows, covering source rows 0 to 2 and 2 to 4.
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
      // Half the count is added to round to nearest: a sum of 9 over 6 pixels gives 12 / 6 = 2.
      for (int c = 0; c < 4; ++c) v |= ((sum[c] + n / 2) / n) << (8 * c);
      half.pixels[size_t(y) * half.width + x] = v;
    }
  }
  return half;
}

uint32_t MipChainLength(uint32_t width, uint32_t height, uint32_t levels) {
  const uint32_t full = FullMipLevelCount(width, height);
  return levels == 0 || levels > full ? full : levels;
}

std::vector<Image> BuildMipChain(const Image& base, uint32_t levels) {
  std::vector<Image> chain;
  chain.reserve(MipChainLength(base.width, base.height, levels));
  // The visitor's picture is replaced at the next level, so each one is copied into the chain.
  VisitMipChain(base, levels, [&chain](uint32_t, const Image& level) {
    chain.push_back(level);
    return true;
  });
  return chain;
}

void StoreArgbRows(const Image& image, uint8_t* bits, int32_t pitch) {
  for (uint32_t y = 0; y < image.height; ++y) {
    // The signed product lets a negative pitch step backwards through memory. Bytes of a row past
    // 4 * width are left untouched.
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
