// The TGA decoder. A picture it gives is also written with the writer (32
// bits when it has alpha) and read back: the same picture.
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
  const bool ok = platform::image::DecodeTga(std::span(data, size), image, error);
  fuzz::CheckDecoded("DecodeTga", ok, image, error);
  if (!ok || uint64_t(image.width) * image.height > fuzz::ROUND_TRIP_PIXELS) return 0;

  std::vector<uint8_t> file;
  FUZZ_CHECK(platform::image::EncodeTga(image, image.hasAlpha, file, error),
             "EncodeTga refused: %s", error.c_str());
  Image back;
  FUZZ_CHECK(platform::image::DecodeTga(file, back, error), "a written TGA does not decode: %s",
             error.c_str());
  FUZZ_CHECK(fuzz::SamePicture(back, image), "a %u x %u TGA reads back differently", image.width,
             image.height);
  return 0;
}
