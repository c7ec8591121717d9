// "state0.dat": the input as its plain text, stored enciphered under the
// game's name, loaded, saved and loaded again. The fields from brightness on
// keep their low 8 bits, and the second load gives the settings of the first.
#include "data/GameSettings.h"

#include <cstdint>
#include <string_view>

#include "data/PlayerProfile.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

bool Same(const GameSettings& a, const GameSettings& b) {
  return a.soundOn == b.soundOn && a.skillLevel == b.skillLevel && a.brightness == b.brightness &&
         a.soundVolume == b.soundVolume && a.lapCount == b.lapCount &&
         a.currentPlayer == b.currentPlayer && a.swapUpDownKeys == b.swapUpDownKeys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InPrivateFolder here;
  fuzz::WriteDataFile("state0.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  playerProfiles.clear();
  gameSettings = GameSettings();
  LoadSettings();
  const GameSettings first = gameSettings;
  for (int32_t v : {first.brightness, first.soundVolume, first.lapCount, first.currentPlayer,
                    first.swapUpDownKeys})
    FUZZ_CHECK(v >= 0 && v <= 255, "a byte setting reads as %d", v);
  FUZZ_CHECK(SaveSettings(), "the settings could not be saved");

  // Every field comes from the file again, none from what the record held.
  gameSettings = GameSettings{-1, -1, -1, -1, -1, -1, -1};
  LoadSettings();
  FUZZ_CHECK(Same(gameSettings, first), "the saved settings reload differently");
  return 0;
}
