#pragma once

#include <cstdint>
#include <vector>

#include "scene/AnimatedModel.h"

// The riders of a race: the racing player (playerRiders[0], with the menus'
// rider previews after it) and the computer-driven rivals (rivalRiders).
// Each flies its rider model; its progress along the track is the last path
// point it reached and the laps it has done, from which the standings give
// its place (0 leads).

class PlayerRider {
 public:
  AnimatedModel riderModel;
  AnimatedModel broomModel;  // placed under the rider at its first attachment point

  // Progress.
  int32_t lapsDone = 0;
  int32_t pathPoint = 0;
  int32_t totalLaps = 0;
  int32_t place = 1;  // until the first standings

  // Moves the path point on (at most 9 ahead per point within 1000 of the
  // rider), and at a new lap keeps the best lap and starts the lap clock
  // again, except after the last lap, whose time the clock keeps.
  void UpdateLapProgress();
};

class RivalRider {
 public:
  AnimatedModel riderModel;

  // Progress.
  int32_t lapsDone = 0;
  int32_t pathPoint = 10;  // the rivals start ahead of the player
  int32_t totalLaps = 0;
  int32_t place = 1;
  // The AI point steered to, an index into aiPoints.
  int32_t aiPoint = 30;

  // Moves the path point on as the player's does, at most 4 ahead.
  void UpdateLapProgress();
  // Steers to the next AI point, after the last to the first.
  void NextAiPoint();
};

extern std::vector<RivalRider*> rivalRiders;

// Advances every rival's progress, then the racing player's, and ranks them
// all by laps and path point into their places.
void UpdateStandings();
