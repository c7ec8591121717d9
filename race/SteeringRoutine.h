#pragma once

#include <vector>

#include "core/ObjectFrame.h"

class PlayerRider;

// A developer control that flies the player's rider round the track: it only
// answers the virtual keys to hold for the coming update, which a caller
// holds through the layer's scripted keys as a key script's line would. A
// held (Z instead while the aim lies far off the heading, for a tighter
// turn), left or right towards a path point a few ahead, up or down towards a
// height above it, each with a dead zone. Lap progress needs the last path
// point passed within reach, so it is aimed at before the points past the
// start line. No keys without path points.
std::vector<int> SteeringKeys(const PlayerRider& rider, const std::vector<ObjectFrame>& path);

// The same over the race's own path, pathPoints.
std::vector<int> SteeringKeys(const PlayerRider& rider);
