#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "platform/image/Codecs.h"
#include "platform/image/Image.h"

using namespace platform::image;

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A bitmap with a 40-byte info header (or `headerSize` bytes, zero-padded),
// `extra` (palette or masks) after it and `rows` as stored in the file.
Bytes MakeBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
              const Bytes& extra, const Bytes& rows, uint32_t colorsUsed = 0,
              uint32_t headerSize = 40) {
  Bytes b = {'B', 'M'};
  const uint32_t offBits = 14 + headerSize + uint32_t(extra.size());
  Put32(b, offBits + uint32_t(rows.size()));
  Put32(b, 0);
  Put32(b, offBits);
  Put32(b, headerSize);
  Put32(b, uint32_t(width));
  Put32(b, uint32_t(height));
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, compression);
  Put32(b, uint32_t(rows.size()));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, colorsUsed);
  Put32(b, 0);
  b.resize(14 + headerSize, 0);
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

Bytes MakeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
              const Bytes& data, uint8_t idLength = 0) {
  Bytes b = {idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(b, width);
  Put16(b, height);
  b.push_back(depth);
  b.push_back(descriptor);
  b.insert(b.end(), idLength, 'x');
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A PNG chunk: length, type, data and the check value over type and data.
Bytes PngChunk(const char* type, const Bytes& data) {
  Bytes b;
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(data.size() >> shift));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  const uint32_t check = uint32_t(
      crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4), data.data(), uInt(data.size())));
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(check >> shift));
  return b;
}

// `text` deflated, as the compressed chunks hold it.
Bytes Deflated(const Bytes& text) {
  uLongf size = compressBound(uLong(text.size()));
  Bytes out(size);
  compress2(out.data(), &size, text.data(), uLong(text.size()), 9);
  out.resize(size);
  return out;
}

void ExpectPixels(const Image& img, uint32_t w, uint32_t h, const std::vector<uint32_t>& want,
                  const char* what) {
  ASSERT_EQ(img.width, w) << what;
  ASSERT_EQ(img.height, h) << what;
  ASSERT_EQ(img.pixels.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(img.pixels[i], want[i]) << what << ": pixel " << i % w << "," << i / w;
}

const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000;

}  // namespace

TEST(ImageDecode, ReadsEveryBitmapLayout) {
  // 3 x 2, top row R G B, bottom row W K (0x336699): rows padded to 4 bytes.
  const uint32_t C = 0xFF336699;
  const std::vector<uint32_t> want = {R, G, B, W, K, C};
  Bytes palette = {0,   0,   255, 0, 0, 255, 0, 0, 255,  0,    0,    0,
                   255, 255, 255, 0, 0, 0,   0, 0, 0x99, 0x66, 0x33, 0};
  Bytes rows8 = {3, 4, 5, 0, 0, 1, 2, 0};                               // bottom row first
  Bytes rows24 = {0,   0,   255, 0, 255, 0, 255,  0,    0,    0, 0, 0,  // top row first
                  255, 255, 255, 0, 0,   0, 0x99, 0x66, 0x33, 0, 0, 0};
  Bytes rows32 = {255, 255, 255, 7, 0, 0,   0, 7, 0x99, 0x66, 0x33, 7,  // bottom row first
                  0,   0,   255, 7, 0, 255, 0, 7, 255,  0,    0,    7};
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"8-bit bottom-up", MakeBmp(3, 2, 8, 0, palette, rows8, 6)},
      {"24-bit top-down", MakeBmp(3, -2, 24, 0, {}, rows24)},
      {"32-bit bottom-up, fourth byte ignored", MakeBmp(3, 2, 32, 0, {}, rows32)},
  };
  for (const Case& c : cases) {
    Image img;
    std::string error;
    ASSERT_TRUE(DecodeBmp(c.file, img, error)) << c.what << ": " << error;
    EXPECT_FALSE(img.hasAlpha) << c.what;
    ExpectPixels(img, 3, 2, want, c.what);
  }
}

// Found by the fuzzer: indices past a short palette read colour 0 with alpha 0.
TEST(ImageDecode, ReadsBitmapIndexPastItsPaletteAsOpaqueBlack) {
  const Bytes oneColour = {0x30, 0x20, 0x10, 0};
  const Bytes row = {0, 1, 200, 0};  // 3 pixels and one byte of padding
  Image img;
  std::string error;
  ASSERT_TRUE(DecodeBmp(MakeBmp(3, 1, 8, 0, oneColour, row, 1), img, error)) << error;
  EXPECT_FALSE(img.hasAlpha);
  ExpectPixels(img, 3, 1, {0xFF102030, K, K}, "indices past a palette of one colour");
}

TEST(ImageDecode, ReadsBitmapAlphaThroughBitMasks) {
  // Masks red, green, blue, alpha; 2 x 1.
  Bytes masks;
  for (uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(masks, m);
  Bytes rows = {0x10, 0x20, 0x30, 0x80, 1, 2, 3, 0};
  Image img;
  std::string error;
  ASSERT_TRUE(DecodeBmp(MakeBmp(2, 1, 32, 6, masks, rows), img, error)) << error;
  EXPECT_TRUE(img.hasAlpha);
  ExpectPixels(img, 2, 1, {0x80302010, 0x00030201}, "alpha bit masks");
}

TEST(ImageDecode, ReadsTargaInAllOriginsAndRunLengths) {
  // 2 x 2, top row R G, bottom row B W (alpha 0x40 on W in 32-bit files).
  Bytes bottomUp24 = {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
  Bytes topDown32 = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 0x40};
  Bytes rightToLeft24 = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  // From the top: a raw B, a run of two Wa crossing into the second row, a raw R.
  Bytes rle32 = {0x00, 255, 0, 0, 255, 0x81, 255, 255, 255, 0x40, 0x00, 0, 0, 255, 255};
  // From the bottom: two raw packets of two pixels (B W, then R G).
  Bytes rle24 = {0x01, 255, 0, 0, 255, 255, 255, 0x01, 0, 0, 255, 0, 255, 0};
  const uint32_t Wa = 0x40FFFFFF;
  struct Case {
    const char* what;
    Bytes file;
    std::vector<uint32_t> want;
    bool alpha;
  } cases[] = {
      {"24-bit from the bottom", MakeTga(2, 2, 2, 24, 0x00, bottomUp24), {R, G, B, W}, false},
      {"32-bit from the top", MakeTga(2, 2, 2, 32, 0x28, topDown32), {R, G, B, Wa}, true},
      {"24-bit right to left", MakeTga(2, 2, 2, 24, 0x10, rightToLeft24), {R, G, B, W}, false},
      {"32-bit without alpha bits", MakeTga(2, 2, 2, 32, 0x20, topDown32), {R, G, B, W}, false},
      {"run-length 24-bit after an image id",
       MakeTga(10, 2, 2, 24, 0x00, rle24, 3),
       {R, G, B, W},
       false},
      // Top-down: B Wa / Wa R.
      {"run-length 32-bit across rows", MakeTga(10, 2, 2, 32, 0x28, rle32), {B, Wa, Wa, R}, true},
  };
  for (const Case& c : cases) {
    Image img;
    std::string error;
    ASSERT_TRUE(Decode(c.file, img, error)) << c.what << ": " << error;
    EXPECT_EQ(img.hasAlpha, c.alpha) << c.what;
    ExpectPixels(img, 2, 2, c.want, c.what);
  }
}

TEST(ImageDecode, RoundTripsPngAndJpegThroughTheirLibraries) {
  Image src;
  src.width = 32;
  src.height = 16;
  src.hasAlpha = true;
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 32; ++x)
      src.pixels.push_back((y < 8 ? 0x80u : 0xFFu) << 24 | (x < 16 ? 0xFF0000u : 0x0000FFu));

  Bytes png;
  std::string error;
  ASSERT_TRUE(EncodePng(src, png, error)) << error;
  Image fromPng;
  ASSERT_TRUE(Decode(png, fromPng, error)) << error;
  EXPECT_TRUE(fromPng.hasAlpha);
  ExpectPixels(fromPng, 32, 16, src.pixels, "PNG");

  // JPEG is lossy and has no alpha: each 16 x 16 block (one block of the
  // halved colour planes) is one colour here, so away from the edge between
  // them, which smooth upsampling blurs, the colours stay within a few steps.
  Bytes jpeg;
  ASSERT_TRUE(EncodeJpeg(src, 100, jpeg, error)) << error;
  Image fromJpeg;
  ASSERT_TRUE(Decode(jpeg, fromJpeg, error)) << error;
  EXPECT_FALSE(fromJpeg.hasAlpha);
  ASSERT_EQ(fromJpeg.width, 32u);
  ASSERT_EQ(fromJpeg.height, 16u);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x : {0u, 4u, 11u, 21u, 28u, 31u}) {
      const uint32_t got = fromJpeg.At(x, y), want = src.At(x, y) | 0xFF000000u;
      EXPECT_EQ(got >> 24, 0xFFu);
      for (int c = 0; c < 3; ++c) {
        const int g = (got >> (8 * c)) & 0xFF, w = (want >> (8 * c)) & 0xFF;
        EXPECT_NEAR(g, w, 8) << "JPEG pixel " << x << "," << y << " channel " << c;
      }
    }
}

TEST(ImageDecode, WritersProduceWhatTheDecodersRead) {
  Image src;
  src.width = 5;  // odd, so bitmap rows need padding
  src.height = 3;
  src.hasAlpha = true;
  for (uint32_t i = 0; i < 15; ++i) src.pixels.push_back(0x11000000u * (i % 3) + i * 0x010203u);
  Image opaque = src;
  for (uint32_t& p : opaque.pixels) p |= 0xFF000000u;
  opaque.hasAlpha = false;

  Bytes bytes;
  Image got;
  std::string error;
  ASSERT_TRUE(EncodeBmp(src, bytes, error)) << error;
  ASSERT_TRUE(Decode(bytes, got, error)) << error;
  ExpectPixels(got, 5, 3, opaque.pixels, "24-bit BMP");

  ASSERT_TRUE(EncodeTga(src, true, bytes, error)) << error;
  ASSERT_TRUE(Decode(bytes, got, error)) << error;
  EXPECT_TRUE(got.hasAlpha);
  ExpectPixels(got, 5, 3, src.pixels, "32-bit TGA");

  IndexedImage indexed;
  indexed.width = 5;
  indexed.height = 3;
  for (uint32_t i = 0; i < 15; ++i) indexed.indices.push_back(uint8_t(i * 17));
  for (uint32_t k = 0; k < 256; ++k) indexed.palette[k] = 0xFF000000u | (255 - k) * 0x010101u;
  ASSERT_TRUE(EncodeBmp(indexed, bytes, error)) << error;
  ASSERT_EQ(bytes.size(), 14 + 40 + 1024 + 3 * 8u) << "8-bit bitmap layout";
  ASSERT_TRUE(Decode(bytes, got, error)) << error;
  for (uint32_t i = 0; i < 15; ++i)
    EXPECT_EQ(got.pixels[i], 0xFF000000u | (255 - i * 17) * 0x010101u) << "index " << i;
}

TEST(ImageDecode, RefusesHostileFilesWithAClearError) {
  Bytes good24 = MakeBmp(1, 1, 24, 0, {}, {1, 2, 3, 0});
  auto withField = [](Bytes b, size_t at, uint32_t v) {
    Set32(b, at, v);
    return b;
  };
  Bytes pngBytes;
  std::string error;
  Image tiny;
  tiny.width = tiny.height = 1;
  tiny.pixels = {R};
  ASSERT_TRUE(EncodePng(tiny, pngBytes, error));
  Bytes jpegBytes;
  Image block;
  block.width = block.height = 16;
  block.pixels.assign(256, G);
  ASSERT_TRUE(EncodeJpeg(block, 90, jpegBytes, error));
  // The frame header's height and width fields, made huge.
  Bytes hugeJpeg = jpegBytes;
  for (size_t i = 2; i + 8 < hugeJpeg.size(); ++i)
    if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
      hugeJpeg[i + 5] = hugeJpeg[i + 7] = 0x7F;
      hugeJpeg[i + 6] = hugeJpeg[i + 8] = 0xF0;
      break;
    }

  // The scan header and then the end marker: a scan without its data.
  Bytes emptyScan;
  for (size_t i = 2; i + 3 < jpegBytes.size(); ++i)
    if (jpegBytes[i] == 0xFF && jpegBytes[i + 1] == 0xDA) {
      const size_t headerEnd = i + 2 + (size_t(jpegBytes[i + 2]) << 8 | jpegBytes[i + 3]);
      emptyScan.assign(jpegBytes.begin(), jpegBytes.begin() + headerEnd);
      emptyScan.insert(emptyScan.end(), {0xFF, 0xD9});
      break;
    }
  ASSERT_FALSE(emptyScan.empty()) << "the JPEG has no scan";
  // The signature and the header chunk of a real file, then an ancillary
  // chunk that declares 2 GiB and holds nothing: 41 bytes in all.
  auto hugeChunk = [&](const char* type) {
    Bytes b(41);
    std::copy_n(pngBytes.begin(), 33, b.begin());
    const uint8_t length[4] = {0x7F, 0xFF, 0xFF, 0xFF};
    std::copy_n(length, 4, b.begin() + 33);
    std::copy_n(type, 4, b.begin() + 37);
    return b;
  };

  // One pixel, filter byte and three bytes, and 4 MiB of zeros more in its
  // image data: 4 KiB in the file.
  Bytes pixelAndZeros{0, 1, 2, 3};
  pixelAndZeros.resize(4 << 20);
  const Bytes idatHeader(pngBytes.begin(), pngBytes.begin() + 8 + 12 + 13);
  Bytes packedData = idatHeader;
  for (const Bytes& chunk : {PngChunk("IDAT", Deflated(pixelAndZeros)), PngChunk("IEND", {})})
    packedData.insert(packedData.end(), chunk.begin(), chunk.end());

  Bytes idPastEnd = MakeTga(2, 1, 1, 24, 0, {});
  idPastEnd[0] = 200;

  struct Case {
    const char* what;
    Bytes file;
    const char* errorPart;
  } cases[] = {
      {"empty file", {}, "not a picture"},
      {"bitmap cut in its header", Bytes(good24.begin(), good24.begin() + 20), "BMP:"},
      {"bitmap pixel data cut", Bytes(good24.begin(), good24.end() - 2), "past the end"},
      {"bitmap data offset past the end", withField(good24, 10, 0x7FFFFFF0), "past the end"},
      {"bitmap data offset inside the headers", withField(good24, 10, 20), "inside the headers"},
      {"bitmap of huge size", withField(withField(good24, 18, 100000), 22, 100000), "larger"},
      {"bitmap of 2^31 rows", withField(good24, 22, 0x80000000u), "larger"},
      {"bitmap of negative width", withField(good24, 18, 0xFFFFFFFFu), "bad size"},
      {"bitmap with 16 bits", MakeBmp(1, 1, 16, 0, {}, {0, 0, 0, 0}), "16 bits"},
      {"bitmap run-length encoded", MakeBmp(1, 1, 8, 1, Bytes(1024), {0, 0}), "compression 1"},
      {"bitmap palette of 1000 colours", MakeBmp(1, 1, 8, 0, Bytes(64), {0, 0, 0, 0}, 1000),
       "palette"},
      {"bitmap palette past the end", MakeBmp(1, 1, 8, 0, Bytes(8), {0, 0, 0, 0}, 250), "palette"},
      {"bitmap with an unknown header size", MakeBmp(1, 1, 24, 0, {}, {0, 0, 0, 0}, 0, 30),
       "header size"},
      {"targa cut in its header", Bytes{0, 0, 2, 0, 0}, "TGA:"},
      {"targa pixels cut", MakeTga(2, 4, 4, 24, 0, Bytes(40)), "past the end"},
      {"targa id past the end", idPastEnd, "past the end"},
      {"targa of width 0", MakeTga(2, 0, 4, 24, 0, Bytes(100)), "bad size"},
      {"targa of 16 bits", MakeTga(2, 1, 1, 16, 0, Bytes(2)), "16 bits"},
      {"targa run-length huge with few bytes", MakeTga(10, 65535, 65535, 32, 0, Bytes(50, 0xFF)),
       "larger than a picture may be"},
      {"targa run-length too short to fill", MakeTga(10, 4000, 4000, 24, 0, Bytes(100, 0xFF)),
       "too short"},
      {"targa raw packet cut", MakeTga(10, 4, 1, 24, 0, {0x03, 1, 2, 3}), "cut short"},
      {"png cut in half", Bytes(pngBytes.begin(), pngBytes.begin() + pngBytes.size() / 2), "PNG:"},
      {"png sPLT chunk of 2 GiB", hugeChunk("sPLT"), "more than the file holds"},
      {"png tEXt chunk of 2 GiB", hugeChunk("tEXt"), "more than the file holds"},
      {"png zTXt chunk of 2 GiB", hugeChunk("zTXt"), "more than the file holds"},
      {"png iTXt chunk of 2 GiB", hugeChunk("iTXt"), "more than the file holds"},
      {"png cut inside a chunk header", Bytes(pngBytes.begin(), pngBytes.begin() + 37), "PNG:"},
      {"png whose image data holds far more than its pixel", packedData,
       "the image data inflates to more than its 1 x 1 pixels hold"},
      {"jpeg cut in half", Bytes(jpegBytes.begin(), jpegBytes.begin() + jpegBytes.size() / 2),
       "JPEG:"},
      {"jpeg of huge size", hugeJpeg, "larger than a picture may be"},
      {"jpeg scan without data", emptyScan, "premature end of data segment"},
      {"jpeg with garbage after its start", Bytes{0xFF, 0xD8, 0xFF, 0x01, 0x02, 0x03}, "JPEG:"},
  };
  for (const Case& c : cases) {
    Image img;
    std::string why;
    EXPECT_FALSE(Decode(c.file, img, why)) << c.what << " was accepted";
    EXPECT_NE(why.find(c.errorPart), std::string::npos)
        << c.what << ": error \"" << why << "\" does not mention \"" << c.errorPart << "\"";
    EXPECT_TRUE(img.pixels.empty()) << c.what;
  }
}

TEST(ImageDecode, ReadsThePixelsOfAPngPackedWithCompressedChunks) {
  Image tiny;
  tiny.width = 2;
  tiny.height = 1;
  tiny.pixels = {0xFF102030u, 0xFF405060u};
  Bytes plain;
  std::string error;
  ASSERT_TRUE(EncodePng(tiny, plain, error)) << error;
  // Compressed text and profiles that inflate to a megabyte of zeros each,
  // one whose data is not deflate at all, and a plain text chunk, which stays.
  const Bytes zeros = Deflated(Bytes(1 << 20, 0));
  auto with = [](Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Bytes chunks[] = {
      PngChunk("zTXt", with({'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0}, zeros)),
      PngChunk("iTXt", with({'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 1, 0, 0, 0}, zeros)),
      PngChunk("iCCP", with({'i', 'c', 'c', 0, 0}, zeros)),
      PngChunk("zTXt", {'B', 'a', 'd', 0, 0, 0x78, 0x9C, 0xFF, 0xFF, 0xFF}),
      PngChunk("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'a'}),
  };
  // After the header chunk, where ancillary chunks go, each kind many times.
  const size_t afterHeader = 8 + 12 + 13;
  Bytes packed(plain.begin(), plain.begin() + afterHeader);
  for (int i = 0; i < 40; ++i)
    for (const Bytes& chunk : chunks) packed.insert(packed.end(), chunk.begin(), chunk.end());
  packed.insert(packed.end(), plain.begin() + afterHeader, plain.end());

  Image got;
  ASSERT_TRUE(Decode(packed, got, error)) << error;
  ExpectPixels(got, 2, 1, tiny.pixels, "PNG with compressed chunks");
}

// Each format's file of a picture `width` wide and one high.
std::vector<Bytes> EveryFormatOfARow(uint32_t width) {
  Image row;
  row.width = width;
  row.height = 1;
  row.pixels.assign(width, 0xFF336699u);
  std::vector<Bytes> files(4);
  std::string error;
  EXPECT_TRUE(EncodeBmp(row, files[0], error) && EncodeTga(row, false, files[1], error) &&
              EncodeJpeg(row, 80, files[2], error) && EncodePng(row, files[3], error))
      << error;
  return files;
}

TEST(ImageDecode, RefusesAPictureLargerThanTheLimitBeforeDecodingIt) {
  const SizeLimit limit{2048, 1024, "the largest texture"};
  const char* const formats[] = {"BMP", "TGA", "JPEG", "PNG"};
  const std::vector<Bytes> fits = EveryFormatOfARow(2048);
  const std::vector<Bytes> wide = EveryFormatOfARow(2049);
  for (size_t f = 0; f < 4; ++f) {
    Image img;
    std::string why;
    EXPECT_TRUE(Decode(fits[f], img, why, limit)) << formats[f] << ": " << why;
    EXPECT_EQ(img.width, 2048u) << formats[f];
    EXPECT_FALSE(Decode(wide[f], img, why, limit)) << formats[f] << " 2049 wide was decoded";
    EXPECT_NE(why.find("size 2049 x 1 is larger than the largest texture (2048 x 1024)"),
              std::string::npos)
        << formats[f] << ": " << why;
    EXPECT_TRUE(img.pixels.empty());
    // Cut short, the pixels could not be decoded: the header alone refuses
    // it. (A PNG cut short fails its chunk check first.)
    if (f == 3) continue;
    const Bytes cut(wide[f].begin(), wide[f].end() - 4);
    EXPECT_FALSE(Decode(cut, img, why, limit));
    EXPECT_NE(why.find("larger than the largest texture"), std::string::npos)
        << formats[f] << " cut short: " << why;
  }
}

// A JPEG with an application segment of `size` bytes of its own before the
// rest: its frame header then lies that far on.
Bytes WithMetadata(const Bytes& jpeg, uint16_t size) {
  Bytes b(jpeg.begin(), jpeg.begin() + 2);
  b.insert(b.end(), {0xFF, 0xE1, uint8_t((size + 2) >> 8), uint8_t(size + 2)});
  b.insert(b.end(), size, 'm');
  b.insert(b.end(), jpeg.begin() + 2, jpeg.end());
  return b;
}

TEST(PictureHeader, TheDeclaredSizeIsReadFromTheFirstBytesOfEveryFormat) {
  const std::vector<Bytes> rows = EveryFormatOfARow(300);
  Bytes core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0};
  Put16(core, 640);
  Put16(core, 480);
  struct Case {
    const char* what;
    Bytes head;
    bool known;
    uint64_t width, height;
  };
  const Case cases[] = {
      {"BMP", rows[0], true, 300, 1},
      {"TGA", rows[1], true, 300, 1},
      {"JPEG", rows[2], true, 300, 1},
      {"PNG", rows[3], true, 300, 1},
      {"BMP with rows from the top", MakeBmp(7, -5, 24, 0, {}, {}), true, 7, 5},
      {"BMP with the old core header", core, true, 640, 480},
      {"BMP of no width", MakeBmp(0, 5, 24, 0, {}, {}), false, 0, 0},
      {"BMP header cut short", Bytes(rows[0].begin(), rows[0].begin() + 20), false, 0, 0},
      {"JPEG after metadata", WithMetadata(rows[2], 60000), true, 300, 1},
      {"JPEG whose frame header is not in the head", Bytes(rows[2].begin(), rows[2].begin() + 100),
       false, 0, 0},
      {"PNG without IHDR first", Bytes(rows[3].begin(), rows[3].begin() + 12), false, 0, 0},
      {"not a picture", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false, 0, 0},
  };
  for (const Case& c : cases) {
    uint64_t width = 0, height = 0;
    EXPECT_EQ(DeclaredSize(c.head, width, height), c.known) << c.what;
    if (!c.known) continue;
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_EQ(height, c.height) << c.what;
  }
  EXPECT_EQ(MaxPictureFileSize({2048, 2048, "a texture"}), 2048u * 2048 * 5 + (1u << 20));
  EXPECT_EQ(MaxPictureFileSize({}), size_t(MAX_PIXELS) * 5 + (1u << 20));
}

TEST(ImageDecode, SurvivesEveryTruncationAndHeaderChangeOfValidFiles) {
  Image src;
  src.width = 9;
  src.height = 9;
  src.hasAlpha = true;
  for (uint32_t i = 0; i < 81; ++i) src.pixels.push_back(i * 0x03050709u);
  std::vector<Bytes> files(4);
  std::string error;
  ASSERT_TRUE(EncodeBmp(src, files[0], error));
  ASSERT_TRUE(EncodeTga(src, true, files[1], error));
  ASSERT_TRUE(EncodePng(src, files[2], error));
  ASSERT_TRUE(EncodeJpeg(src, 75, files[3], error));
  auto check = [](std::span<const uint8_t> bytes, const char* what, size_t at) {
    Image img;
    std::string why;
    if (!Decode(bytes, img, why))
      EXPECT_FALSE(why.empty()) << what << " at " << at << " failed without a reason";
    else
      EXPECT_EQ(img.pixels.size(), size_t(img.width) * img.height) << what << " at " << at;
  };
  for (const Bytes& f : files) {
    for (size_t n = 0; n < f.size(); ++n) check(std::span(f.data(), n), "a cut", n);
    // Every byte of the headers set to 0xFF and to 0x80 in turn.
    for (size_t i = 0; i < std::min<size_t>(f.size(), 64); ++i)
      for (uint8_t v : {uint8_t(0xFF), uint8_t(0x80)}) {
        Bytes bad = f;
        bad[i] = v;
        check(bad, "a changed byte", i);
      }
  }
}

TEST(MipChain, HalvesToOnePixelWithBoxAverages) {
  EXPECT_EQ(FullMipLevelCount(256, 64), 9u);
  EXPECT_EQ(FullMipLevelCount(1, 1), 1u);
  EXPECT_EQ(FullMipLevelCount(5, 3), 3u);

  Image base;
  base.width = 4;
  base.height = 2;
  base.pixels = {0xFF000000, 0xFF000004, 0x00080000, 0x00000800,
                 0xFF000008, 0xFF00000C, 0x00000000, 0x00000000};
  std::vector<Image> chain = BuildMipChain(base, 0);
  ASSERT_EQ(chain.size(), 3u);
  ExpectPixels(chain[1], 2, 1, {0xFF000006, 0x00020200}, "level 1");
  // (0xFF + 0) / 2 rounds to 0x80; blue (6 + 0) / 2 = 3; red and green 1.
  ExpectPixels(chain[2], 1, 1, {0x80010103}, "level 2");
  EXPECT_EQ(BuildMipChain(base, 2).size(), 2u);
  EXPECT_EQ(BuildMipChain(base, 99).size(), 3u) << "more levels than the chain has";

  // An odd side keeps every source pixel: 3 x 3 -> 1 x 1 averages all nine.
  Image odd;
  odd.width = odd.height = 3;
  odd.pixels.assign(9, 0);
  odd.pixels[8] = 0x00000090;
  ExpectPixels(HalveBox(odd), 1, 1, {0x00000010}, "3 x 3");
}

TEST(MipChain, EvenSidesAverageEachChannelOfTheirBlocksWithoutCarries) {
  // Full bytes next to empty ones and values all over: a carry between
  // channels or a rounding off by one shows.
  Image base;
  base.width = 16;
  base.height = 6;
  uint32_t state = 12345;
  for (size_t i = 0; i < size_t(base.width) * base.height; ++i) {
    state = state * 1103515245u + 12345u;
    base.pixels.push_back(i % 5 == 0 ? 0xFFFFFFFFu : i % 7 == 0 ? 0xFF00FF00u : state);
  }
  const Image half = HalveBox(base);
  ASSERT_EQ(half.width, 8u);
  ASSERT_EQ(half.height, 3u);
  for (uint32_t y = 0; y < half.height; ++y)
    for (uint32_t x = 0; x < half.width; ++x) {
      uint32_t want = 0;
      for (int c = 0; c < 4; ++c) {
        uint32_t sum = 2;
        for (uint32_t k = 0; k < 4; ++k)
          sum += (base.At(2 * x + k % 2, 2 * y + k / 2) >> (8 * c)) & 0xFF;
        want |= (sum / 4) << (8 * c);
      }
      EXPECT_EQ(half.At(x, y), want) << "pixel " << x << ", " << y;
    }
}

TEST(MipChain, StoresTexelsAsBlueGreenRedAlphaBytes) {
  Image img;
  img.width = 2;
  img.height = 2;
  img.pixels = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
  std::vector<uint8_t> bits(2 * 12, 0xEE);  // pitch 12: 4 bytes of padding per row
  StoreArgbRows(img, bits.data(), 12);
  const std::vector<uint8_t> want = {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55,
                                     0xEE, 0xEE, 0xEE, 0xEE, 0xCC, 0xBB, 0xAA, 0x99,
                                     0x00, 0xFF, 0xEE, 0xDD, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(bits, want);
}
