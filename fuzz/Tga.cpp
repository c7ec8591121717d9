// The TGA decoder. A picture it gives is also written with the writer (32
// bits when it has alpha) and read back: the same picture.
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
      "TGA", platform::image::DecodeTga,
      [](const Image& image, std::vector<uint8_t>& out, std::string& error) {
        return platform::image::EncodeTga(image, image.hasAlpha, out, error);
      },
      std::span(data, size));
  if (!r) return 0;
  FUZZ_CHECK(fuzz::SamePicture(r->reread, r->decoded), "a %u x %u TGA reads back differently",
             r->decoded.width, r->decoded.height);
  return 0;
}
