/*
 * Gives fuzz targets a place to store their input as files and a way to judge what decoders make
 * of it, aborting through Fail at the first broken promise. Entering InPrivateFolder calls
 * PrivateFolder, which makes the folder once per process; WriteDataFile then works on names
 * relative to it. DecodeAndRewrite passes each result through CheckDecoded before the caller sees
 * it, so SamePicture compares pictures already known to be well formed.
 */
#include "fuzz/support/FuzzSupport.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "data/TableFile.h"
#include "data/TextFields.h"
#include "platform/Files.h"

namespace fuzz {

namespace fs = std::filesystem;

void Fail(const char* file, int line, const char* condition, const char* format, ...) {
  // The condition is source text and may hold a percent sign, so it is printed through %s and
  // never used as a format.
  std::fprintf(stderr, "\n%s:%d: contract broken: %s\n  ", file, line, condition);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  std::abort();
}

namespace {

// libFuzzer reads the counters of this section after each input.
__attribute__((section("__libfuzzer_extra_counters"))) uint8_t extraCounters[FEATURE_COUNT];

void RemovePrivateFolder() {
  std::error_code ec;
  fs::remove_all(PrivateFolder(), ec);
}

}  // namespace

void MarkFeature(size_t index) {
  // Indexes wrap round: 1024 shares the counter of 0.
  uint8_t& counter = extraCounters[index % FEATURE_COUNT];
  // Stops at 255, since one more would wrap the byte to 0 and the feature would look unmarked.
  if (counter < 255) ++counter;
}

const std::string& PrivateFolder() {
  static const std::string folder = [] {
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // mkdtemp replaces the six X characters in place, so afterwards this string holds the real
    // folder name.
    std::string pattern = (base / "zephrin-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::perror("cannot make the fuzz target's private folder");
      std::abort();
    }
    for (const char* sub : {"cfg", "sound"}) fs::create_directories(fs::path(pattern) / sub);
    return pattern;
  }();
  // Registered after the string is built, so at exit the removal runs before the string is
  // destroyed and can still read the path.
  static const bool removedAtExit = std::atexit(RemovePrivateFolder) == 0;
  (void)removedAtExit;
  return folder;
}

InPrivateFolder::InPrivateFolder() : previous_(fs::current_path().string()) {
  fs::current_path(PrivateFolder());
}

InPrivateFolder::~InPrivateFolder() {
  fs::current_path(previous_);
}

void WriteDataFile(const std::string& name, std::string_view plain) {
  std::error_code ec;
  fs::remove(platform::files::Resolve(name), ec);
  if (!TableFile().WriteText(name, std::string(plain))) {
    std::fprintf(stderr, "cannot write %s in %s\n", name.c_str(), PrivateFolder().c_str());
    std::abort();
  }
}

// Emptiness is tested before cleaning: a lone TAB is not empty, so it goes to CleanField and does
// not become the default.
std::string ReloadedField(std::string_view loaded, std::string_view defaultText) {
  return loaded.empty() ? std::string(defaultText) : CleanField(loaded);
}

// Each field differs from the empty picture CheckDecoded demands after a failure, so a decoder
// that fails without touching its output is caught.
platform::image::Image Filled() {
  platform::image::Image image;
  image.width = 2;
  image.height = 1;
  image.hasAlpha = true;
  image.pixels = {0x12345678u, 0x9ABCDEF0u};
  return image;
}

void CheckDecoded(const char* decoder, bool ok, const platform::image::Image& image,
                  const std::string& error) {
  using platform::image::MAX_DIMENSION;
  using platform::image::MAX_PIXELS;
  if (!ok) {
    FUZZ_CHECK(image.width == 0 && image.height == 0 && image.pixels.empty() && !image.hasAlpha,
               "%s failed (%s) but left a %u x %u picture of %zu pixels", decoder, error.c_str(),
               image.width, image.height, image.pixels.size());
    FUZZ_CHECK(!error.empty(), "%s failed without saying why", decoder);
    return;
  }
  // Widening before the multiplication keeps the product exact: 65536 x 65536 gives 4294967296,
  // where 32 bits would give 0.
  FUZZ_CHECK(
      image.width >= 1 && image.height >= 1 && image.width <= MAX_DIMENSION &&
          image.height <= MAX_DIMENSION && uint64_t(image.width) * image.height <= MAX_PIXELS,
      "%s gave a %u x %u picture, outside the size limits", decoder, image.width, image.height);
  FUZZ_CHECK(image.pixels.size() == size_t(image.width) * image.height,
             "%s gave %zu pixels for a %u x %u picture", decoder, image.pixels.size(), image.width,
             image.height);
  if (!image.hasAlpha) {
    // Alpha is the top byte: 0x12345678 >> 24 is 0x12, so such a pixel fails here.
    for (size_t i = 0; i < image.pixels.size(); ++i)
      FUZZ_CHECK(image.pixels[i] >> 24 == 0xFF,
                 "%s: pixel %zu of a picture without alpha has alpha %u", decoder, i,
                 image.pixels[i] >> 24);
  }
}

bool SamePicture(const platform::image::Image& a, const platform::image::Image& b) {
  return a.width == b.width && a.height == b.height && a.hasAlpha == b.hasAlpha &&
         a.pixels == b.pixels;
}

std::optional<Rewritten> DecodeAndRewrite(const char* format, Decoder decode, Writer write,
                                          std::span<const uint8_t> bytes) {
  Rewritten r{Filled(), {}};
  std::string error;
  const bool ok = decode(bytes, r.decoded, error, {});
  CheckDecoded(format, ok, r.decoded, error);
  // Larger pictures have already passed CheckDecoded; only the round trip is skipped. 256 x 256 is
  // exactly 65536 and goes on, 257 x 256 does not.
  if (!ok || uint64_t(r.decoded.width) * r.decoded.height > ROUND_TRIP_PIXELS) return std::nullopt;
  std::vector<uint8_t> file;
  FUZZ_CHECK(write(r.decoded, file, error), "the %s writer refused a %u x %u picture: %s", format,
             r.decoded.width, r.decoded.height, error.c_str());
  const bool reread = decode(file, r.reread, error, {});
  FUZZ_CHECK(reread, "a written %s does not decode: %s", format, error.c_str());
  CheckDecoded(format, reread, r.reread, error);
  return r;
}

}  // namespace fuzz
