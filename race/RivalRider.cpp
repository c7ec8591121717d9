// The rivals: each steers an invisible frame from AI point to AI point, and
// its rider model follows.
#include <limits>

#include "data/GameSettings.h"
#include "data/SkillFactors.h"
#include "race/Fireball.h"
#include "race/HitEffects.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/Riders.h"
#include "scene/Figure.h"
#include "scene/Primitive.h"
#include "scene/StaticMesh.h"
#include "scene/Terrain.h"
#include "shell/GameApp.h"
#include "shell/Geometry.h"
#include "shell/OneShotSound.h"
#include "shell/Random.h"

namespace {

constexpr int HOVER_CLOCK = 1;  // a countdown of the rider model
constexpr int PASS_TIMER = 2;   // timers of the rider model
constexpr int STUN_TIMER = 3;

constexpr float HOVER_PERIOD = 3.0f;
constexpr float HOVER_RATE = 10.0f;
constexpr float ACCELERATION = 800.0f;
constexpr float CLIMB_RATE = 250.0f;
// Steering stops within this angle of the target either side.
constexpr float STEER_DEAD_ZONE = 0.002f;
// A rival reaches its target within this level distance, squared.
constexpr float ARRIVAL_SQUARED = 562500.0f;
// Figures and their parts this near the AI frame are tested, squared.
constexpr float FIGURE_REACH_SQUARED = 9000000.0f;
constexpr float PART_REACH_SQUARED = 1000000.0f;
constexpr float STUN_SECONDS = 5.0f;

// The braking before a bend: the first row whose angle the bend exceeds.
struct BendRow {
  float angle;       // the bend is above this, radians
  float brakeShare;  // of the top speed, above which the rival brakes
  float braking;     // per second
  float turnRate;
};
constexpr BendRow BEND_TABLE[] = {
    {0.6f, 0.4f, 1600.0f, 4.0f},  {0.5f, 0.6f, 1500.0f, 2.8f}, {0.4f, 0.7f, 1250.0f, 2.4f},
    {0.3f, 0.75f, 1200.0f, 2.0f}, {0.2f, 0.8f, 1150.0f, 1.6f}, {0.1f, 0.9f, 1100.0f, 1.2f},
};

// The width of the rivals' top speeds, truncated toward zero and held in
// the int range (a value out of it, or not a number, leaves no range).
int SpeedRange(float lowest, float highest) {
  const float width = highest - lowest;
  if (!(width >= 1.0f)) return 0;
  if (width >= static_cast<float>(std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(width);
}

Vec3 Up100(const Vec3& p) {
  return p.Plus({0.0f, 100.0f, 0.0f});
}

}  // namespace

RivalRider::RivalRider(const std::string& className, const std::string& riderFile,
                       const Vec3& position) {
  riderModel.Setup(className, riderFile, position.x, position.y, position.z, gameApp.device.get());
  broomModel.Setup("metla", "broom1.mdl", position.x, position.y, position.z, gameApp.device.get());
  riderModel.PlayAnimation("fly_fast");
  riderModel.frame.speed = RIVAL_MODEL_SPEED;
  totalLaps = gameSettings.lapCount;
  // RandomInt gives the lowest speed when the range is empty.
  topSpeed = static_cast<float>(
                 RandomInt(0, SpeedRange(trackConfig.MinSpeedRival, trackConfig.MaxSpeedRival))) +
             trackConfig.MinSpeedRival;
  targetSpeed = topSpeed;
  const int y = RandomInt(0, 100) - 50;
  const int x = RandomInt(0, 200) - 100;
  targetOffset = {static_cast<float>(x), static_cast<float>(y), 0.0f};
  aiFrame = riderModel.frame;
}

void RivalRider::Release() {
  broomModel = AnimatedModel();
  riderModel = AnimatedModel();
}

void RivalRider::Update(float dt) {
  ObjectFrame& ai = aiFrame;
  ObjectFrame& model = riderModel.frame;
  float& v = ai.speed;
  const float factor = skillFactors.rivalSpeedFactor;
  const int32_t player = playerRiders.empty() ? place : playerRiders[0]->place;
  const bool finished = lapsDone == totalLaps;

  if (aiPoint < 0 || size_t(aiPoint) >= aiPoints.size()) aiPoint = 0;
  const Vec3 target =
      aiPoints.empty() ? ai.position : aiPoints[size_t(aiPoint)].position.Plus(targetOffset);

  riderModel.Update(dt);
  if (raceTimers[RACE_TIMER_START].remaining > 0.0f) v = 0.0f;

  // Standing still it hovers, down for half the clock's period, then up.
  float& hover = riderModel.countdowns[HOVER_CLOCK];
  if (v == 0.0f && hover <= 0.0f) hover = HOVER_PERIOD;
  if (v == 0.0f) {
    if (hover > HOVER_PERIOD / 2.0f) ai.position.y -= HOVER_RATE * dt;
    if (hover < HOVER_PERIOD / 2.0f) ai.position.y += HOVER_RATE * dt;
  }

  if (finished && v < 400.0f) {
    if (riderModel.cycleFinished && riderModel.animationName == "from_fast_to_slow")
      riderModel.PlayAnimation("fly1");
    if (riderModel.animationName == "fly_fast") riderModel.PlayAnimation("from_fast_to_slow");
  }

  if (lapsDone < totalLaps) {
    if (v < targetSpeed) v += ACCELERATION * dt;
    if (v > targetSpeed) v = targetSpeed;
  } else {
    if (v > 0.0f) v -= static_cast<float>(400 + RandomInt(0, 20)) * dt;
    if (v < 0.0f) v = 0.0f;
  }
  if (riderModel.timers[STUN_TIMER].remaining > 0.0f) v = 0.0f;

  // The rubber band: behind the player the rival speeds up, ahead of it it
  // slows down, each within its kind's bounds, and neither for a second
  // after the two change order.
  const bool paced = rubberBandKind == 0   ? lapsDone < totalLaps
                     : rubberBandKind == 1 ? lapsDone != totalLaps
                                           : false;
  if (paced) {
    RepeatTimer& passHold = riderModel.timers[PASS_TIMER];
    if ((player < lastPlace && place < player) || (lastPlace < player && player < place))
      passHold.Start(1.0f, 0.0f);
    if (!(passHold.remaining > 0.0f)) {
      const float faster = rubberBandKind == 0 ? 6.0f / 4.0f : 8.0f / 6.0f;
      const float slower = rubberBandKind == 0 ? 2.0f / 3.0f : 4.0f / 5.0f;
      if (player < place && topSpeed * faster * factor > targetSpeed) targetSpeed += 150.0f * dt;
      if (place < player && topSpeed * slower * factor < targetSpeed) targetSpeed -= 50.0f * dt;
    }
  }
  if (lapsDone == totalLaps - 1) targetSpeed = factor * topSpeed;
  lastPlace = place;

  // Every figure, harmful or not, throws the rival off and is knocked.
  for (Figure& figure : trackFigures) {
    if (!(DistanceSquared(figure.frame.position, ai.position) < FIGURE_REACH_SQUARED)) continue;
    for (Primitive& part : figure.primitives) {
      if (!(DistanceSquared(part.mesh.frame.position, ai.position) < PART_REACH_SQUARED)) continue;
      if (!CollideFrameWithMesh(part.mesh, ai, 5000.0f * dt, 5000.0f * dt, 13000.0f * dt, 2500.0f,
                                0.95f))
        continue;
      ai.StartSpin(ai.up.x, ai.up.y, ai.up.z, RandomInt(0, 2) == 1 ? -6.0f : 8.0f, 4.0f);
      const Vec3 off =
          ai.motionDirection.Plus({0.0f, static_cast<float>(RandomInt(0, 100) - 50) / 50.0f, 0.0f});
      ai.StartMotion(off.x, off.y, off.z, 1000.0f, 2.0f);
      if (v > 500.0f) v -= v / 3.0f;
      part.Knock(ai.position, v / 5.0f);
    }
  }

  if (lapsDone < totalLaps) {
    // Climb or sink to the target's height.
    if (target.y - ai.position.y > 0.0f) {
      ai.position.y += CLIMB_RATE * dt;
      if (ai.position.y > target.y) ai.position.y = target.y;
    } else {
      ai.position.y -= CLIMB_RATE * dt;
      if (ai.position.y < target.y) ai.position.y = target.y;
    }
    // Turn towards the target, the sign from the level cross product.
    const Vec3 r = ai.right;
    const float dx = target.x - ai.position.x, dz = target.z - ai.position.z;
    const float angle = AngleBetween(r, {dx, r.y, dz});
    steerAngle = r.x * dz - r.z * dx > 0.0f ? angle : -angle;
    if (steerAngle > STEER_DEAD_ZONE) ai.RotateAboutAxis(ai.up, dt * turnRate);
    if (steerAngle < -STEER_DEAD_ZONE) ai.RotateAboutAxis(ai.up, -dt * turnRate);
    // Past the target's side: straight at it.
    if (lastSteerAngle * steerAngle < 0.0f) {
      ai.TurnTowards(ai.up, Up100(ai.position));
      ai.TurnTowards(ai.right, {target.x, ai.position.y, target.z});
    }
  }
  lastSteerAngle = steerAngle;
  ai.MoveStep(dt);
  ai.SpinStep(dt);

  // Fly, and keep 40 above the ground.
  const Vec3 start = ai.position;
  ai.position.Add(ai.right.Times(v * dt));
  Vec3 ground;
  if (HitTerrain(ai.position, trackTerrain.get(), start, ai.position.Minus({0.0f, 40.0f, 0.0f}),
                 ground) &&
      HitTerrain(ai.position, trackTerrain.get(), ai.position.Minus({0.0f, 500.0f, 0.0f}),
                 ai.position.Plus({0.0f, 500.0f, 0.0f}), ground))
    ai.position.y = ground.y + 40.0f;

  // Every fireball in reach stuns the rival, alive or not.
  const float reach = 2.0f * riderModel.radius + dt * model.speed * 3.0f;
  for (const auto& fireball : activeFireballs) {
    if (!(DistanceSquared(fireball->frame.position, model.position) < reach * reach)) continue;
    AddExplosion(model.position, RIVAL_HIT_BURST);
    riderModel.timers[STUN_TIMER].Start(STUN_SECONDS * skillFactors.stunTimeFactor, 0.0f);
    PlayOneShotSound("die.wav");
    ObjectFrame sparks = model;
    AddSparks(sparks, model.position, model.position.Minus(model.forward.Times(10.0f)),
              model.position, RIVAL_HIT_BURST);
    v = 0.0f;
    ai.StartSpin(ai.up.x, ai.up.y, ai.up.z, static_cast<float>(RandomInt(0, 100) - 50), 0.5f);
    fireball->alive = 0;
  }

  // The bend after the target sets the turn rate and the braking.
  const int32_t points = static_cast<int32_t>(aiPoints.size());
  nextAiPoint = aiPoint + 1;
  if (nextAiPoint >= points) nextAiPoint -= points;
  turnRate = 1.0f;
  if (nextAiPoint >= 0 && nextAiPoint < points) {
    const Vec3& bend = aiPoints[size_t(nextAiPoint)].position;
    const float c = AngleBetween({ai.right.x, 0.0f, ai.right.z},
                                 {bend.x - ai.position.x, 0.0f, bend.z - ai.position.z});
    for (const BendRow& row : BEND_TABLE) {
      if (!(c > row.angle)) continue;
      turnRate = row.turnRate;
      if (v > row.brakeShare * topSpeed) v -= row.braking * dt;
      break;
    }
  }

  const float ax = target.x - ai.position.x, az = target.z - ai.position.z;
  if (!aiPoints.empty() && ax * ax + az * az < ARRIVAL_SQUARED) {
    NextAiPoint();
    lastSteerAngle = 0.0f;
  }
  ai.TurnTowards(ai.up, Up100(ai.position));

  // The rider model follows a fifth of the way per update and turns after
  // the AI frame's heading; the broom sits at its seat.
  model.position.Add(ai.position.Minus(model.position).DividedBy(5.0f));
  model.TurnTowards(model.up, Up100(model.position));
  const Vec3 heading{model.right.x + dt * (ai.right.x - model.right.x) * 3.0f, 0.0f,
                     model.right.z + dt * (ai.right.z - model.right.z) * 3.0f};
  model.TurnTowards(model.right, model.position.Plus(heading));
  broomModel.frame = model;
  broomModel.frame.position.Add(riderModel.attachments[0]);
}
