// The rivals: each steers an invisible frame from AI point to AI point, and
// its rider model follows.
#include <limits>

#include "core/Geometry.h"
#include "core/Random.h"
#include "data/GameSettings.h"
#include "data/SkillFactors.h"
#include "race/FigureCollision.h"
#include "race/Fireball.h"
#include "race/HitEffects.h"
#include "race/OneShotSound.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/Riders.h"
#include "scene/Figure.h"
#include "scene/Primitive.h"
#include "scene/StaticMesh.h"
#include "scene/Terrain.h"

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

// Standing still it hovers, down for half the clock's period, then up.
void Hover(RivalRider& rival, float dt) {
  ObjectFrame& ai = rival.aiFrame;
  float& hover = rival.riderModel.countdowns[HOVER_CLOCK];
  if (ai.speed == 0.0f && hover <= 0.0f) hover = HOVER_PERIOD;
  if (ai.speed == 0.0f) {
    if (hover > HOVER_PERIOD / 2.0f) ai.position.y -= HOVER_RATE * dt;
    if (hover < HOVER_PERIOD / 2.0f) ai.position.y += HOVER_RATE * dt;
  }
}

// Up to the target speed while racing; slowing to a stop, and flying slow,
// once finished; held still while stunned.
void ChangeSpeed(RivalRider& rival, float dt) {
  AnimatedModel& model = rival.riderModel;
  float& v = rival.aiFrame.speed;
  if (rival.lapsDone == rival.totalLaps && v < 400.0f) {
    if (model.cycleFinished && model.animationName == "from_fast_to_slow")
      model.PlayAnimation("fly1");
    if (model.animationName == "fly_fast") model.PlayAnimation("from_fast_to_slow");
  }
  if (rival.lapsDone < rival.totalLaps) {
    if (v < rival.targetSpeed) v += ACCELERATION * dt;
    if (v > rival.targetSpeed) v = rival.targetSpeed;
  } else {
    if (v > 0.0f) v -= static_cast<float>(400 + RandomInt(0, 20)) * dt;
    if (v < 0.0f) v = 0.0f;
  }
  if (model.timers[STUN_TIMER].remaining > 0.0f) v = 0.0f;
}

// The rubber band: behind the player the rival speeds up, ahead of it it
// slows down, each within its kind's bounds, and neither for a second
// after the two change order.
void PaceAgainstPlayer(RivalRider& rival, int32_t player, float dt) {
  const float factor = skillFactors.rivalSpeedFactor;
  const int32_t place = rival.place;
  const int32_t kind = rival.rubberBandKind;
  const bool paced = kind == 0   ? rival.lapsDone < rival.totalLaps
                     : kind == 1 ? rival.lapsDone != rival.totalLaps
                                 : false;
  if (paced) {
    RepeatTimer& passHold = rival.riderModel.timers[PASS_TIMER];
    if ((player < rival.lastPlace && place < player) ||
        (rival.lastPlace < player && player < place))
      passHold.Start(1.0f, 0.0f);
    if (!(passHold.remaining > 0.0f)) {
      const float faster = kind == 0 ? 6.0f / 4.0f : 8.0f / 6.0f;
      const float slower = kind == 0 ? 2.0f / 3.0f : 4.0f / 5.0f;
      if (player < place && rival.topSpeed * faster * factor > rival.targetSpeed)
        rival.targetSpeed += 150.0f * dt;
      if (place < player && rival.topSpeed * slower * factor < rival.targetSpeed)
        rival.targetSpeed -= 50.0f * dt;
    }
  }
  if (rival.lapsDone == rival.totalLaps - 1) rival.targetSpeed = factor * rival.topSpeed;
  rival.lastPlace = place;
}

// Every figure, harmful or not, throws the rival off and is knocked.
void ThrownOffFigures(ObjectFrame& ai, float dt) {
  float& v = ai.speed;
  CollideWithFigures(
      ai, {FIGURE_REACH_SQUARED, PART_REACH_SQUARED, false},
      [&] {
        return MeshPush{5000.0f * dt, 5000.0f * dt, 13000.0f * dt, 2500.0f, 0.95f};
      },
      [&](Primitive& part) {
        ai.StartSpin(ai.up.x, ai.up.y, ai.up.z, RandomInt(0, 2) == 1 ? -6.0f : 8.0f, 4.0f);
        const Vec3 off = ai.motionDirection.Plus(
            {0.0f, static_cast<float>(RandomInt(0, 100) - 50) / 50.0f, 0.0f});
        ai.StartMotion(off.x, off.y, off.z, 1000.0f, 2.0f);
        if (v > 500.0f) v -= v / 3.0f;
        part.Knock(ai.position, v / 5.0f);
      });
}

// Climbs or sinks to the target's height and turns towards it, the sign
// from the level cross product; past the target's side, straight at it.
void SteerToTarget(RivalRider& rival, const Vec3& target, float dt) {
  ObjectFrame& ai = rival.aiFrame;
  if (target.y - ai.position.y > 0.0f) {
    ai.position.y += CLIMB_RATE * dt;
    if (ai.position.y > target.y) ai.position.y = target.y;
  } else {
    ai.position.y -= CLIMB_RATE * dt;
    if (ai.position.y < target.y) ai.position.y = target.y;
  }
  const Vec3 r = ai.right;
  const float dx = target.x - ai.position.x, dz = target.z - ai.position.z;
  const float angle = AngleBetween(r, {dx, r.y, dz});
  rival.steerAngle = r.x * dz - r.z * dx > 0.0f ? angle : -angle;
  if (rival.steerAngle > STEER_DEAD_ZONE) ai.RotateAboutAxis(ai.up, dt * rival.turnRate);
  if (rival.steerAngle < -STEER_DEAD_ZONE) ai.RotateAboutAxis(ai.up, -dt * rival.turnRate);
  if (rival.lastSteerAngle * rival.steerAngle < 0.0f) {
    ai.TurnTowards(ai.up, Up100(ai.position));
    ai.TurnTowards(ai.right, {target.x, ai.position.y, target.z});
  }
}

// Fly, and keep 40 above the ground.
void FlyOverGround(ObjectFrame& ai, float dt) {
  const Vec3 start = ai.position;
  ai.position.Add(ai.right.Times(ai.speed * dt));
  Vec3 ground;
  if (HitTerrain(ai.position, trackTerrain.get(), start, ai.position.Minus({0.0f, 40.0f, 0.0f}),
                 ground) &&
      HitTerrain(ai.position, trackTerrain.get(), ai.position.Minus({0.0f, 500.0f, 0.0f}),
                 ai.position.Plus({0.0f, 500.0f, 0.0f}), ground))
    ai.position.y = ground.y + 40.0f;
}

// Every fireball in reach stuns the rival, alive or not.
void StunByFireballs(RivalRider& rival, float dt, platform::gfx::Device* device) {
  ObjectFrame& ai = rival.aiFrame;
  const ObjectFrame& model = rival.riderModel.frame;
  const float reach = 2.0f * rival.riderModel.radius + dt * model.speed * 3.0f;
  for (const auto& fireball : activeFireballs) {
    if (!(DistanceSquared(fireball->frame.position, model.position) < reach * reach)) continue;
    AddExplosion(model.position, RIVAL_HIT_BURST, device);
    rival.riderModel.timers[STUN_TIMER].Start(STUN_SECONDS * skillFactors.stunTimeFactor, 0.0f);
    PlayOneShotSound("die.wav");
    ObjectFrame sparks = model;
    AddSparks(sparks, model.position, model.position.Minus(model.forward.Times(10.0f)),
              model.position, RIVAL_HIT_BURST, device);
    ai.speed = 0.0f;
    ai.StartSpin(ai.up.x, ai.up.y, ai.up.z, static_cast<float>(RandomInt(0, 100) - 50), 0.5f);
    fireball->alive = 0;
  }
}

// The bend after the target sets the turn rate and the braking.
void BrakeForBend(RivalRider& rival, float dt) {
  ObjectFrame& ai = rival.aiFrame;
  const int32_t points = static_cast<int32_t>(aiPoints.size());
  rival.nextAiPoint = rival.aiPoint + 1;
  if (rival.nextAiPoint >= points) rival.nextAiPoint -= points;
  rival.turnRate = 1.0f;
  if (rival.nextAiPoint < 0 || rival.nextAiPoint >= points) return;
  const Vec3& bend = aiPoints[size_t(rival.nextAiPoint)].position;
  const float c = AngleBetween({ai.right.x, 0.0f, ai.right.z},
                               {bend.x - ai.position.x, 0.0f, bend.z - ai.position.z});
  for (const BendRow& row : BEND_TABLE) {
    if (!(c > row.angle)) continue;
    rival.turnRate = row.turnRate;
    if (ai.speed > row.brakeShare * rival.topSpeed) ai.speed -= row.braking * dt;
    break;
  }
}

// The rider model follows a fifth of the way per update and turns after
// the AI frame's heading; the broom sits at its seat.
void FollowAiFrame(RivalRider& rival, float dt) {
  const ObjectFrame& ai = rival.aiFrame;
  ObjectFrame& model = rival.riderModel.frame;
  model.position.Add(ai.position.Minus(model.position).DividedBy(5.0f));
  model.TurnTowards(model.up, Up100(model.position));
  const Vec3 heading{model.right.x + dt * (ai.right.x - model.right.x) * 3.0f, 0.0f,
                     model.right.z + dt * (ai.right.z - model.right.z) * 3.0f};
  model.TurnTowards(model.right, model.position.Plus(heading));
  rival.broomModel.frame = model;
  rival.broomModel.frame.position.Add(rival.riderModel.attachments[0]);
}

}  // namespace

RivalRider::RivalRider(const std::string& className, const std::string& riderFile,
                       const Vec3& position, platform::gfx::Device* device) {
  riderModel.Setup(className, riderFile, position.x, position.y, position.z, device);
  broomModel.Setup("metla", "broom1.mdl", position.x, position.y, position.z, device);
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

void RivalRider::Update(float dt, platform::gfx::Device* device) {
  ObjectFrame& ai = aiFrame;
  const int32_t player = playerRiders.empty() ? place : playerRiders[0]->place;

  if (aiPoint < 0 || size_t(aiPoint) >= aiPoints.size()) aiPoint = 0;
  const Vec3 target =
      aiPoints.empty() ? ai.position : aiPoints[size_t(aiPoint)].position.Plus(targetOffset);

  riderModel.Update(dt);
  if (raceTimers[RACE_TIMER_START].remaining > 0.0f) ai.speed = 0.0f;
  Hover(*this, dt);
  ChangeSpeed(*this, dt);
  PaceAgainstPlayer(*this, player, dt);
  ThrownOffFigures(ai, dt);

  if (lapsDone < totalLaps) SteerToTarget(*this, target, dt);
  lastSteerAngle = steerAngle;
  ai.MoveStep(dt);
  ai.SpinStep(dt);
  FlyOverGround(ai, dt);
  StunByFireballs(*this, dt, device);
  BrakeForBend(*this, dt);

  const float ax = target.x - ai.position.x, az = target.z - ai.position.z;
  if (!aiPoints.empty() && ax * ax + az * az < ARRIVAL_SQUARED) {
    NextAiPoint();
    lastSteerAngle = 0.0f;
  }
  ai.TurnTowards(ai.up, Up100(ai.position));
  FollowAiFrame(*this, dt);
}
