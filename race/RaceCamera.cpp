/*
 * The camera's position is settled first and its axes are turned afterwards, since both turns aim
 * from the final position. MoveRaceCamera passes the position through the chase, the terrain lift,
 * the orbit and the fly-by, each starting from the result before it, and UpdateRaceCamera feeds it
 * the race's shared state.
 */
#include "race/RaceCamera.h"

#include "core/Geometry.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/Riders.h"
#include "scene/Terrain.h"

namespace {

constexpr float CHASE_DISTANCE = 180.0f;
// Serves both as the depth tested below the camera and as the height it is lifted to.
constexpr float CAMERA_CLEARANCE = 150.0f;

// Two pulls in turn: first towards the point 180 from the rider on the camera's own side, then
// towards the chase point. At dt 0.02 they close 20% and then 10% of the gap.
Vec3 Chase(Vec3 c, const Vec3& p, const Vec3& chasePoint, float dt) {
  Vec3 toPlayer = p.Minus(c);
  toPlayer.Normalize();
  c = c.Plus(p.Minus(toPlayer.Times(CHASE_DISTANCE)).Minus(c).Times(dt * 10.0f));
  return c.Plus(chasePoint.Minus(c).Times(dt * 5.0f));
}

// A camera that the chase took into a hill is put back over the ground.
Vec3 LiftOverTerrain(Vec3 c, const Vec3& from, const Terrain* terrain) {
  Vec3 hit;
  // The segment runs from the old position to 150 below the new one, so it catches a hill crossed
  // on the way as well as ground too close beneath. It only decides whether to lift; the vertical
  // probe below finds the height.
  if (!HitTerrain(c, terrain, from, {c.x, c.y - CAMERA_CLEARANCE, c.z}, hit)) return c;
  Vec3 ground;
  if (HitTerrain(c, terrain, {c.x, c.y - 500.0f, c.z}, {c.x, c.y + 500.0f, c.z}, ground))
    c.y = ground.y + CAMERA_CLEARANCE;
  return c;
}

// Circles the rider once in 2 pi seconds, travelling with it and climbing or
// sinking to its height.
Vec3 Orbit(Vec3 c, const ObjectFrame& rider, float dt) {
  const Vec3& p = rider.position;
  // Adding the rider's own move first keeps the offset, and so the circle's radius, unchanged by
  // its flight.
  c = c.Plus(p.Minus(rider.previousPosition));
  Vec3 around = c.Minus(p);
  RotatePointAboutAxis(around, {0.0f, 1.0f, 0.0f}, dt);
  c = p.Plus(around);
  if (c.y < p.y) c.y += 500.0f * dt;
  // Not an else: at dt 0.02 a camera 3 below the rider goes up 10 and down 10 again, ending where
  // it was.
  if (c.y > p.y) c.y -= 500.0f * dt;
  return c;
}

// Half-second legs from AI point 7 back to point 0, then to the chase point;
// of the tests, the last that holds wins.
Vec3 FlyBy(Vec3 c, const Vec3& chasePoint, float t, const std::vector<ObjectFrame>& ai) {
  // The countdown falls, so each leg is flown from its far end: at t 2.25 the camera is halfway
  // between AI point 0 and the chase point.
  if (t > 2.0f) c = chasePoint.Minus(chasePoint.Minus(ai[0].position).Times((t - 2.0f) * 2.0f));
  for (int leg = 1; leg <= 7; ++leg) {
    const float start = 2.0f + 0.5f * static_cast<float>(leg);
    if (!(t > start)) continue;
    const Vec3& from = ai[size_t(leg - 1)].position;
    // At t 3.2 leg 2 holds, and the camera is 0.4 of the way from point 1 to point 2.
    c = from.Minus(from.Minus(ai[size_t(leg)].position).Times((t - start) * 2.0f));
  }
  return c;
}

}  // namespace

Vec3 ChasePoint(const ObjectFrame& rider) {
  return rider.position.Minus(rider.right.Times(CHASE_DISTANCE)).Plus(rider.up.Times(30.0f));
}

void MoveRaceCamera(ObjectFrame& camera, const CameraTarget& target, float startLeft, float dt,
                    const std::vector<ObjectFrame>& aiPath, const Terrain* terrain) {
  const ObjectFrame& rider = *target.rider;
  const Vec3& p = rider.position;
  const Vec3 chasePoint = ChasePoint(rider);
  const Vec3 c0 = camera.position;
  Vec3 c = c0;
  if (!target.finished) c = Chase(c, p, chasePoint, dt);
  c = LiftOverTerrain(c, c0, terrain);
  if (target.finished) c = Orbit(c, rider, dt);
  // FlyBy reads points 0 to 7, so a shorter path gets no fly-by.
  if (aiPath.size() >= 8) c = FlyBy(c, chasePoint, startLeft, aiPath);
  camera.position = c;
  if (startLeft > 0.0f) {
    camera.TurnTowards(camera.up, c.Plus({0.0f, 1.0f, 0.0f}));
  } else {
    const Vec3 cu = camera.up;
    // The up axis closes only the share dt of the gap to the rider's, so the lean follows slowly.
    camera.TurnTowards(camera.up, c.Plus(cu).Plus(rider.up.Minus(cu).Times(dt)));
  }
  // Turned last, so that the look at the rider is not disturbed by the turn of the up axis.
  camera.TurnTowards(camera.forward, p);
}

void GameApp::UpdateRaceCamera() {
  if (playerRiders.empty()) return;
  const PlayerRider& player = *playerRiders[0];
  MoveRaceCamera(camera, {&player.riderModel.frame, player.lapsDone >= player.totalLaps},
                 raceTimers[RACE_TIMER_START].remaining, elapsedTime, aiPoints, trackTerrain.get());
}
