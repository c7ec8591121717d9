#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ObjectFrame.h"
#include "core/Vec3.h"
#include "scene/ParticleSystem.h"
#include "scene/SpriteParticle.h"

namespace platform::gfx {
class Device;
}

// A fireball the player throws: it flies straight ahead at a fixed speed,
// homes in on a rival it finds ahead of it, explodes on the obstacles and on
// the ground, and burns out after its lifetime. A rival's own update catches
// the fireballs that reach it.
struct Fireball {
  // Position, flight direction (forward) and speed.
  ObjectFrame frame;
  // Drops the trail into raceEffects, where its particles live.
  ParticleSystem trail;
  // The glowing ball drawn at the fireball's position.
  SpriteParticle ball;
  uint8_t alive = 0;
  float lifetime = 0.0f;  // seconds of flight left
  // The rival homed on, an index into rivalRiders; NO_INDEX while none.
  int32_t target;

  // Not alive, no target.
  Fireball();

  // Starts the flight at `start` towards `aim` with its ball, its picture on
  // `device`.
  void Launch(const Vec3& start, const Vec3& aim, float speed, float newLifetime,
              platform::gfx::Device* device);
  // One frame of flight while alive: every obstacle part the frame's segment
  // crosses is knocked and explodes, then the ground; a target is looked for
  // until one is found and homed on; the ball moves and the trail grows. The
  // bursts and the trail take their pictures on `device`.
  void Update(float dt, platform::gfx::Device* device);
  // Draws the trail and the ball while alive.
  void Draw(const ObjectFrame& camera, platform::gfx::Device* device);
  // Ends the ball's life and lets go of the trail's list (its particles
  // belong to raceEffects).
  void Release();
};

// The fireballs of the race, the dead ones until the race update removes them.
extern std::vector<std::unique_ptr<Fireball>> activeFireballs;

// What the race gives every throw: the speed and the seconds of flight.
constexpr float FIREBALL_SPEED = 5500.0f;
constexpr float FIREBALL_LIFETIME = 3.0f;
