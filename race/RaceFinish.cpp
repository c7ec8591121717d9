#include "race/RaceFinish.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Random.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TrackInfo.h"
#include "menus/MainMenu.h"
#include "menus/TopTen.h"
#include "menus/TrackChoice.h"
#include "platform/Report.h"
#include "platform/emu/Input.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "shell/RunControls.h"

// Summed from the hours down, as the finish sums the race time; the best lap's
// comparison sums from the fraction up (RaceClock::Hundredths). In 32-bit
// floats the two orders can differ in the last place: keep both.
float RaceHundredths(const RaceClock& clock) {
  return clock.hours * 360000.0f + clock.minutes * 6000.0f + clock.seconds * 100.0f +
         clock.fraction * 100.0f;
}

void RestartChampionship(PlayerProfile& profile) {
  profile.stagesDone = 0;
  profile.championshipTime = 0.0f;
  profile.failedAttempts = 0;
}

int32_t PlacePrize(int32_t finalPlace) {
  static constexpr int32_t PRIZES[5] = {2500, 2000, 1500, 1000, 500};
  return finalPlace >= 1 && finalPlace <= 5 ? PRIZES[finalPlace - 1] : 0;
}

bool BeatRecord(TrackInfo& info, int32_t skillLevel, float average, const char* playerName) {
  int32_t* times[3] = {info.bestTime3, info.bestTime4, info.bestTime5};
  char* names[3] = {info.bestName3, info.bestName4, info.bestName5};
  if (skillLevel < 0 || skillLevel > 2) return false;
  int32_t* record = times[skillLevel];
  const float stored = static_cast<float>(record[0] * 6000 + record[1] * 100 + record[2]);
  if (!(stored > average)) return false;
  const int32_t t = static_cast<int32_t>(average);
  record[0] = t / 6000;
  record[1] = (t % 6000) / 100;
  record[2] = t % 100;
  // The holder field keeps 49 characters of a longer name.
  std::strncpy(names[skillLevel], playerName, sizeof info.bestName3 - 1);
  names[skillLevel][sizeof info.bestName3 - 1] = '\0';
  return true;
}

std::string RaceReport(const PlayerRider& player) {
  auto hundredths = [](const RaceClock& clock) {
    return std::to_string(static_cast<int64_t>(RaceHundredths(clock)));
  };
  std::string report = "place " + std::to_string(player.place + 1) + "\n";
  report +=
      "laps " + std::to_string(player.lapsDone) + " of " + std::to_string(player.totalLaps) + "\n";
  report += "race clock " + hundredths(raceClock) + "\n";
  report += "lap clock " + hundredths(lapClock) + "\n";
  report += "best lap " + hundredths(bestLap) + "\n";
  for (size_t i = 0; i < rivalRiders.size(); ++i) {
    const RivalRider* rival = rivalRiders[i].get();
    if (!rival) continue;
    report += "rival " + std::to_string(i + 1) + " laps " + std::to_string(rival->lapsDone) +
              " place " + std::to_string(rival->place + 1) + "\n";
  }
  report += "random " + std::to_string(RandomState()) + "\n";
  return report;
}

namespace {

void WriteRaceReport(const PlayerRider& player) {
  const std::string& path = RunControls::Get().raceReportPath;
  if (path.empty()) return;
  std::FILE* f = OpenRunFile("ZEPHRIN_RACE_REPORT", path, false);
  if (!f) return;
  const std::string report = RaceReport(player);
  const bool written = std::fwrite(report.data(), 1, report.size(), f) == report.size();
  if (std::fclose(f) != 0 || !written)
    std::fprintf(stderr, "The race report %s cannot be written\n",
                 platform::ShownText(path).c_str());
}

}  // namespace

void FinishRace(const PlayerRider& player) {
  finalPlace = player.place + 1;
  finishQualified = 0;
  PlayerProfile& profile = RaceProfile();
  if (gameMode == MODE_CHAMPIONSHIP) {
    const float raceTime = RaceHundredths(raceClock);
    const float laps = static_cast<float>(RaceLapCount());
    if (BeatRecord(trackInfo, gameSettings.skillLevel, raceTime / laps, profile.playerName))
      trackInfo.Save(TrackInfoFileName(raceTrackNumber));
    // The attempts counted are this player's own.
    if (finalPlace < 6 || profile.failedAttempts > 1) {
      profile.stagesDone = currentTrack;
      profile.championshipTime += raceTime;
      ++currentTrack;
      if (profile.stagesDone >= 17) {
        gameApp.RecordRaceResult();
        profile.championshipTime = 0.0f;
      }
      profile.failedAttempts = 0;
      finishQualified = 1;
    } else {
      ++profile.failedAttempts;
    }
  }
  if (gameMode == MODE_SINGLE_RACE || gameMode == MODE_CHAMPIONSHIP)
    profile.balance += PlacePrize(finalPlace);
  SavePlayerProfiles();
  WriteRaceReport(player);
}

void LeaveFinishedChampionship() {
  if (RaceProfile().stagesDone >= 17)
    ShowTopTen();
  else
    ShowTrackChoice();
}

bool LeaveRace() {
  if (!platform::input::TakeKeyDown(platform::input::VK_ESCAPE)) return false;
  gameState = STATE_MENUS;
  keyDelay = 0.3f;
  savedRaceCamera = camera;
  return true;
}

void ShowMenusAfterRace(const PlayerRider& player) {
  if (gameMode == MODE_CHAMPIONSHIP && player.lapsDone == player.totalLaps) {
    racePaused = 0;
    LeaveFinishedChampionship();
    return;
  }
  racePaused = finalPlace != NO_INDEX ? 0 : 1;
  ShowMainMenu();
}
