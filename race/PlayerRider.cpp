// The racing player's flight.
#include <cmath>
#include <cstdlib>

#include "core/Geometry.h"
#include "core/Random.h"
#include "data/GameSettings.h"
#include "race/FigureCollision.h"
#include "race/OneShotSound.h"
#include "race/PathSearch.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/Riders.h"
#include "scene/Figure.h"
#include "scene/Primitive.h"
#include "scene/StaticMesh.h"
#include "scene/Terrain.h"
#include "shell/SoundBank.h"

namespace {

// Below this height above the ground the rider flies the low "fly_run1".
constexpr int LOW_FLIGHT_HEIGHT = 80;
// Above this height the rider sinks back at ten times the excess per second.
constexpr float CEILING = 950.0f;
// The heading may turn this far from the next path point before the rider
// flies the wrong way (102.8 degrees).
constexpr float WRONG_WAY_ANGLE = 1.7942858f;

// Figures and their parts this near the rider are tested, squared.
constexpr float FIGURE_REACH_SQUARED = 25000000.0f;
constexpr float PART_REACH_SQUARED = 2250000.0f;

bool IsPainAnimation(const std::string& name) {
  return name == "pain_left" || name == "pain_right" || name == "pain_forward";
}

// The pain sound, unless its first voice still plays it.
void PlayPainSound() {
  if (!gameSettings.soundOn) return;
  if (soundBank.FreeVoiceIndex("player_pain.wav") != 0) return;
  PlayOneShotSound("player_pain.wav");
}

// At the end of a cycle the next flight animation starts; none while the
// rider falls, and never two in one update.
void PlayNextFlightAnimation(AnimatedModel& riderModel, float v, float top) {
  const ObjectFrame& rider = riderModel.frame;
  const std::string current = riderModel.animationName;
  if (current == "fall1" || !riderModel.cycleFinished) return;
  const char* next = nullptr;
  Vec3 ground;
  if (HitTerrain(rider.position, trackTerrain.get(), rider.position.Minus({0.0f, 2000.0f, 0.0f}),
                 rider.position, ground)) {
    const int height = static_cast<int>(std::fabs(rider.position.y - ground.y));
    if (height < LOW_FLIGHT_HEIGHT && current != "fly_run1") next = "fly_run1";
    if (height >= LOW_FLIGHT_HEIGHT && current == "fly_run1") next = "fly_fast";
  }
  if (next == nullptr) {
    if (current == "from_slow_to_fast")
      next = "fly_fast";
    else if (current == "fly1" && v > 0.5f * top)
      next = "from_slow_to_fast";
    else if (current == "fly_fast" && v <= 0.5f * top)
      next = "from_fast_to_slow";
    else if (current == "from_fast_to_slow")
      next = "fly1";
    else if (IsPainAnimation(current))
      next = "fly1";
    else if (current == "throw_fast")
      next = "fly_fast";
  }
  if (next != nullptr) riderModel.PlayAnimation(next);
}

// Pushed off the rivals.
void PushOffRivals(ObjectFrame& rider, float v) {
  for (const auto& rival : rivalRiders) {
    const Vec3& at = rival->riderModel.frame.position;
    const float reach = 0.8f * rival->riderModel.radius;
    if (DistanceSquared(at, rider.position) < reach * reach) {
      const Vec3 away = rider.position.Minus(at);
      rider.StartMotion(away.x, away.y, away.z, v / 5.0f + 100.0f, 0.95f);
    }
  }
}

// Bounced off the harmful figures' parts, which are knocked in turn.
void BounceOffFigures(ObjectFrame& rider, float dt) {
  float& v = rider.speed;
  CollideWithFigures(
      rider, {FIGURE_REACH_SQUARED, PART_REACH_SQUARED, true},
      [&] {
        return MeshPush{v * dt, v * dt, 1.75f * v * dt, 500.0f, 2.0f};
      },
      [&](Primitive& part) {
        PlayPainSound();
        rider.StartSpin(rider.up.x, rider.up.y, rider.up.z,
                        static_cast<float>(RandomInt(0, 100) - 50) / 20.0f, 3.0f);
        if (v > 300.0f) v -= v / 2.0f;
        part.Knock(rider.position, v);
      });
}

// One terrain probe: a short segment from where the rider started the update,
// then a long one through where it is now for the point that pushes it off.
struct TerrainProbe {
  Vec3 shortEnd, longStart, longEnd;
  bool below;  // the rider is set 40 above the point found
  float pushSpeed, pushFriction;
  const char* pain;  // the animation of a hard touch, if any
  float loss;        // of speed at a first touch
};

void Probe(PlayerRider& player, const Vec3& start, const TerrainProbe& probe, float dt) {
  ObjectFrame& rider = player.riderModel.frame;
  float& v = rider.speed;
  const float top = maxSpeed;
  const auto inPainBand = [&] { return 0.8f * top < v && v < top; };
  Vec3 hit;
  if (!HitTerrain(rider.position, trackTerrain.get(), start, probe.shortEnd, hit)) return;
  if (!HitTerrain(rider.position, trackTerrain.get(), probe.longStart, probe.longEnd, hit)) return;
  if (probe.below) rider.position.y = hit.y + 40.0f;
  const Vec3 away = rider.position.Minus(hit);
  rider.StartMotion(away.x, away.y, away.z, probe.pushSpeed, probe.pushFriction);
  rider.MoveStep(dt);
  v -= v / 10.0f;
  if (probe.pain != nullptr && inPainBand() && player.riderModel.animationName != probe.pain)
    player.riderModel.PlayAnimation(probe.pain);
  player.collided = 1;
  if (player.collidedBefore == 0 && inPainBand()) v -= probe.loss;
}

// The terrain ahead, below and at either side; each probe starts from where
// the earlier ones have left the rider.
void ProbeTerrain(PlayerRider& player, const Vec3& start, const ObjectFrame& level, float dt) {
  const Vec3& p = player.riderModel.frame.position;
  const float& v = player.riderModel.frame.speed;
  const float top = maxSpeed;
  {
    const Vec3 reach = level.right.Times(top * dt * 1.5f);
    const Vec3 span = level.right.Times(10000.0f * dt);
    Probe(player, start,
          {p.Plus(reach), p.Minus(span), p.Plus(span), false, v / 4.0f + 200.0f, 2.0f,
           "pain_forward", 800.0f},
          dt);
  }
  Probe(player, start,
        {p.Minus({0.0f, 40.0f, 0.0f}), p.Minus({0.0f, 500.0f, 0.0f}), p.Plus({0.0f, 500.0f, 0.0f}),
         true, v / 3.0f + 100.0f, 1.0f, nullptr, 500.0f},
        dt);
  for (const float side : {-1.0f, 1.0f}) {
    const Vec3 reach = level.forward.Times(side * top * dt);
    const Vec3 span = level.forward.Times(5000.0f * dt);
    Probe(player, start,
          {p.Plus(reach), p.Minus(span), p.Plus(span), false, v / 4.0f + 200.0f, 2.0f,
           side < 0.0f ? "pain_left" : "pain_right", 800.0f},
          dt);
  }
}

// A roll turns the heading, faster the slower the rider flies; past the
// top speed by more than 200 the root's argument would be negative and
// counts as 0, so the rider does not turn by the roll.
void TurnByRoll(ObjectFrame& rider, const ObjectFrame& level, float dt) {
  const float v = rider.speed, top = maxSpeed;
  const float slowness = std::sqrt(std::sqrt(std::fmax(0.0f, top / 200.0f + 1.0f - v / 200.0f)));
  for (const float side : {1.0f, -1.0f}) {
    const float roll = AngleBetween(rider.forward, level.forward);
    if (!(roll > 0.02f)) continue;
    const float tilt = AngleBetween(rider.forward, level.up);
    if (side > 0.0f ? !(tilt > 1.57f) : !(tilt < 1.57f)) continue;
    rider.RotateAboutAxis({0.0f, 1.0f, 0.0f}, side * roll * dt * 2.0f * slowness);
    const float rollAfter = AngleBetween(rider.forward, level.forward);
    const float lift = AngleBetween(rider.right, level.up);
    rider.RotateAboutAxis(rider.right, side * rollAfter * dt * lift * 3.0f);
  }
}

// The nose comes back level by the share 2 dt, and the travel direction
// lags the heading more the faster the rider flies: a share per update,
// whatever the frame time.
void LevelAndLag(ObjectFrame& rider, ObjectFrame& travelFrame, const ObjectFrame& level, float dt) {
  rider.TurnTowards(
      rider.right,
      rider.position.Plus(rider.right).Plus(level.right.Minus(rider.right).Times(dt * 2.0f)));
  const float lag = rider.speed / 500.0f + 1.0f;
  const Vec3 travel = travelFrame.right.Plus(rider.right.Minus(travelFrame.right).DividedBy(lag));
  travelFrame.TurnTowards(travelFrame.right, travelFrame.position.Plus(travel.Times(1000.0f)));
}

// The rider flies the wrong way when its heading turns too far from the
// path point after the nearest.
void UpdateWrongWay(PlayerRider& player) {
  const ObjectFrame& rider = player.riderModel.frame;
  int32_t nearest = FindNearestPathPoint(rider.position, player.nearestPathPoint);
  if (nearest == NO_INDEX) nearest = 0;
  if (!pathPoints.empty()) {
    const size_t next = size_t(nearest) + 1 < pathPoints.size() ? size_t(nearest) + 1 : 0;
    const Vec3& ahead = pathPoints[next].position;
    const Vec3 toAhead{ahead.x - rider.position.x, 0.0f, ahead.z - rider.position.z};
    wrongWay = AngleBetween(rider.right, toAhead) > WRONG_WAY_ANGLE ? 1 : 0;
  } else {
    wrongWay = 0;
  }
  player.nearestPathPoint = nearest;
}

}  // namespace

PlayerRider::PlayerRider(const std::string& className, const std::string& riderFile,
                         const std::string& broomFile, const Vec3& position,
                         platform::gfx::Device* device) {
  riderModel.Setup(className, riderFile, position.x, position.y, position.z, device);
  travelFrame = riderModel.frame;
  broomModel.Setup("metla", broomFile, position.x, position.y, position.z, device);
  totalLaps = gameSettings.lapCount;
}

void PlayerRider::Release() {
  broomModel = AnimatedModel();
  riderModel = AnimatedModel();
}

void PlayerRider::Update(float dt) {
  ObjectFrame& rider = riderModel.frame;
  rider.previousPosition = rider.position;
  collidedBefore = collided;
  collided = 0;
  riderModel.Update(dt);

  float& v = rider.speed;
  if (v < 0.0f) v = 0.0f;
  if (v == 0.0f) v = 1.0f;
  PlayNextFlightAnimation(riderModel, v, maxSpeed);

  // Along the travel direction, sinking back under the ceiling.
  const Vec3 start = rider.position;
  rider.position.Add(travelFrame.right.Times(v * dt));
  if (rider.position.y > CEILING) rider.position.y -= (rider.position.y - CEILING) * 10.0f * dt;

  // The rider frame stood upright: its right axis is the level heading.
  ObjectFrame level = rider;
  level.TurnTowards(level.up, level.position.Plus({0.0f, 100.0f, 0.0f}));

  PushOffRivals(rider, v);
  BounceOffFigures(rider, dt);
  ProbeTerrain(*this, start, level, dt);
  rider.MoveStep(dt);
  rider.SpinStep(dt);
  if (collided) PlayPainSound();

  TurnByRoll(rider, level, dt);
  LevelAndLag(rider, travelFrame, level, dt);
  broomModel.frame = rider;
  broomModel.frame.position.Add(riderModel.attachments[0]);
  UpdateWrongWay(*this);
}
