#pragma once

#include <cstdint>
#include <vector>

#include "core/Vec3.h"

class StaticMesh;

// One floating piece behind the menus: a part of the first menu figure that
// drifts inside a square of 1000 x 1000 world units around its anchor and
// bounces off the square's edges.
struct BackdropPart {
  Vec3 anchor;            // z is -1000
  Vec3 velocity;          // world units a second; z is 0
  int32_t partIndex = 0;  // the part of menuFigures[0] it moves
};

// Six parts after ResetMenuBackdrop; the device-destroyed hook empties it.
extern std::vector<BackdropPart> menuBackdropParts;

// New random anchors and velocities for the six parts, each part's mesh put
// on its anchor; the meshes keep their spin.
void ResetMenuBackdrop();

// The mesh a part moves, or null when the menu scene has no such part.
StaticMesh* BackdropMesh(const BackdropPart& part);
