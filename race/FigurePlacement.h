#pragma once

#include <vector>

#include "core/ObjectFrame.h"

struct Figure;

// Spreads the obstacles of trackFigures along pathPoints: each figure stands
// on a random path point of its own share of the lap (from a third of the
// share on), faces the previous point level, and is set down on trackTerrain
// by the bottom of its box. The parts of a figure whose interpolate is 1 are
// laid along the path line by their z offsets instead, turned to face each
// other and set down one by one.
//
// A path needs two points per figure: the figures past half the path points
// are dropped from trackFigures, with a line on stderr.
void PlaceTrackFigures();

// The point of the closed path `path` that lies `length` along the path line
// from point `anchor`, towards lower indices when `backwards`, else higher;
// the walk ends after a lap of zero-length segments at the point it reached.
Vec3 PointAlongPath(const std::vector<ObjectFrame>& path, int anchor, float length, bool backwards);
