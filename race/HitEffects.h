#pragma once

#include <cstdint>

#include "core/ObjectFrame.h"
#include "core/Vec3.h"

namespace platform::gfx {
class Device;
}

// The burst of a hit, added to raceEffects: one explosion (the 17 frames of
// "blow00" played once, added to the scene) and 40 sparks thrown out from it.
// A stunned rival, a fireball on an obstacle and a fireball on the ground
// make it with sets of values of their own. The particles take their pictures
// on the device given.

constexpr int HIT_SPARK_COUNT = 40;

// What differs between the kinds of hit.
struct HitBurst {
  uint32_t stageOp;     // the stage-0 colour and alpha operation of every particle
  float sparkHalfSize;  // half width and half height of a spark
  int32_t sparkSpeed;   // a spark flies at this plus RandomInt(0, this)
  float sparkFriction;
};

extern const HitBurst RIVAL_HIT_BURST;  // a fireball on a rival
extern const HitBurst OBSTACLE_BURST;   // a fireball on an obstacle's part
extern const HitBurst GROUND_BURST;     // a fireball on the ground

// Appends the explosion at `at`: half size 200, fading by 10 of alpha a second.
void AddExplosion(const Vec3& at, const HitBurst& burst, platform::gfx::Device* device);

// Appends the 40 sparks at `at`. Each is aimed by `aim`: the frame is placed
// at `origin`, its forward axis turned towards `away`, then turned at random
// about its forward, right and up axes in turn; the spark flies along its up
// axis. Each spark starts from the orientation the previous one left.
void AddSparks(ObjectFrame& aim, const Vec3& origin, const Vec3& away, const Vec3& at,
               const HitBurst& burst, platform::gfx::Device* device);
