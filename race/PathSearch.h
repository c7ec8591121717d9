#pragma once

#include <cstdint>

#include "core/Vec3.h"

// The index of the path point of pathPoints nearest to `position`, measured
// horizontally (x and z). With a hint (the answer of the previous frame) only
// the points within 4 of it are looked at, running on past the last point to
// the first ones, and the hint wins unless a point is strictly nearer; with
// NO_INDEX, or a hint outside the list, every point is, the lowest index
// winning a tie. NO_INDEX when there are no path points.
int32_t FindNearestPathPoint(Vec3 position, int32_t hint);
