#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjectFrame.h"
#include "core/Vec3.h"
#include "scene/StaticMesh.h"

// One moving part of an obstacle figure: a mesh with a pose inside its
// figure, periodic motions of its own and a reaction to being hit. A plain
// value: figures and the cache hold copies, which share the mesh cache's data.
//
// Three frames place it: the home frame (its pose relative to the figure as
// loaded, never animated), the local frame (its animated pose relative to the
// figure) and the mesh's own frame (its pose in the world, drawn and hit).
struct Primitive {
  // The definition's name, kept whole.
  std::string name;
  StaticMesh mesh;
  ObjectFrame homeFrame;
  ObjectFrame localFrame;
  // Own turning: an axis in the local frame's own axes, radians per second.
  Vec3 rotateVector;
  float rotateVectorSpeed = 0.0f;
  // Read from the files but taking no part in the motion.
  Vec3 rotateCenter;
  float rotateCenterSpeed = 0.0f;
  // The periodic move out and back: a unit direction, units per second, a
  // period (0: none) and the seconds left in the current period.
  Vec3 moveDirection;
  float moveSpeed = 0.0f;
  float movePeriod = 0.0f;
  float moveTimer = 0.0f;
  // The periodic scale pulse: change per second, period (0: none), seconds left.
  Vec3 scaleDelta;
  float scalePeriod = 0.0f;
  float scaleTimer = 0.0f;
  // A hit's push: the hitter's speed times pushFactor, slowed by
  // pushFriction; the part drifts for driftTime seconds, then walks home
  // during returnTime.
  float pushFactor = 0.0f;
  float pushFriction = 0.0f;
  float driftTime = 0.0f;
  float returnTime = 0.0f;
  // A hit's spin about the vertical: radians per second, damping, and how
  // long at least before it settles.
  float spinRate = 0.0f;
  float spinDamping = 0.0f;
  float spinTime = 0.0f;
  // 1 while a hit's spin is being undone.
  uint8_t knocked = 0;

  // The mesh's countdowns fall; the move and scale timers fall and are
  // reloaded with their periods once no longer above 0.
  void TickTimers(float dt);
  // A hit from `hitter` at `pushSpeed`: a part with a push factor leaves its
  // pose and drifts away from the hitter, then walks home; a part with a spin
  // rate spins about the vertical and is turned back. Any hit starts the
  // mesh's motion anew (a push factor of 0 gives speed 0, ending a drift).
  void Knock(const Vec3& hitter, float pushSpeed);
};

// Counts a period's timer down; at or below 0 it starts the next period, so
// right after a reload the timer equals its period (a period of 0 keeps it
// at 0).
void TickPeriod(float& timer, float period, float dt);

// Countdown indices of a part's mesh.
constexpr int PUSH_COUNTDOWN = 0;  // drift and walk home
constexpr int SPIN_COUNTDOWN = 1;  // least time before a spin settles

// One record per definition read since the cache was last emptied, as its
// definition block gives it (instance overrides never reach it). The track
// loading empties it before each load of the figure lists.
extern std::vector<Primitive> primitiveCache;

// Index of the first cached record named exactly `name` (case counts); when
// there is none, the cache's size (1 for an empty cache). Callers only test
// whether the result is below the size.
int FindCachedPrimitive(const std::string& name);
