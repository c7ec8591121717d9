// The line a finished championship leaves in the TOP 10 table.
#include "race/RaceResult.h"

#include <cstdio>
#include <ctime>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "platform/Clock.h"
#include "race/GameApp.h"

std::string ResultDate(int64_t calendarSeconds) {
  static constexpr const char* MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t seconds = static_cast<std::time_t>(calendarSeconds);
  std::tm day{};
  localtime_r(&seconds, &day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%s-%02d", day.tm_year + 1900, MONTHS[day.tm_mon],
                day.tm_mday);
  return text;
}

std::string ResultLine(const std::string& date, const char* playerName, int32_t skillLevel,
                       float championshipTime) {
  std::string line = date + "\t" + playerName;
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
  topTenTable.AddLine(ResultLine(ResultDate(platform::clock::CalendarSeconds()),
                                 profile->playerName, gameSettings.skillLevel,
                                 profile->championshipTime));
  topTenTable.Save("table.dat");
}
