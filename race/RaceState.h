#pragma once

#include <cstdint>

#include "core/RepeatTimer.h"

// The kind of play and the track of the race, shared by the race and the
// menus, the race's clocks and timers, and the values the riders share with
// the race frame.

constexpr int32_t MODE_TRAINING = 0;
constexpr int32_t MODE_SINGLE_RACE = 1;
constexpr int32_t MODE_CHAMPIONSHIP = 2;
// gameMode before any kind of play is chosen.
constexpr int32_t MODE_NONE = 3;

extern int32_t gameMode;
// The track of the race; in the championship the stage, whose track is the
// current profile's trackOrder entry currentTrack - 1.
extern int32_t currentTrack;

// The track flown: in the championship trackOrder[stage - 1] of the current
// profile (the default profile's order when there is none), the stage
// clamped to 1..17, since a finished championship leaves it at 18; in every
// other mode currentTrack.
int32_t RaceTrackNumber();

// The laps of a race: the lapCount setting, but one for a lap count of 0 (a
// damaged or hand-made settings file), which would end a race at its start.
int32_t RaceLapCount();

// The track number the race set-up took from RaceTrackNumber, kept for the
// whole race: the finish moves currentTrack on while the race is still shown.
extern int32_t raceTrackNumber;

// A race clock: hours, minutes, seconds and the fraction of a second.
struct RaceClock {
  float hours = 0.0f;
  float minutes = 0.0f;
  float seconds = 0.0f;
  float fraction = 0.0f;

  // The time in hundredths of a second, summed from the fraction up as the
  // best lap's comparison does; the finish sums from the hours down
  // (RaceHundredths), and the two can differ in the last place: keep both.
  float Hundredths() const {
    return fraction * 100.0f + seconds * 100.0f + minutes * 6000.0f + hours * 360000.0f;
  }
};

extern RaceClock lapClock;
extern RaceClock raceClock;
extern RaceClock bestLap;

// The timers of the race, ticked every race frame; all zero before the first
// race. A timer has time left while its remaining time is above 0. The
// indices not named here are ticked but never started.
constexpr int RACE_TIMER_COUNT = 20;
constexpr int RACE_TIMER_BLINK = 0;        // the heads-up display's blinking texts
constexpr int RACE_TIMER_THROW = 1;        // no new throw while it runs
constexpr int RACE_TIMER_RADAR_BLINK = 2;  // the player's radar dot
constexpr int RACE_TIMER_START = 3;        // the start countdown: no one races yet
constexpr int RACE_TIMER_WRONG_WAY = 5;    // "WRONG WAY" once it has run out
constexpr int RACE_TIMER_SPEED_HINT = 6;   // the speed keys' hint once it has run out
constexpr int RACE_TIMER_FIRE_HINT = 7;    // the fire key's hint once it has run out
extern RepeatTimer raceTimers[RACE_TIMER_COUNT];

// The top speed of the player's broom, world units per second.
extern float maxSpeed;
// 1 while the player flies away from the next path point.
extern uint8_t wrongWay;
