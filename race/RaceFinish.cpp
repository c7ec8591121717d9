#include "race/RaceFinish.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TrackInfo.h"
#include "menus/TopTen.h"
#include "menus/TrackChoice.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "shell/GameApp.h"

int32_t failedAttempts = 0;

float RaceHundredths(const RaceClock& clock) {
  return clock.hours * 360000.0f + clock.minutes * 6000.0f + clock.seconds * 100.0f +
         clock.fraction * 100.0f;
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

void FinishRace(const PlayerRider& player) {
  finalPlace = player.place + 1;
  finishQualified = 0;
  PlayerProfile& profile = RaceProfile();
  if (gameMode == MODE_CHAMPIONSHIP) {
    const float raceTime = RaceHundredths(raceClock);
    // A lap count of 0 (a damaged settings file) races one lap.
    const float laps = static_cast<float>(std::max(gameSettings.lapCount, 1));
    if (BeatRecord(trackInfo, gameSettings.skillLevel, raceTime / laps, profile.playerName))
      trackInfo.Save("cfg\\track" + std::to_string(raceTrackNumber) + ".inf");
    if (finalPlace < 6 || failedAttempts > 1) {
      profile.stagesDone = currentTrack;
      profile.championshipTime += raceTime;
      ++currentTrack;
      if (profile.stagesDone >= 17) {
        gameApp.RecordRaceResult();
        profile.championshipTime = 0.0f;
      }
      failedAttempts = 0;
      finishQualified = 1;
    } else {
      ++failedAttempts;
    }
  }
  if (gameMode == MODE_SINGLE_RACE || gameMode == MODE_CHAMPIONSHIP)
    profile.balance += PlacePrize(finalPlace);
  SavePlayerProfiles();
}

void LeaveFinishedChampionship() {
  if (RaceProfile().stagesDone >= 17)
    ShowTopTen();
  else
    ShowTrackChoice();
}
