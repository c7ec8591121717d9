/*
 * Checks MoveRaceCamera against places worked out by hand for its three ways of moving: a fly-by
 * while the falling time T is above 2, a chase behind the rider from 2 down, and circling once the
 * rider has finished. The camera frame is both input and output: the chase and the circling start
 * from where the last call left it, whereas a fly-by position follows from T alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Geometry.h"
#include "race/RaceCamera.h"

namespace {

// Eight AI points on whole-numbered places, and a rider flying along +x at
// the origin with +y up.
std::vector<ObjectFrame> AiPoints() {
  std::vector<ObjectFrame> points(8);
  for (int i = 0; i < 8; ++i) points[size_t(i)].position = {1000.0f * i, 200.0f, 500.0f};
  return points;
}

ObjectFrame Rider() {
  ObjectFrame rider;
  rider.position = {0.0f, 100.0f, 0.0f};
  rider.previousPosition = rider.position;
  return rider;
}

void ExpectAt(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.z, want.z, 0.01f) << what;
}

TEST(RaceCamera, TheFlyByRunsBackAlongTheAiPointsToTheChasePoint) {
  const std::vector<ObjectFrame> ai = AiPoints();
  const ObjectFrame rider = Rider();
  const Vec3 q = ChasePoint(rider);
  ExpectAt(q, {-180.0f, 130.0f, 0.0f}, "180 behind, 30 up");
  struct Case {
    float t;
    Vec3 at;
  };
  // Each leg lasts half a second: T = 6 is at point 7, T = 4 at point 3 and T = 2.5 at point 0,
  // with the chase point due at 2. So 2.25 is midway from point 0 to q, and 5.75 midway from point
  // 7 to 6.
  const Vec3 halfway = ai[0].position.Plus(q).Times(0.5f);
  for (const Case& c :
       {Case{6.0f, ai[7].position}, Case{4.0f, ai[3].position}, Case{2.25f, halfway},
        Case{5.75f, ai[6].position.Plus(ai[7].position).Times(0.5f)}}) {
    ObjectFrame camera;
    camera.position = {5000.0f, 5000.0f, 5000.0f};
    MoveRaceCamera(camera, {&rider, false}, c.t, 0.0625f, ai, nullptr);
    ExpectAt(camera.position, c.at, ("T = " + std::to_string(c.t)).c_str());
  }
  // Flown frame by frame, the camera is held level while it turns to the rider.
  ObjectFrame camera;
  for (float t = 6.0f; t > 0.0f; t -= 0.0625f) {
    MoveRaceCamera(camera, {&rider, false}, t, 0.0625f, ai, nullptr);
    EXPECT_GT(camera.up.y, 0.95f) << "T = " << t;
  }
}

TEST(RaceCamera, AtTwoSecondsNoFlyByLegHoldsAndTheChaseStepStands) {
  const std::vector<ObjectFrame> ai = AiPoints();
  const ObjectFrame rider = Rider();
  ObjectFrame camera;
  camera.position = {-1000.0f, 100.0f, 0.0f};
  MoveRaceCamera(camera, {&rider, false}, 2.0f, 0.0625f, ai, nullptr);
  // 820 from the rider, a share 0.625 of the way to 180 from it, then 0.3125
  // of the way to the chase point.
  const float afterLine = -1000.0f + (820.0f * 0.625f);
  // The shares are 10 and 5 times dt. x goes from -1000 to -487.5 and then to about -391.4, y from
  // 100 to 109.375; a fly-by leg that took in T = 2 would give the chase point itself.
  ExpectAt(camera.position,
           {afterLine + (-180.0f - afterLine) * 0.3125f, 100.0f + 30.0f * 0.3125f, 0.0f},
           "the chase step");
}

TEST(RaceCamera, AFarCameraIsPulledToTheLineOfSightThenHalfWayToTheChasePoint) {
  const ObjectFrame rider = Rider();
  ObjectFrame camera;
  camera.position = {-10000.0f, 100.0f, 0.0f};
  // A dt of 0.1 makes the two shares 1 and 0.5, so the first move is made in full and the second
  // gains 15 of the 30 in height.
  MoveRaceCamera(camera, {&rider, false}, 0.0f, 0.1f, AiPoints(), nullptr);
  ExpectAt(camera.position, {-180.0f, 115.0f, 0.0f}, "at 180 on the line, then half to Q");
  Vec3 toRider = rider.position.Minus(camera.position);
  toRider.Normalize();
  EXPECT_NEAR(camera.forward.Dot(toRider), 1.0f, 1e-4f) << "looking at the rider";
}

TEST(RaceCamera, AfterTheFinishTheCameraCirclesTheRiderOnceInTwoPiSeconds) {
  ObjectFrame rider = Rider();
  ObjectFrame camera;
  camera.position = {-180.0f, 100.0f, 0.0f};
  const float dt = 0.0625f;
  float turned = 0.0f;
  for (int frame = 0; frame < 50; ++frame) {
    MoveRaceCamera(camera, {&rider, true}, 0.0f, dt, AiPoints(), nullptr);
    turned += dt;
  }
  // 50 frames of 0.0625 s turn the offset by 3.125 rad, just short of half a circle.
  Vec3 expected{-180.0f, 0.0f, 0.0f};
  RotatePointAboutAxis(expected, {0.0f, 1.0f, 0.0f}, turned);
  ExpectAt(camera.position, rider.position.Plus(expected), "about the vertical at 1 rad/s");
  // The rider moves on: the camera travels with it.
  rider.previousPosition = rider.position;
  rider.position.x += 40.0f;
  const Vec3 before = camera.position;
  MoveRaceCamera(camera, {&rider, true}, 0.0f, dt, AiPoints(), nullptr);
  // Distances are compared, not places, because the camera also turns another 0.0625 rad in this
  // call.
  EXPECT_NEAR(Distance(camera.position, rider.position), Distance(before, rider.previousPosition),
              0.01f);
}

}  // namespace
