#pragma once

#include <cstdint>
#include <vector>

#include "core/FloatColor.h"
#include "core/ObjectFrame.h"
#include "core/Vec3.h"
#include "scene/SpriteParticle.h"

namespace platform::gfx {
class Device;
}
struct BoundTextureMemo;

// A group of sprite particles with a place of its own: the emitter of the
// sparks round a ring and of a fireball's trail.
struct ParticleSystem {
  bool visible = true;
  // False once the system has run out of particles.
  bool alive = true;
  ObjectFrame frame;  // the emitter's place and axes
  ParticleList particles;

  // Updates every particle, then removes the dead ones (the others keep
  // their order); a system left without particles is no longer alive.
  void Update(float dt);
  // Draws every particle in order while the system is visible.
  void Draw(const ObjectFrame& camera, platform::gfx::Device* device, BoundTextureMemo& memo) const;
  // Releases and deletes every particle.
  void Clear();
  // Updates the system, then drops one new trail particle at the emitter into
  // `effects` (the race's loose particles, not the system's own list),
  // drifting back along the emitter's right axis with a random spread. New
  // particles' pictures are loaded on `device`, here and in the ring's calls
  // below.
  void EmitTrail(float dt, platform::gfx::Device* device, ParticleList& effects);
};

// The sparks round a red or blue ring: the ring of sparks flying out from
// its centre when it is made, then sparks born at random on its turning
// circle of points.
struct SparkRingSystem : ParticleSystem {
  static constexpr float RING_RADIUS = 250.0f;

  int32_t ringState = 0;  // 1 once the ring exists
  FloatColor sparkColour;
  std::vector<Vec3> ringPoints;  // in world space

  // Takes the ring's frame and spark colour and lays 13 sparks and 13 ring
  // points on the circle of radius 250 in the plane of its up and right axes
  // (angles 0, 0.5, ... 6.0 radians).
  void CreateSparkRing(const ObjectFrame& ringFrame, const FloatColor& colour,
                       platform::gfx::Device* device);
  // Updates the system; then each ring point turns about the ring's forward
  // axis by dt radians and, one time in ten, gives birth to a spark.
  void UpdateSparkRing(float dt, platform::gfx::Device* device);
};

// The particles of the three emitters, as set up.
struct EmitterKind {
  const char* texture;
  const char* extension;
  float halfWidth, halfHeight;
  uint32_t srcBlend, destBlend, colorOp, alphaOp;
  FloatColor colour;  // the ring point's spark takes the system's sparkColour instead
  FloatColor change;  // per second
  int32_t frames;
  float frameTime;
  int32_t loops;
  float speed, friction;
};
extern const EmitterKind RING_BURST;  // the 13 sparks of a new ring
extern const EmitterKind RING_SPARK;  // a spark born on a ring point
extern const EmitterKind TRAIL;       // a fireball's trail particle
