// The game's list of profiles and its file "players.dat" in the working
// directory. The record and the file's layout (PlayerProfile.cpp) need none
// of the game's globals: the world builder writes its first player with them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"

namespace {

// Every field "players.dat" holds as it holds it: the name byte for byte, the
// championship time without its fraction.
bool SameStoredRecord(const PlayerProfile& a, const PlayerProfile& b) {
  return std::strcmp(a.playerName, b.playerName) == 0 && a.stagesDone == b.stagesDone &&
         a.riderSkin == b.riderSkin && a.balance == b.balance &&
         std::equal(std::begin(a.ownsBroom), std::end(a.ownsBroom), std::begin(b.ownsBroom)) &&
         a.currentBroom == b.currentBroom && a.schoolIndex == b.schoolIndex &&
         a.playerSkill == b.playerSkill &&
         static_cast<int64_t>(a.championshipTime) == static_cast<int64_t>(b.championshipTime) &&
         std::equal(std::begin(a.trackOrder), std::end(a.trackOrder), std::begin(b.trackOrder));
}

// The list is read again at several screens and at every rebuild of the
// race world, and the file holds no failed attempts. While the list keeps
// its length the records keep their places (a reload then drops only what
// was changed in memory and not saved, such as a name written back by the
// player list's arrows); a list that changed its length (a save that
// failed) is matched record by record, each old record taken once.
void CarryOverFailedAttempts(const std::deque<PlayerProfile>& before,
                             std::deque<PlayerProfile>& after) {
  if (before.size() == after.size()) {
    for (size_t i = 0; i < after.size(); ++i) after[i].failedAttempts = before[i].failedAttempts;
    return;
  }
  std::vector<bool> taken(before.size(), false);
  for (PlayerProfile& record : after) {
    for (size_t i = 0; i < before.size(); ++i) {
      if (taken[i] || !SameStoredRecord(before[i], record)) continue;
      taken[i] = true;
      record.failedAttempts = before[i].failedAttempts;
      break;
    }
  }
}

}  // namespace

void LoadPlayerProfiles() {
  std::deque<PlayerProfile> before = std::move(playerProfiles);
  ReadPlayerProfiles(PLAYERS_FILE, playerProfiles);
  CarryOverFailedAttempts(before, playerProfiles);
  ClampCurrentPlayer();
}

bool SavePlayerProfiles() {
  return WritePlayerProfiles(PLAYERS_FILE, playerProfiles);
}

PlayerProfile* CurrentPlayerProfile() {
  const int32_t index = gameSettings.currentPlayer;
  if (index < 0 || static_cast<size_t>(index) >= playerProfiles.size()) return nullptr;
  return &playerProfiles[static_cast<size_t>(index)];
}
