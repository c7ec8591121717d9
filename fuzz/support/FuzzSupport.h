#pragma once

// What the fuzz targets share: a check that aborts with a message when a
// parser breaks its contract, a private folder for the parsers that read
// their files by name, and the checks common to every picture decoder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/image/Image.h"

#define FUZZ_CHECK(condition, ...) \
  ((condition) ? (void)0 : fuzz::Fail(__FILE__, __LINE__, #condition, __VA_ARGS__))

namespace fuzz {

// Reports the broken contract on stderr and aborts, which libFuzzer keeps as
// a finding.
[[noreturn]] void Fail(const char* file, int line, const char* condition, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Marks a feature of the input that coverage cannot see, such as what a
// library built without coverage is given: libFuzzer counts each index as
// coverage of its own and keeps an input that marks a new one.
constexpr size_t FEATURE_COUNT = 1024;
void MarkFeature(size_t index);

// A folder of this process's own (in /dev/shm when there is one, since the
// game's writer flushes every file to disk), made on first use with the
// game's data folders "cfg" and "sound" inside, and removed at exit.
const std::string& PrivateFolder();

// Makes the private folder the working directory for its lifetime: the game
// names its settings and profiles relative to it.
class InPrivateFolder {
 public:
  InPrivateFolder();
  ~InPrivateFolder();
  InPrivateFolder(const InPrivateFolder&) = delete;
  InPrivateFolder& operator=(const InPrivateFolder&) = delete;

 private:
  std::string previous_;
};

// Stores `plain` as the writable data file `name` (a stored name, relative to
// the working directory) the way the game does: through the table file, as a
// container with the data-file key. Whatever file was there before is gone.
void WriteDataFile(const std::string& name, std::string_view plain);

// Stores `plain` as the data file `name`, loads a record from it, saves the
// record and loads it again: the record as first loaded and as loaded after
// its save. Run in the private folder.
template <typename Record>
std::pair<Record, Record> LoadSaveLoad(const std::string& name, std::string_view plain) {
  WriteDataFile(name, plain);
  Record record;
  record.Load(name);
  const Record first = record;
  FUZZ_CHECK(record.Save(name), "%s could not be saved", name.c_str());
  record.Load(name);
  return {first, record};
}

// A record's text field after a save and a load: the save turns TABs and line
// feeds into spaces, and an empty field keeps the record's default.
std::string ReloadedField(std::string_view loaded, std::string_view defaultText);

// An image that is not empty, to show whether a decoder emptied its output.
platform::image::Image Filled();

// The contract of every decoder: on success a picture of width x height
// pixels within the size limits, alpha 255 throughout unless it has alpha of
// its own; on failure an empty picture and a reason.
void CheckDecoded(const char* decoder, bool ok, const platform::image::Image& image,
                  const std::string& error);

// The same pixels, size and alpha flag.
bool SamePicture(const platform::image::Image& a, const platform::image::Image& b);

// Pictures up to this many pixels are also written back and read again; larger
// ones would make each run too slow to find anything.
constexpr uint64_t ROUND_TRIP_PIXELS = uint64_t(1) << 16;

using Decoder = bool (*)(std::span<const uint8_t>, platform::image::Image&, std::string&,
                         const platform::image::SizeLimit&);
using Writer = bool (*)(const platform::image::Image&, std::vector<uint8_t>&, std::string&);

// A decoded picture and the same picture after the format's writer and the
// decoder again.
struct Rewritten {
  platform::image::Image decoded;
  platform::image::Image reread;
};

// Decodes `bytes` with `decode` under the decoder contract. A picture of up
// to ROUND_TRIP_PIXELS is then written with `write`, which must accept it,
// and decoded again, which must succeed: both are given for the caller to
// compare. Nothing when the file does not decode or the picture is larger.
std::optional<Rewritten> DecodeAndRewrite(const char* format, Decoder decode, Writer write,
                                          std::span<const uint8_t> bytes);

}  // namespace fuzz
