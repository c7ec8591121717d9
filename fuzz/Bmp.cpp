// The BMP decoder. A picture it gives is also written with the 24-bit writer
// and read back: the same pixels with alpha 255.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/image/Codecs.h"

using platform::image::Image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Image image = fuzz::Filled();
  std::string error;
  const bool ok = platform::image::DecodeBmp(std::span(data, size), image, error);
  fuzz::CheckDecoded("DecodeBmp", ok, image, error);
  if (!ok || uint64_t(image.width) * image.height > fuzz::ROUND_TRIP_PIXELS) return 0;

  std::vector<uint8_t> file;
  FUZZ_CHECK(platform::image::EncodeBmp(image, file, error), "EncodeBmp refused: %s",
             error.c_str());
  Image back;
  FUZZ_CHECK(platform::image::DecodeBmp(file, back, error), "a written BMP does not decode: %s",
             error.c_str());
  Image opaque = image;
  opaque.hasAlpha = false;
  for (uint32_t& p : opaque.pixels) p |= 0xFF000000u;
  FUZZ_CHECK(fuzz::SamePicture(back, opaque), "a %u x %u BMP reads back differently", image.width,
             image.height);
  return 0;
}
