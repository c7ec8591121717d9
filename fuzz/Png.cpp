// The PNG decoder. A picture it gives is also written with the writer and
// read back: the same picture, since PNG loses nothing.
// Inputs as large as the file of a 2048 x 2048 texture may be.
// MaxLen: 22020096
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/image/Codecs.h"

using platform::image::Image;

namespace {

constexpr char KNOWN_CHUNKS[][5] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "cHRM", "gAMA",
                                    "iCCP", "sBIT", "sRGB", "cICP", "tEXt", "zTXt", "iTXt",
                                    "bKGD", "hIST", "pHYs", "sPLT", "eXIf", "tIME", "oFFs",
                                    "pCAL", "sCAL", "acTL", "fcTL", "fdAT"};
constexpr size_t KIND_COUNT = std::size(KNOWN_CHUNKS) + 1;

// libpng is built without coverage, so the fuzzer cannot tell one chunk from
// another: each kind of chunk at each of the first places, and whether its
// declared length fits the bytes left, is marked as a feature of its own.
void MarkChunks(std::span<const uint8_t> bytes) {
  size_t at = 8;
  for (size_t place = 0; place < 8 && bytes.size() >= 12 && at <= bytes.size() - 12; ++place) {
    const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                            uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    size_t kind = KIND_COUNT - 1;
    for (size_t k = 0; k + 1 < KIND_COUNT; ++k)
      if (std::memcmp(&bytes[at + 4], KNOWN_CHUNKS[k], 4) == 0) kind = k;
    const size_t left = bytes.size() - at - 12;
    const size_t fit = length <= left ? 0 : length <= (1u << 20) ? 1 : 2;
    fuzz::MarkFeature((place * KIND_COUNT + kind) * 3 + fit);
    if (fit != 0) return;
    at += 12 + size_t(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MarkChunks(std::span(data, size));
  const auto r = fuzz::DecodeAndRewrite("PNG", platform::image::DecodePng,
                                        platform::image::EncodePng, std::span(data, size));
  if (!r) return 0;
  FUZZ_CHECK(fuzz::SamePicture(r->reread, r->decoded), "a %u x %u PNG reads back differently",
             r->decoded.width, r->decoded.height);
  return 0;
}
