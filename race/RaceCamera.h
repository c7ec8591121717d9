#pragma once

#include <vector>

#include "core/ObjectFrame.h"

class Terrain;

// What the race camera follows: the racing player's rider frame (position,
// up and right axes, and where it stood when its update began) and whether
// the player has done every lap.
struct CameraTarget {
  const ObjectFrame* rider = nullptr;
  bool finished = false;
};

// The chase point: 180 behind the rider along its heading and 30 above
// along its up axis.
Vec3 ChasePoint(const ObjectFrame& rider);

// One frame of the race camera: the chase (until the finish) or the orbit
// (after it), lifted over `terrain`, and while more than 2 s of the start
// countdown `startLeft` remain the fly-by back along AI points 7 to 0 of
// `aiPath` to the chase point; then turned to look at the rider, held level
// during the countdown and rolling with the rider's lean after it.
void MoveRaceCamera(ObjectFrame& camera, const CameraTarget& target, float startLeft, float dt,
                    const std::vector<ObjectFrame>& aiPath, const Terrain* terrain);
