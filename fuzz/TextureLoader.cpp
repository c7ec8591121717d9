// The picture loader as textures use it: a file of any of the four formats
// decoded within the device's largest texture, its mip chain built and each
// level stored in the 32-bit texel layout. A limit one pixel below the
// picture refuses it, before decoding, and one at its size takes it; the size
// its header declares, read from its first bytes, is the size decoded. The
// texture itself needs a device and is left to the render tests.
// Seeds: Bmp Tga Jpeg Png
// MaxLen: 22020096
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/image/Image.h"

using platform::image::Image;

namespace {

// The largest texture of the game's device.
constexpr uint32_t DEVICE_TEXTURE_SIDE = 2048;

// The lowest and highest value of each of the four channels.
struct ChannelRange {
  std::array<uint32_t, 4> low{255, 255, 255, 255};
  std::array<uint32_t, 4> high{0, 0, 0, 0};

  explicit ChannelRange(const Image& image) {
    for (uint32_t p : image.pixels)
      for (int c = 0; c < 4; ++c) {
        const uint32_t v = (p >> (8 * c)) & 0xFF;
        low[c] = std::min(low[c], v);
        high[c] = std::max(high[c], v);
      }
  }
  bool Within(const ChannelRange& outer) const {
    for (int c = 0; c < 4; ++c)
      if (low[c] < outer.low[c] || high[c] > outer.high[c]) return false;
    return true;
  }
};

void CheckLevel(const Image& level, const Image& above, size_t index) {
  const uint32_t width = std::max(above.width / 2, 1u);
  const uint32_t height = std::max(above.height / 2, 1u);
  FUZZ_CHECK(level.width == width && level.height == height && level.hasAlpha == above.hasAlpha,
             "level %zu is %u x %u below a %u x %u one", index, level.width, level.height,
             above.width, above.height);
  FUZZ_CHECK(level.pixels.size() == size_t(width) * height, "level %zu holds %zu pixels", index,
             level.pixels.size());
  // Each pixel is an average of pixels above it, so no channel leaves their range.
  FUZZ_CHECK(ChannelRange(level).Within(ChannelRange(above)),
             "level %zu has a channel outside the range of the level above", index);
}

// The texel bytes of a level, blue, green, red, alpha, in a buffer of exactly
// the level's size.
void CheckStored(const Image& level, size_t index) {
  const int32_t pitch = int32_t(level.width) * 4;
  std::vector<uint8_t> bits(size_t(pitch) * level.height);
  platform::image::StoreArgbRows(level, bits.data(), pitch);
  const size_t last = level.pixels.size() - 1;
  for (size_t i : {size_t(0), last}) {
    const uint32_t p = level.pixels[i];
    const uint8_t* t = &bits[4 * i];
    FUZZ_CHECK(t[0] == uint8_t(p) && t[1] == uint8_t(p >> 8) && t[2] == uint8_t(p >> 16) &&
                   t[3] == uint8_t(p >> 24),
               "texel %zu of level %zu is not stored as blue, green, red, alpha", i, index);
  }
}

// A picture's size decides alone whether a limit takes it.
void CheckLimits(std::span<const uint8_t> bytes, const Image& image) {
  const platform::image::SizeLimit exact{image.width, image.height, "the picture"};
  Image again;
  std::string error;
  FUZZ_CHECK(platform::image::Decode(bytes, again, error, exact) && fuzz::SamePicture(again, image),
             "a limit of the picture's own size %u x %u changed it: %s", image.width, image.height,
             error.c_str());
  for (const platform::image::SizeLimit& below :
       {platform::image::SizeLimit{image.width - 1, image.height, "one column less"},
        platform::image::SizeLimit{image.width, image.height - 1, "one row less"}}) {
    FUZZ_CHECK(!platform::image::Decode(bytes, again, error, below) &&
                   error.find(std::string("larger than ") + below.what) != std::string::npos,
               "a %u x %u picture passed a limit of %u x %u: %s", image.width, image.height,
               below.width, below.height, error.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Image image = fuzz::Filled();
  std::string error;
  const platform::image::SizeLimit device{DEVICE_TEXTURE_SIDE, DEVICE_TEXTURE_SIDE,
                                          "the device's largest texture"};
  const bool ok = platform::image::Decode(std::span(data, size), image, error, device);
  fuzz::CheckDecoded("Decode", ok, image, error);
  if (!ok) return 0;
  FUZZ_CHECK(image.width <= DEVICE_TEXTURE_SIDE && image.height <= DEVICE_TEXTURE_SIDE,
             "a %u x %u picture is larger than the device's largest texture", image.width,
             image.height);
  CheckLimits(std::span(data, size), image);
  // The header read from the file's first bytes declares the size decoded,
  // so that it can refuse a picture before the rest of the file is read.
  uint64_t width = 0, height = 0;
  if (platform::image::DeclaredSize(
          std::span(data, std::min(size, platform::image::PICTURE_HEAD_BYTES)), width, height))
    FUZZ_CHECK(width == image.width && height == image.height,
               "the header declares %llu x %llu of a %u x %u picture", (unsigned long long)width,
               (unsigned long long)height, image.width, image.height);

  // The level count asked for varies with the input: 0 (the full chain) to 15.
  const uint32_t asked = uint32_t(size % 16);
  const uint32_t full = platform::image::FullMipLevelCount(image.width, image.height);
  const std::vector<Image> chain = platform::image::BuildMipChain(image, asked);
  const size_t expected = asked == 0 || asked > full ? full : asked;
  FUZZ_CHECK(chain.size() == expected, "%zu levels asked of a %u x %u picture gave %zu",
             size_t(asked), image.width, image.height, chain.size());
  FUZZ_CHECK(fuzz::SamePicture(chain[0], image), "the first level is not the picture");
  for (size_t i = 1; i < chain.size(); ++i) CheckLevel(chain[i], chain[i - 1], i);
  if (chain.size() == full)
    FUZZ_CHECK(chain.back().width == 1 && chain.back().height == 1, "a full chain ends at %u x %u",
               chain.back().width, chain.back().height);
  for (size_t i = 0; i < chain.size(); ++i) CheckStored(chain[i], i);
  return 0;
}
