// "players.dat": the input as its plain text, stored enciphered under the
// game's name, loaded, saved and loaded again. The second load gives the
// profiles of the first, with the name as the save writes it.
#include "data/PlayerProfile.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "data/GameSettings.h"
#include "data/TextFields.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// The arguments are not interchangeable: the expected name is derived from the first load's
// profile, while every other field must match unchanged.
void CheckSame(const PlayerProfile& first, const PlayerProfile& second, size_t index) {
  const std::string name = fuzz::ReloadedField(FieldText(first.playerName), "noname");
  FUZZ_CHECK(FieldText(second.playerName) == name, "profile %zu's name reloads as \"%s\"", index,
             second.playerName);
  // Taking both sides by reference lets one lambda serve single values and whole arrays, since
  // sizeof then covers the full field. Fields are compared one by one, so a difference in padding
  // between them cannot fail the check.
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  FUZZ_CHECK(same(first.stagesDone, second.stagesDone) && same(first.riderSkin, second.riderSkin) &&
                 same(first.balance, second.balance) && same(first.ownsBroom, second.ownsBroom) &&
                 same(first.currentBroom, second.currentBroom) &&
                 same(first.schoolIndex, second.schoolIndex) &&
                 same(first.playerSkill, second.playerSkill) &&
                 same(first.trackOrder, second.trackOrder),
             "profile %zu's numbers change through a save", index);
  // Compared by value, so zero and negative zero count as equal, but a NaN would fail even against
  // itself.
  FUZZ_CHECK(first.championshipTime == second.championshipTime,
             "profile %zu's time %f reloads as %f", index, double(first.championshipTime),
             double(second.championshipTime));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InPrivateFolder here;
  fuzz::WriteDataFile("players.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  gameSettings = GameSettings();
  // Starts the index far out, so the check after the load passes only if a non-empty list leaves
  // it naming a profile.
  gameSettings.currentPlayer = 1000;
  LoadPlayerProfiles();
  // A copy, because the global list is cleared and filled again below.
  const std::deque<PlayerProfile> first = playerProfiles;
  FUZZ_CHECK(first.empty() || CurrentPlayerProfile() != nullptr,
             "the current player names none of %zu profiles", first.size());
  // Ranges are tested on the first load only; CheckSame then holds the second load to the same
  // values.
  for (size_t i = 0; i < first.size(); ++i) {
    const PlayerProfile& p = first[i];
    FUZZ_CHECK(p.stagesDone >= 0 && p.stagesDone <= TRACK_COUNT && p.currentBroom >= 1 &&
                   p.currentBroom <= BROOM_COUNT && p.schoolIndex >= 1 &&
                   p.schoolIndex <= TRACK_COUNT && p.playerSkill >= 0 && p.playerSkill <= 2,
               "profile %zu keeps a value out of its range", i);
    // Indexed by track number from 1, so slot 0 stays unused. The range test comes first and keeps
    // the lookup inside the array. An order beginning 2, 1, 2 fails at its third entry, as seen[2]
    // is already set.
    bool seen[TRACK_COUNT + 1] = {};
    for (int32_t track : p.trackOrder) {
      FUZZ_CHECK(track >= 1 && track <= TRACK_COUNT && !seen[track],
                 "profile %zu's track order is not the tracks", i);
      seen[track] = true;
    }
  }
  FUZZ_CHECK(SavePlayerProfiles(), "the profiles could not be saved");

  // Emptied so that no profile left from the first load can pass for a reloaded one.
  playerProfiles.clear();
  LoadPlayerProfiles();
  // The sizes must agree before the loop below, which indexes both lists by the first one's count.
  FUZZ_CHECK(playerProfiles.size() == first.size(), "%zu profiles reload as %zu", first.size(),
             playerProfiles.size());
  for (size_t i = 0; i < first.size(); ++i) CheckSame(first[i], playerProfiles[i], i);
  return 0;
}
