#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Vec3.h"
#include "race/RaceState.h"

class PlayerRider;

// The texts of the heads-up display and where the radar shows a rider.

// What the texts depend on in a frame.
struct HudState {
  int32_t finalPlace = 9999;  // NO_INDEX until the finish
  bool championship = false;
  bool qualified = false;  // the finish qualified for the next stage
  bool blink = false;      // the blinking texts show
  int32_t place = 0;       // the player's place, from 0
  int32_t lapsDone = 0;
  int32_t totalLaps = 0;
  int32_t lapCount = 1;  // the laps of the race: RaceLapCount()
  RaceClock lapClock, raceClock, bestLap;
  bool wrongWay = false;   // the wrong-way timer has run out
  bool speedHint = false;  // the speed hint's timer has run out
  bool fireHint = false;   // the fire hint's timer has run out
};

// The state of this frame: the race's globals and the player's progress.
HudState HudStateNow(const PlayerRider& player);

// One text, drawn twice with one font (0 the large face, 1 "Impact"), scale
// and alignment: in the shadow's colour at the first place, then in its own.
struct HudText {
  std::string text;
  int font = 1;
  uint32_t alignment = 0;
  float scale = 1.0f;
  float shadowX = 0.0f, shadowY = 0.0f;
  float x = 0.0f, y = 0.0f;
  uint32_t colour = 0;
};

// The texts to show, in drawing order.
std::vector<HudText> HudTexts(const HudState& state);

// "mm:ss:hh" of a clock: minutes, seconds and hundredths, each cut to a
// whole number; the hundredths are formed in 32-bit floats.
std::string ClockText(const RaceClock& clock);

// The radar's place (x across, z down the virtual screen) of a world
// position: x 980 to 780 as world x grows, y 540 to 740 as world z grows.
Vec3 RadarPosition(const Vec3& world, float cellSizeX, float cellSizeZ);
