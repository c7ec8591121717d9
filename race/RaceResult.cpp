// The line a finished championship leaves in the TOP 10 table.
#include "race/RaceResult.h"

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "race/GameApp.h"

std::string ResultLine(const char* playerName, int32_t skillLevel, float championshipTime) {
  // Every line carries the same date.
  std::string line = std::string("2000-Feb-21") + "\t" + playerName;
  line += "\t" + std::to_string(skillLevel) + "\t";
  line += std::to_string(static_cast<long>(championshipTime));
  return line;
}

void GameApp::RecordRaceResult() {
  // Without a current profile the finish added its total to a stand-in that
  // keeps nothing: a line would list nobody with no time.
  const PlayerProfile* profile = CurrentPlayerProfile();
  if (!profile) return;
  topTenTable.Clear();
  topTenTable.Load("table.dat");
  topTenTable.AddLine(
      ResultLine(profile->playerName, gameSettings.skillLevel, profile->championshipTime));
  topTenTable.Save("table.dat");
}
