/*
 * Keeps the one global settings record in step with its file, written as seven tab-separated
 * numbers, and with the list of player profiles. Loading overwrites the record field by field and
 * then clamps the player index, which the skill look-up relies on to find a profile.
 */
#include "data/GameSettings.h"

#include <string>

#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "data/TextFields.h"

GameSettings gameSettings;

namespace {

constexpr char SETTINGS_FILE[] = "state0.dat";

}  // namespace

void LoadSettings() {
  TableFile file;
  std::string text;
  // A damaged file (one that fails its check) counts as a missing one: its
  // deciphered bytes would read as settings such as a brightness of 0.
  if (!file.ReadText(SETTINGS_FILE, text)) text.clear();
  FieldReader fields(text);
  GameSettings& s = gameSettings;
  fields.ReadInt(s.soundOn);
  fields.ReadInt(s.skillLevel);
  for (int32_t* byteSetting :
       {&s.brightness, &s.soundVolume, &s.lapCount, &s.currentPlayer, &s.swapUpDownKeys}) {
    const std::string_view f = fields.Next();
    // Only the low byte stays: 300 becomes 44 and -1 becomes 255.
    if (!f.empty()) *byteSetting = TextToInt(f) & 0xFF;
  }
  ClampCurrentPlayer();
}

bool SaveSettings() {
  const GameSettings& s = gameSettings;
  std::string text;
  // The fields carry no names, so their order must stay the one LoadSettings reads.
  AppendFormatted(text, "%d\t%d\t%d\t%d\t%d\t%d\t%d", s.soundOn, s.skillLevel, s.brightness,
                  s.soundVolume, s.lapCount, s.currentPlayer, s.swapUpDownKeys);
  TableFile file;
  return file.WriteText(SETTINGS_FILE, text);
}

void ClampCurrentPlayer() {
  // With no list to compare against, the saved index is kept; LoadPlayerProfiles clamps again once
  // the profiles are there.
  if (playerProfiles.empty()) return;
  if (gameSettings.currentPlayer < 0 ||
      static_cast<size_t>(gameSettings.currentPlayer) >= playerProfiles.size())
    gameSettings.currentPlayer = 0;
}

bool TakeCurrentPlayersSkill() {
  const PlayerProfile* profile = CurrentPlayerProfile();
  // An equal skill also returns false, so true means that the settings really changed.
  if (!profile || profile->playerSkill == gameSettings.skillLevel) return false;
  gameSettings.skillLevel = profile->playerSkill;
  return true;
}
