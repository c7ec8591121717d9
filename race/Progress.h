#pragma once

#include <cstdint>
#include <vector>

#include "core/Vec3.h"
#include "race/RaceGlobals.h"

// Progress along the track: every rider keeps the last path point it reached
// and the laps it has done; the standings rank them by both.

// A path point counts for a rider within this distance, squared.
constexpr float PROGRESS_REACH_SQUARED = 1000000.0f;
// How far ahead a path point may lie to count: the player 9, a rival 4.
constexpr int32_t PLAYER_PROGRESS_WINDOW = 10;
constexpr int32_t RIVAL_PROGRESS_WINDOW = 5;

// Walks the path points in order: each within reach of `position` and less
// than `window` places ahead of the point reached so far becomes the point
// reached, so one call may move on through several; point 0 reached from
// the last point completes a lap, which `onLap` hears of before the walk goes
// on from point 0. The point never moves back but to 0 at a lap.
template <typename OnLap>
void AdvancePathPoint(const std::vector<ObjectFrame>& path, const Vec3& position,
                      int32_t& pathPoint, int32_t window, OnLap&& onLap) {
  const auto n = static_cast<int32_t>(path.size());
  for (int32_t i = 0; i < n; ++i) {
    const Vec3 d = path[size_t(i)].position.Minus(position);
    if (!(d.Dot(d) < PROGRESS_REACH_SQUARED)) continue;
    if (pathPoint < i && i < pathPoint + window) {
      pathPoint = i;
    } else if (pathPoint == n - 1 && i == 0) {
      pathPoint = 0;
      onLap();
    }
  }
}

// One rider's place in the standings while they are made.
struct StandingEntry {
  int32_t riderIndex;  // into rivalRiders; the number of rivals for the player
  float score;         // laps done x 99999 + path point
};

// The score that ranks a rider: a lap outweighs any path point.
inline float ProgressScore(int32_t lapsDone, int32_t pathPoint) {
  return static_cast<float>(lapsDone * 99999 + pathPoint);
}

// Sorts highest score first by exchanges: each position in turn swaps with
// every later one that scores strictly more, so equal scores keep whatever
// order the exchanges leave them in.
void SortStandings(std::vector<StandingEntry>& entries);
