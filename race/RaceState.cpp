#include "race/RaceState.h"

#include <algorithm>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"

int32_t gameMode = MODE_NONE;
int32_t currentTrack = 1;
int32_t raceTrackNumber = 1;
RaceClock lapClock;
RaceClock raceClock;
RaceClock bestLap;
float maxSpeed = 0.0f;
uint8_t wrongWay = 0;

int32_t RaceLapCount() {
  return std::max(gameSettings.lapCount, 1);
}

int32_t RaceTrackNumber() {
  if (gameMode != MODE_CHAMPIONSHIP) return currentTrack;
  static const PlayerProfile defaultProfile;
  const PlayerProfile* profile = CurrentPlayerProfile();
  if (!profile) profile = &defaultProfile;
  const int32_t stage = std::clamp(currentTrack, 1, TRACK_COUNT);
  return profile->trackOrder[stage - 1];
}
