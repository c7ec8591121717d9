#include "data/PlayerProfile.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "data/GameSettings.h"
#include "data/TableFile.h"
#include "data/TextFields.h"
#include "shell/Random.h"

namespace {

constexpr char PLAYERS_FILE[] = "players.dat";

void AppendProfile(std::string& text, const PlayerProfile& p) {
  text += CleanField(FieldText(p.playerName));
  AppendFormatted(text, "\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%f\t", p.stagesDone, p.riderSkin,
                  p.balance, p.ownsBroom[0], p.ownsBroom[1], p.ownsBroom[2], p.ownsBroom[3],
                  p.currentBroom, p.schoolIndex, p.playerSkill,
                  static_cast<double>(p.championshipTime));
  for (int32_t track : p.trackOrder) AppendFormatted(text, "%d\t", track);
}

}  // namespace

PlayerProfile::PlayerProfile() {
  SetTextField(playerName, "noname");
  for (int i = 0; i < TRACK_COUNT; ++i) trackOrder[i] = i + 1;
}

void PlayerProfile::ShuffleTrackOrder() {
  for (int i = 0; i < TRACK_COUNT; ++i) {
    for (int n = 0; n < 10; ++n) std::swap(trackOrder[i], trackOrder[RandomInt(0, TRACK_COUNT)]);
  }
}

void LoadPlayerProfiles() {
  playerProfiles.clear();
  TableFile file;
  std::string text;
  file.ReadText(PLAYERS_FILE, text);
  FieldReader fields(text);
  while (!fields.AtEnd()) {
    PlayerProfile& p = playerProfiles.emplace_back();
    fields.ReadText(p.playerName);
    fields.ReadInt(p.stagesDone);
    fields.ReadInt(p.riderSkin);
    fields.ReadInt(p.balance);
    for (int32_t& owned : p.ownsBroom) fields.ReadInt(owned);
    fields.ReadInt(p.currentBroom);
    fields.ReadInt(p.schoolIndex);
    fields.ReadInt(p.playerSkill);
    // The time is read as an integer like every number field: its fraction is dropped.
    const std::string_view time = fields.Next();
    if (!time.empty()) p.championshipTime = static_cast<float>(TextToInt(time));
    for (int32_t& track : p.trackOrder) fields.ReadInt(track);
  }
  ClampCurrentPlayer();
}

bool SavePlayerProfiles() {
  std::string text;
  for (const PlayerProfile& p : playerProfiles) AppendProfile(text, p);
  TableFile file;
  return file.WriteText(PLAYERS_FILE, text);
}

PlayerProfile* CurrentPlayerProfile() {
  const int32_t index = gameSettings.currentPlayer;
  if (index < 0 || static_cast<size_t>(index) >= playerProfiles.size()) return nullptr;
  return &playerProfiles[static_cast<size_t>(index)];
}
