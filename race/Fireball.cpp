#include "race/Fireball.h"

#include "core/Geometry.h"
#include "platform/emu/gfx/Types.h"
#include "race/GameApp.h"
#include "race/HitEffects.h"
#include "race/OneShotSound.h"
#include "race/RaceGlobals.h"
#include "race/Riders.h"
#include "scene/Figure.h"
#include "scene/Primitive.h"
#include "scene/StaticMesh.h"
#include "scene/Terrain.h"

namespace {

namespace gfx = platform::gfx;

// Only parts this near the fireball are tested.
constexpr float OBSTACLE_REACH = 2000.0f;
// A rival is chosen as the target between these distances and within this
// angle of the flight direction.
constexpr float TARGET_NEAREST = 500.0f;
constexpr float TARGET_FURTHEST = 4000.0f;
constexpr float TARGET_ANGLE = 0.4f;
// The share of the way to the target the flight turns per second.
constexpr float HOMING_RATE = 10.0f;

}  // namespace

Fireball::Fireball() : target(NO_INDEX) {
  ball.colour = {};
  ball.colourChange = {};
}

void Fireball::Launch(const Vec3& start, const Vec3& aim, float speed, float newLifetime,
                      gfx::Device* device) {
  frame.position = start;
  frame.speed = speed;
  lifetime = newLifetime;
  frame.TurnTowards(frame.forward, aim);
  alive = 1;
  trail.alive = true;
  trail.visible = true;
  // Blended by its alpha, modulated.
  ball.Setup(frame.position, 50.0f, 50.0f, "fire_ball0", "tga", gfx::BLEND_SRCALPHA,
             gfx::BLEND_INVSRCALPHA, gfx::TOP_MODULATE, gfx::TOP_MODULATE, {255, 255, 255, 255},
             {0, 0, 0, 0}, 1, 0.1f, 10000, {0, 0, 0}, 0.0f, 0.0f, device);
}

void Fireball::Update(float dt, gfx::Device* device) {
  if (!alive) return;
  const Vec3 from = frame.position;
  const Vec3 to = from.Plus(frame.forward.Times(frame.speed * dt));
  // The sparks point away from a spot just behind the fireball; one frame
  // orients every spark of this update, each from where the last one left it.
  const Vec3 behind = from.Minus(frame.forward.Times(10.0f));
  ObjectFrame aim;

  for (Figure& figure : trackFigures) {
    if (figure.timers[FIGURE_HARMLESS_TIMER].remaining > 0.0f) continue;
    for (Primitive& part : figure.primitives) {
      if (!(Distance(part.mesh.frame.position, from) < OBSTACLE_REACH)) continue;
      part.mesh.UpdateWorldVertices();
      Vec3 hit;
      if (!HitStaticMesh(from, part.mesh, from, to, hit)) continue;
      part.Knock(from, frame.speed / 5.0f);
      alive = 0;
      PlayOneShotSound("explode_figure.wav");
      AddExplosion(from, OBSTACLE_BURST, device);
      AddSparks(aim, hit, behind, from, OBSTACLE_BURST, device);
    }
  }
  if (!alive) return;

  Vec3 ground;
  if (HitTerrain(from, trackTerrain.get(), from, to, ground)) {
    alive = 0;
    PlayOneShotSound("explode_land.wav");
    AddExplosion(from, GROUND_BURST, device);
    AddSparks(aim, from, behind, from, GROUND_BURST, device);
    return;
  }

  if (target == NO_INDEX) {
    for (size_t i = 0; i < rivalRiders.size(); ++i) {
      const Vec3& rival = rivalRiders[i]->riderModel.frame.position;
      const float distance = Distance(from, rival);
      if (distance < TARGET_FURTHEST && distance > TARGET_NEAREST &&
          AngleBetween(frame.forward, rival.Minus(from)) < TARGET_ANGLE)
        target = static_cast<int32_t>(i);
    }
  }
  if (target >= 0 && size_t(target) < rivalRiders.size()) {
    Vec3 toRival = rivalRiders[size_t(target)]->riderModel.frame.position.Minus(from);
    toRival.Normalize();
    const Vec3 f = frame.forward;
    frame.TurnTowards(f, from.Plus(f).Plus(toRival.Minus(f).Times(dt * HOMING_RATE)));
  }

  frame.position.Add(frame.forward.Times(frame.speed * dt));

  trail.frame = frame;
  ball.frame = frame;
  trail.EmitTrail(dt, device, raceEffects);
  ball.Update(dt);

  lifetime -= dt;
  if (lifetime <= 0.0f) alive = 0;
}

void Fireball::Draw(const ObjectFrame& camera, platform::gfx::Device* device) {
  if (!alive) return;
  trail.frame = frame;
  ball.frame = frame;
  trail.Draw(camera, device, gameApp);
  ball.Draw(camera, device, gameApp);
}

void Fireball::Release() {
  ball.Release();
  // The trail's particles went to raceEffects, which frees them.
  trail.particles.clear();
  trail.particles.shrink_to_fit();
}
