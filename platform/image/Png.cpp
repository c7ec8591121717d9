// PNG through libpng's simplified interface, which reports errors through
// its control structure rather than by jumping.
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/image/ByteReader.h"
#include "platform/image/Codecs.h"

namespace platform::image {

namespace {

// The chunks libpng inflates beside the image: compressed text and the
// colour profile. No picture here uses them, and a file of a few megabytes
// can hold a thousand that inflate to gigabytes while its pixels are one, so
// they are left out before libpng sees the file.
bool InflatedBeside(const uint8_t* type) {
  return std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 ||
         std::memcmp(type, "iCCP", 4) == 0;
}

// The file as libpng is to see it: its chunks up to IEND, less those it would
// inflate beside the image, in `kept` when any are left out (else `kept` stays
// empty and the file is used as it stands). libpng also allocates and clears
// the whole length an ancillary chunk declares (up to 2 GiB) before it finds
// the bytes missing, and its own chunk limit only warns, so every chunk
// header is checked against the bytes that remain.
bool ChunksToRead(std::span<const uint8_t> bytes, std::vector<uint8_t>& kept, std::string& error) {
  constexpr size_t SIGNATURE_SIZE = 8;
  constexpr size_t FRAME_SIZE = 12;  // length, type and check value around the data
  const ByteReader file(bytes);
  if (!file.Has(0, SIGNATURE_SIZE) || png_sig_cmp(bytes.data(), 0, SIGNATURE_SIZE) != 0) {
    error = "PNG: not a PNG file";
    return false;
  }
  // The first chunk from `copied` on not yet copied into `kept`.
  uint64_t copied = 0;
  uint64_t pos = SIGNATURE_SIZE;
  while (pos < bytes.size()) {
    const uint8_t* header = file.At(pos, 8);
    if (!header) {
      error = "PNG: the file ends inside a chunk header";
      return false;
    }
    const uint32_t length = BigEndian32(header);
    if (!file.Has(pos, FRAME_SIZE + uint64_t{length})) {
      error = "PNG: chunk \"" + std::string(reinterpret_cast<const char*>(header + 4), 4) +
              "\" declares " + std::to_string(length) + " bytes, more than the file holds";
      return false;
    }
    const uint64_t next = pos + FRAME_SIZE + length;
    if (InflatedBeside(header + 4)) {
      kept.insert(kept.end(), bytes.begin() + copied, bytes.begin() + pos);
      copied = next;
    }
    pos = next;
    if (std::memcmp(header + 4, "IEND", 4) == 0) break;
  }
  if (copied != 0) kept.insert(kept.end(), bytes.begin() + copied, bytes.begin() + pos);
  return true;
}

// The bytes the image data of a file that has passed ChunksToRead inflates
// to: each row, of each pass when interlaced, and its filter byte. 0 for a
// header libpng refuses itself.
uint64_t RawImageBytes(std::span<const uint8_t> bytes) {
  const uint8_t* header = ByteReader(bytes).At(8, 8 + 13);
  if (!header || std::memcmp(header + 4, "IHDR", 4) != 0) return 0;
  const uint64_t width = BigEndian32(header + 8), height = BigEndian32(header + 12);
  const uint8_t depth = header[16], colour = header[17], interlace = header[20];
  const uint64_t channels = colour == 0 || colour == 3 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : 4;
  if ((colour != 0 && colour != 2 && colour != 3 && colour != 4 && colour != 6) ||
      (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
    return 0;
  auto rows = [&](uint64_t w, uint64_t h) {
    return w == 0 || h == 0 ? 0 : h * (1 + (w * channels * depth + 7) / 8);
  };
  if (interlace == 0) return rows(width, height);
  // Adam7: each pass's first column and row and its steps.
  constexpr uint8_t PASSES[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t total = 0;
  for (const auto& [x, y, dx, dy] : PASSES)
    total += rows(width > x ? (width - x + dx - 1) / dx : 0,
                  height > y ? (height - y + dy - 1) / dy : 0);
  return total;
}

// libpng inflates the whole of the image data, however much more it holds
// than the rows need, and deflate packs a thousand bytes into one: a file of
// one pixel and 20 MB of data would cost it a minute. So the data is inflated
// here first, into nothing, and a file whose data holds more than twice what
// its rows need (and a little over) is refused. Broken data is left for
// libpng to report.
bool ImageDataFits(std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                   std::string& error) {
  const uint64_t raw = RawImageBytes(bytes);
  if (raw == 0) return true;
  const uint64_t most = 2 * raw + 65536;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return true;
  struct End {
    z_stream& stream;
    ~End() { inflateEnd(&stream); }
  } end{stream};
  uint8_t scratch[65536];
  uint64_t made = 0;
  for (uint64_t pos = 8; pos + 12 <= bytes.size();) {
    const uint32_t length = BigEndian32(&bytes[pos]);
    const uint8_t* type = &bytes[pos + 4];
    if (std::memcmp(type, "IEND", 4) == 0) break;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      stream.next_in = const_cast<Bytef*>(type + 4);
      stream.avail_in = length;
      do {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        const int status = inflate(&stream, Z_NO_FLUSH);
        made += sizeof scratch - stream.avail_out;
        if (made > most) {
          error = "PNG: the image data inflates to more than its " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels hold";
          return false;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) return true;
      } while (stream.avail_in > 0 || stream.avail_out == 0);
    }
    pos += 12 + uint64_t{length};
  }
  return true;
}

}  // namespace

bool IsPng(std::span<const uint8_t> head) {
  return StartsWith(head, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
}

// IHDR comes first, right after the signature.
bool PngHeaderSize(std::span<const uint8_t> head, int64_t& width, int64_t& height) {
  const ByteReader r(head);
  const uint8_t* chunk = r.At(8, 16);
  if (!chunk || std::memcmp(chunk + 4, "IHDR", 4) != 0) return false;
  width = BigEndian32(chunk + 8);
  height = BigEndian32(chunk + 12);
  return true;
}

bool DecodePng(std::span<const uint8_t> bytes, Image& out, std::string& error,
               const SizeLimit& limit) {
  out = Image{};
  std::vector<uint8_t> kept;
  if (!ChunksToRead(bytes, kept, error)) return false;
  if (!kept.empty()) bytes = kept;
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
  if (!ImageDataFits(bytes, png.width, png.height, error)) {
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
