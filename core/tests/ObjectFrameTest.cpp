/*
 * Checks that a frame stays a proper rotation through turning, aiming and spinning, and that its
 * motion and spin slow down and stop as their thresholds demand. Most tests start from the rest
 * frame, apply one operation and compare all three axes, since a mirrored frame can have forward
 * and up right and only right reversed. The orientation matrix is checked separately, by carrying
 * the model axes through it after ResetOrientation has rebuilt it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/ObjectFrame.h"
#include "core/tests/TestVectors.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Unit axes at right angles, right = up x forward as at rest: a proper
// rotation of the rest frame, never a mirror image.
void ExpectRightHanded(const ObjectFrame& f, const std::string& what) {
  EXPECT_NEAR(f.forward.Length(), 1.0f, 1e-5f) << what << ": forward length";
  EXPECT_NEAR(f.up.Length(), 1.0f, 1e-5f) << what << ": up length";
  EXPECT_NEAR(f.right.Length(), 1.0f, 1e-5f) << what << ": right length";
  // This one comparison covers both angles and handedness: the product of two unit vectors has
  // length 1 only when they are perpendicular, and a mirrored frame would give the negated right.
  ExpectNearVec(f.up.Cross(f.forward), f.right, 1e-5f, what + ": up x forward against right");
}

void ExpectSameAxes(const ObjectFrame& got, const ObjectFrame& want, float tol,
                    const std::string& what) {
  ExpectNearVec(got.forward, want.forward, tol, what + ": forward");
  ExpectNearVec(got.up, want.up, tol, what + ": up");
  ExpectNearVec(got.right, want.right, tol, what + ": right");
  // Turning may not shift the frame, so the position gets no tolerance.
  ExpectNearVec(got.position, want.position, 0.0f, what + ": position");
}

ObjectFrame FrameWithAxes(Vec3 forward, Vec3 up, Vec3 right) {
  // The axes are stored as given, neither normalised nor checked, so each caller has to pass a
  // right-handed set.
  ObjectFrame f;
  f.forward = forward;
  f.up = up;
  f.right = right;
  return f;
}

TEST(ObjectFrameTest, NewFrameRestsAtTheOriginWithZeroMatrices) {
  ObjectFrame f;
  ExpectSameAxes(f, FrameWithAxes({0, 0, 1}, {0, 1, 0}, {1, 0, 0}), 0.0f, "new frame");
  EXPECT_EQ(f.orientation.m[1][1], 0.0) << "orientation is built only on demand";
  // The reference axes already equal the frame's, so both partial rotations have angle 0 and their
  // product is the identity.
  f.ResetOrientation();
  const DoubleMatrix identity = IdentityMatrix();
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) {
      EXPECT_NEAR(f.orientation.m[i][j], identity.m[i][j], 1e-12) << "entry " << i << "," << j;
    }
  }
}

TEST(ObjectFrameTest, RotationAboutUpTurnsRightOntoForward) {
  ObjectFrame f;
  f.RotateAboutAxis({0, 1, 0}, PI / 2);
  ExpectSameAxes(f, FrameWithAxes({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1e-6f, "quarter turn");
}

TEST(ObjectFrameTest, TurnTowardsAimsTheAxisAndASecondTurnChangesNothing) {
  ObjectFrame f;
  // Passing the frame's own axis works because TurnTowards takes the reference by value; a
  // reference would change while the axes are being rewritten.
  f.TurnTowards(f.forward, {10, 0, 0});
  ExpectSameAxes(f, FrameWithAxes({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), 1e-6f, "first turn");
  const ObjectFrame once = f;
  // Now the cross product all but vanishes while the dot product is positive, which must not be
  // mistaken for the opposite direction and its half turn.
  f.TurnTowards(f.forward, {10, 0, 0});
  ExpectSameAxes(f, once, 1e-6f, "second turn");
  ExpectRightHanded(f, "after two turns");
}

TEST(ObjectFrameTest, OppositeTargetTurnsHalfWayRoundWithoutMirroring) {
  struct Case {
    const char* name;
    Vec3 ObjectFrame::*axis;
    Vec3 target;
    ObjectFrame want;
  };
  // PerpendicularTo picks the turning axis. For forward and right, up already has a dot product of
  // 0 and wins as the first candidate; for up itself the product is 1, so forward replaces it. A
  // half turn reverses the two axes it does not turn about.
  const Case cases[] = {
      {"forward, about up",
       &ObjectFrame::forward,
       {0, 0, -10},
       FrameWithAxes({0, 0, -1}, {0, 1, 0}, {-1, 0, 0})},
      {"up, about forward",
       &ObjectFrame::up,
       {0, -10, 0},
       FrameWithAxes({0, 0, 1}, {0, -1, 0}, {-1, 0, 0})},
      {"right, about up",
       &ObjectFrame::right,
       {-10, 0, 0},
       FrameWithAxes({0, 0, -1}, {0, 1, 0}, {-1, 0, 0})},
  };
  for (const Case& c : cases) {
    ObjectFrame f;
    f.TurnTowards(f.*c.axis, c.target);
    ExpectSameAxes(f, c.want, 1e-6f, c.name);
    ExpectRightHanded(f, c.name);
  }

  // A frame turned off the world axes, aimed straight behind itself.
  ObjectFrame f;
  f.RotateAboutAxis({1, 2, 3}, 0.8f);
  f.position.Set(5, -2, 7);
  // Off the world axes the opposite direction is subject to rounding, so the cross product need
  // not be exactly zero. The offset position also shows that the direction is measured from the
  // frame, not from the origin.
  const Vec3 behind = f.position.Minus(f.forward.Times(50));
  f.TurnTowards(f.forward, behind);
  ExpectRightHanded(f, "turned frame");
  EXPECT_NEAR(f.forward.Dot(behind.Minus(f.position).Normalize()), 1.0f, 1e-5f)
      << "forward should point at the target behind";
}

TEST(ObjectFrameTest, TargetOnThePositionLeavesTheFrameUnchanged) {
  ObjectFrame f;
  f.RotateAboutAxis({1, 2, 3}, 0.8f);
  f.position.Set(5, -2, 7);
  const ObjectFrame before = f;
  f.TurnTowards(f.forward, f.position);
  ExpectSameAxes(f, before, 0.0f, "target on the position");
  // The distance is about 0.00001, below the 0.0001 limit. The early return comes before the axes
  // are normalised again, so they must match bit for bit.
  f.TurnTowards(f.up, {5, -2, 7.00001f});
  ExpectSameAxes(f, before, 0.0f, "target closer than the length floor");
}

TEST(ObjectFrameTest, OrientationCarriesModelAxesOntoTheFrame) {
  struct Case {
    const char* name;
    ObjectFrame frame;
  };
  ObjectFrame turned;
  turned.RotateAboutAxis({1, 0, 0}, 0.7f);
  turned.RotateAboutAxis({0, 1, 0}, 2.0f);
  // The flipped frames reach the half-turn branch inside OrientTo: facing back in its first step,
  // upside down in its second, and the last frame in both.
  const Case cases[] = {
      {"rest", ObjectFrame()},
      {"turned", turned},
      {"facing back", FrameWithAxes({0, 0, -1}, {0, 1, 0}, {-1, 0, 0})},
      {"upside down", FrameWithAxes({0, 0, 1}, {0, -1, 0}, {-1, 0, 0})},
      {"facing back upside down", FrameWithAxes({0, 0, -1}, {0, -1, 0}, {1, 0, 0})},
  };
  for (const Case& c : cases) {
    ObjectFrame f = c.frame;
    f.ResetOrientation();
    const std::string name = c.name;
    ExpectNearVec(f.orientation.TransformPoint({0, 0, 1}), f.forward, 1e-5f, name + ": +z");
    ExpectNearVec(f.orientation.TransformPoint({0, 1, 0}), f.up, 1e-5f, name + ": +y");
    // OrientTo aims only forward and up, so right comes out correct only if the result is a true
    // rotation.
    ExpectNearVec(f.orientation.TransformPoint({1, 0, 0}), f.right, 1e-5f, name + ": +x");
  }
}

TEST(ObjectFrameTest, MotionMovesThenLosesSpeedToFriction) {
  ObjectFrame f;
  f.StartMotion(0, 0, 2, 100, 0.5f);
  ExpectNearVec(f.motionDirection, {0, 0, 1}, 0.0f, "direction normalised");
  struct Step {
    float z, speed;
  };
  // Each step moves first and slows afterwards: 100 * 0.25 = 25, then 100 - 0.25 * 100 * 0.5 =
  // 87.5; next 25 + 87.5 * 0.25 = 46.875. These values are exact in binary, which allows
  // comparison without a tolerance.
  const Step steps[] = {{25, 87.5f}, {46.875f, 76.5625f}};
  for (const Step& s : steps) {
    f.MoveStep(0.25f);
    EXPECT_EQ(f.position.z, s.z);
    EXPECT_EQ(f.motionSpeed, s.speed);
  }

  // Just under the limit of 5; the speed is zeroed before the move, so not even one last step is
  // made.
  f.motionSpeed = 4.9f;
  const Vec3 at = f.position;
  f.MoveStep(0.25f);
  EXPECT_EQ(f.motionSpeed, 0.0f) << "a slow motion stops";
  ExpectNearVec(f.position, at, 0.0f, "a stopped motion does not move");

  f.StartMotion(1, 0, 0, 100, 0);
  // Reset leaves motionSpeed at 100. The frame stands still only because its direction is now
  // zero.
  f.Reset();
  f.MoveStep(0.5f);
  ExpectNearVec(f.position, {0, 0, 0}, 0.0f, "reset ends the motion's direction");
}

TEST(ObjectFrameTest, SpinTurnsTheAxesAndDiesAway) {
  ObjectFrame f;
  f.StartSpin(0, 1, 0, 1, 0);
  f.SpinStep(0.5f);
  ExpectNearVec(f.right, {std::cos(0.5f), 0, std::sin(0.5f)}, 1e-6f, "right after half a second");
  EXPECT_EQ(f.spinSpeed, 1.0f) << "no damping keeps the speed";

  f.StartSpin(0, 2, 0, 2, 0.5f);
  // The axis of length 2 does not double the turn, and the speed falls by 0.25 * 2 * 0.5 = 0.25.
  f.SpinStep(0.25f);
  EXPECT_EQ(f.spinSpeed, 1.75f) << "damping takes its share per second";

  ObjectFrame slow;
  // A negative speed checks that the threshold works on both sides of zero; a plain "less than
  // 0.01" would stop every backward spin.
  slow.StartSpin(0, 1, 0, -0.005f, 0);
  slow.SpinStep(0.5f);
  EXPECT_EQ(slow.spinSpeed, 0.0f) << "a spin below the threshold stops";
  ExpectSameAxes(slow, ObjectFrame(), 0.0f, "slow spin");

  ObjectFrame noAxis;
  // Half a second at this speed is half a turn, so any rotation about the missing axis would be
  // plain to see.
  noAxis.StartSpin(0, 0, 0, 2 * PI, 0);
  noAxis.SpinStep(0.5f);
  ExpectSameAxes(noAxis, ObjectFrame(), 0.0f, "spin about a zero axis");
}

}  // namespace
