// The JPEG decoder. A picture it gives is also written with the writer and
// read back: JPEG loses detail, so only the size is compared.
// Inputs as large as the file of a 2048 x 2048 texture may be.
// MaxLen: 22020096
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/image/Codecs.h"

using platform::image::Image;

namespace {

constexpr uint8_t SOS = 0xDA;
constexpr size_t PLACES = 8;
constexpr size_t MARKER_KINDS = 64;  // 0xC0 .. 0xFE, and any other marker

// Whether a marker stands alone, without a length and a segment.
bool StandsAlone(uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);
}

// libjpeg is built without coverage, so the fuzzer cannot tell one marker
// from another: each marker at each of the first places, with whether its
// segment fits the bytes left (and for a scan, whether coded data follows
// it), is marked as a feature of its own.
void MarkMarkers(std::span<const uint8_t> bytes) {
  size_t at = 2;
  for (size_t place = 0; place < PLACES; ++place) {
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;  // fill bytes
    if (at >= bytes.size()) return;
    const uint8_t marker = bytes[at++];
    const size_t kind = marker >= 0xC0 && marker < 0xFF ? marker - 0xC0 : MARKER_KINDS - 1;
    size_t segment = 0;
    bool fits = true;
    if (!StandsAlone(marker)) {
      fits = at + 2 <= bytes.size();
      if (fits) segment = size_t(bytes[at]) << 8 | bytes[at + 1];
      fits = fits && segment >= 2 && segment <= bytes.size() - at;
    }
    fuzz::MarkFeature((place * MARKER_KINDS + kind) * 2 + (fits ? 0 : 1));
    if (!fits) return;
    at += segment;
    if (marker == SOS) {
      // Coded data runs to the next marker other than a restart.
      const size_t start = at;
      while (at + 1 < bytes.size() && !(bytes[at] == 0xFF && bytes[at + 1] != 0 &&
                                        (bytes[at + 1] < 0xD0 || bytes[at + 1] > 0xD7)))
        ++at;
      fuzz::MarkFeature(PLACES * MARKER_KINDS * 2 + place * 2 + (at > start ? 0 : 1));
    }
    if (at >= bytes.size() || bytes[at] != 0xFF) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MarkMarkers(std::span(data, size));
  const auto r = fuzz::DecodeAndRewrite(
      "JPEG", platform::image::DecodeJpeg,
      [](const Image& image, std::vector<uint8_t>& out, std::string& error) {
        return platform::image::EncodeJpeg(image, 75, out, error);
      },
      std::span(data, size));
  if (!r) return 0;
  FUZZ_CHECK(!r->decoded.hasAlpha, "a JPEG picture has alpha");
  FUZZ_CHECK(r->reread.width == r->decoded.width && r->reread.height == r->decoded.height,
             "a %u x %u JPEG reads back as %u x %u", r->decoded.width, r->decoded.height,
             r->reread.width, r->reread.height);
  return 0;
}
