// The game's list of profiles and its file "players.dat" in the working
// directory. The record and the file's layout (PlayerProfile.cpp) need none
// of the game's globals: the world builder writes its first player with them.
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"

void LoadPlayerProfiles() {
  ReadPlayerProfiles(PLAYERS_FILE, playerProfiles);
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
