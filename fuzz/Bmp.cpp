// The BMP decoder. A picture it gives is also written with the 24-bit writer
// and read back: the same pixels with alpha 255.
// Inputs as large as the file of a 2048 x 2048 texture may be.
// MaxLen: 22020096
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/image/Codecs.h"

using platform::image::Image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto r = fuzz::DecodeAndRewrite(
      "BMP", platform::image::DecodeBmp,
      [](const Image& image, std::vector<uint8_t>& out, std::string& error) {
        return platform::image::EncodeBmp(image, out, error);
      },
      std::span(data, size));
  if (!r) return 0;
  Image opaque = r->decoded;
  opaque.hasAlpha = false;
  for (uint32_t& p : opaque.pixels) p |= 0xFF000000u;
  FUZZ_CHECK(fuzz::SamePicture(r->reread, opaque), "a %u x %u BMP reads back differently",
             opaque.width, opaque.height);
  return 0;
}
