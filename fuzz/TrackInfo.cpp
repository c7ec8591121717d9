// A track information file "cfg\track1.inf": the input as its plain text,
// stored enciphered under the game's name, loaded, saved and loaded again.
// The second load gives the record of the first, with the texts as the save
// writes them; a load leaves nothing of the track read before.
#include "data/TrackInfo.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "data/TextFields.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

constexpr char NAME[] = "cfg\\track1.inf";

template <size_t N>
void CheckText(const char (&first)[N], const char (&second)[N], const char (&fresh)[N],
               const char* what) {
  const std::string expected = fuzz::ReloadedField(FieldText(first), FieldText(fresh));
  FUZZ_CHECK(FieldText(second) == expected, "%s reloads as \"%s\", not \"%s\"", what, second,
             expected.c_str());
}

bool SameNumbers(const TrackInfo& a, const TrackInfo& b) {
  return a.trackLength == b.trackLength && a.openingYear == b.openingYear &&
         std::memcmp(a.bestTime3, b.bestTime3, sizeof a.bestTime3) == 0 &&
         std::memcmp(a.bestTime4, b.bestTime4, sizeof a.bestTime4) == 0 &&
         std::memcmp(a.bestTime5, b.bestTime5, sizeof a.bestTime5) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InPrivateFolder here;
  auto [first, info] = fuzz::LoadSaveLoad<TrackInfo>(
      NAME, std::string_view(reinterpret_cast<const char*>(data), size));

  const TrackInfo fresh;
  CheckText(first.trackName, info.trackName, fresh.trackName, "the track name");
  CheckText(first.countryName, info.countryName, fresh.countryName, "the country");
  CheckText(first.bestName3, info.bestName3, fresh.bestName3, "the novice record holder");
  CheckText(first.bestName4, info.bestName4, fresh.bestName4, "the expert record holder");
  CheckText(first.bestName5, info.bestName5, fresh.bestName5, "the master record holder");
  FUZZ_CHECK(SameNumbers(first, info), "the numbers change through a save");

  fuzz::WriteDataFile(NAME, "");
  info.Load(NAME);
  FUZZ_CHECK(SameNumbers(info, fresh) && FieldText(info.trackName) == FieldText(fresh.trackName) &&
                 FieldText(info.bestName5) == FieldText(fresh.bestName5),
             "an empty file after this one does not give the defaults");
  return 0;
}
