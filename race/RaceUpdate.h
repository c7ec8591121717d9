#pragma once

#include "race/RaceState.h"

// The clock moves on by dt; then, once each, a whole second leaves the
// fraction, a minute the seconds and an hour the minutes, so a long frame
// carries over one unit a frame.
void AdvanceClock(RaceClock& clock, float dt);
// The frame time every motion of a race frame takes: 0.01 to 0.1 s.
float ClampFrameTime(float dt);
