/*
 * UpdateStandings moves each rider along pathPoints, scores it, sorts the scores and writes the
 * rank back as place, 0 for the leader. The player is collected after the rivals, so its index
 * equals their number, which is how the write-back tells it apart.
 */
#include "race/Progress.h"

#include <utility>

#include "race/RaceState.h"
#include "race/Riders.h"

// Equal scores can change order: 5a, 5b, 9 becomes 9, 5b, 5a, because the 9 trades places with 5a.
void SortStandings(std::vector<StandingEntry>& entries) {
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    for (size_t j = i + 1; j < entries.size(); ++j)
      if (entries[i].score < entries[j].score) std::swap(entries[i], entries[j]);
}

void PlayerRider::UpdateLapProgress() {
  AdvancePathPoint(pathPoints, riderModel.frame.position, pathPoint, PLAYER_PROGRESS_WINDOW,
                   [this] {
                     // The best lap must be compared before the clock is replaced. After the last
                     // lap the clock is not replaced, so it still holds that lap's time.
                     if (lapClock.Hundredths() < bestLap.Hundredths()) bestLap = lapClock;
                     ++lapsDone;
                     if (lapsDone < totalLaps) lapClock = RaceClock();
                   });
}

void RivalRider::UpdateLapProgress() {
  AdvancePathPoint(pathPoints, riderModel.frame.position, pathPoint, RIVAL_PROGRESS_WINDOW,
                   [this] { ++lapsDone; });
}

void RivalRider::NextAiPoint() {
  ++aiPoint;
  // Past the last point the rival starts again at 0; an empty aiPoints also gives 0, which is then
  // no valid index.
  if (aiPoint < 0 || size_t(aiPoint) >= aiPoints.size()) aiPoint = 0;
}

void UpdateStandings() {
  if (playerRiders.empty()) return;
  std::vector<StandingEntry> entries;
  entries.reserve(rivalRiders.size() + 1);
  for (size_t i = 0; i < rivalRiders.size(); ++i) {
    RivalRider& rival = *rivalRiders[i];
    rival.UpdateLapProgress();
    // Two laps and point 3 score 200001, ahead of 100049 for one lap and point 50.
    entries.push_back({int32_t(i), ProgressScore(rival.lapsDone, rival.pathPoint)});
  }
  PlayerRider& player = *playerRiders[0];
  player.UpdateLapProgress();
  entries.push_back(
      {int32_t(rivalRiders.size()), ProgressScore(player.lapsDone, player.pathPoint)});
  SortStandings(entries);
  for (size_t place = 0; place < entries.size(); ++place) {
    const int32_t rider = entries[place].riderIndex;
    if (size_t(rider) < entries.size() - 1)
      rivalRiders[size_t(rider)]->place = int32_t(place);
    else
      player.place = int32_t(place);
  }
}
