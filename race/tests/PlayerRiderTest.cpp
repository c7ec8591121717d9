/*
 * Drives a player's rider through single updates and checks what each one does to its speed,
 * position, animation, collision flags and travel direction. Most tests place a rider through the
 * fixture's helper, set the globals that the update reads, such as maxSpeed, the terrain,
 * trackFigures or rivalRiders, and then call Update with a fixed time step. Expected numbers
 * follow from that step, mostly 0.0625 s, so changing it means working them out again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Geometry.h"
#include "race/tests/RiderWorld.h"

namespace {

class PlayerRiderTest : public RiderWorld {
 protected:
  // The rider of the sample world at `at`, flying along +x at `speed`.
  PlayerRider& Rider(const Vec3& at, float speed) {
    // The fixture owns the rider, and a further call replaces it: a reference from an earlier call
    // is dead from then on. The speed is set afterwards because the constructor takes none.
    rider_ = std::make_unique<PlayerRider>("boy_class", "boy1.mdl", "broom1.mdl", at, nullptr);
    rider_->riderModel.frame.speed = speed;
    return *rider_;
  }
  std::unique_ptr<PlayerRider> rider_;
};

TEST_F(PlayerRiderTest, TheConstructorSetsUpBothModelsAndTheRace) {
  // Set before the rider is made, since the constructor takes its lap total from the settings.
  gameSettings.lapCount = 5;
  PlayerRider& rider = Rider({100, 200, 300}, 0);
  EXPECT_EQ(rider.broomModel.className, "metla");
  EXPECT_EQ(rider.broomModel.fileName, "broom1.mdl");
  EXPECT_EQ(rider.riderModel.className, "boy_class");
  EXPECT_EQ(rider.totalLaps, 5);
  EXPECT_EQ(rider.place, 1);
  EXPECT_EQ(rider.travelFrame.position.z, 300.0f) << "a copy of the rider's frame";
  rider.Release();
  EXPECT_FALSE(rider.riderModel.modelData);
  EXPECT_FALSE(rider.broomModel.modelData);
}

TEST_F(PlayerRiderTest, ASpeedOfZeroOrLessBecomesOneAndTheRiderMovesAlongItsTravel) {
  // Only zero and below are raised: 0.5 is under 1 too but stays as it is. At 400 the step is 400
  // * 0.0625 = 25, so x ends at 1025.
  for (const float speed : {0.0f, -20.0f, 0.5f, 400.0f}) {
    PlayerRider& rider = Rider({1000, 300, 1000}, speed);
    rider.Update(0.0625f);
    const float flown = speed <= 0.0f ? 1.0f : speed;
    EXPECT_EQ(rider.riderModel.frame.speed, flown) << speed;
    EXPECT_FLOAT_EQ(rider.riderModel.frame.position.x, 1000.0f + flown * 0.0625f) << speed;
    EXPECT_EQ(rider.riderModel.frame.previousPosition.x, 1000.0f) << speed;
  }
}

TEST_F(PlayerRiderTest, TheCeilingPullsTheRiderBackTo950) {
  for (const float y : {1000.0f, 950.0f}) {
    PlayerRider& rider = Rider({1000, y, 1000}, 1);
    rider.Update(0.0625f);
    // The pull is ten times the excess per second, not a jump to the ceiling: 50 too high gives 50
    // * 10 * 0.0625 = 31.25, which leaves the rider at 968.75. Exactly 950 is not yet too high.
    EXPECT_FLOAT_EQ(rider.riderModel.frame.position.y, y > 950 ? 1000 - 50 * 10 * 0.0625f : y);
  }
}

TEST_F(PlayerRiderTest, TheFlightAnimationsFollowEachOtherAtTheEndOfACycle) {
  MakeFlatTerrain();
  maxSpeed = 2000;
  struct Case {
    const char* current;
    float height, speed;
    const char* next;
  };
  // With maxSpeed at 2000 the change between slow and fast lies at 1000, which itself still counts
  // as slow. Transitions run to their end whatever the speed: from_slow_to_fast goes on to
  // fly_fast even at 100, and only the cycle after that can start slowing down.
  const Case cases[] = {
      {"fly1", 50, 1500, "fly_run1"},  // the ground comes first
      {"fly_run1", 50, 1500, "fly_run1"},
      {"fly_run1", 500, 1500, "fly_fast"},
      {"from_slow_to_fast", 500, 100, "fly_fast"},
      {"fly1", 500, 1001, "from_slow_to_fast"},
      {"fly1", 500, 1000, "fly1"},
      {"fly_fast", 500, 1000, "from_fast_to_slow"},
      {"fly_fast", 500, 1001, "fly_fast"},
      {"from_fast_to_slow", 500, 1500, "fly1"},
      {"pain_left", 500, 1500, "fly1"},
      {"pain_right", 500, 1500, "fly1"},
      {"pain_forward", 500, 1500, "fly1"},
      {"throw_fast", 500, 100, "fly_fast"},
      {"fall1", 50, 1500, "fall1"},  // no transition while falling
  };
  for (const Case& c : cases) {
    PlayerRider& rider = Rider({3050, c.height, 3050}, c.speed);
    rider.riderModel.PlayAnimation(c.current);
    // Set by hand so that the update sees the end of a cycle without one being played through.
    rider.riderModel.cycleFinished = 1;
    rider.Update(0.0625f);
    EXPECT_EQ(rider.riderModel.animationName, c.next) << c.current << " at " << c.height;
  }
  // Mid-cycle nothing changes.
  PlayerRider& rider = Rider({3000, 50, 3000}, 1500);
  rider.riderModel.PlayAnimation("fly1");
  rider.Update(0.0625f);
  EXPECT_EQ(rider.riderModel.animationName, "fly1");
}

TEST_F(PlayerRiderTest, AWallAheadAtTopSpeedHurtsAndCosts800) {
  // A cliff 1275 high from x = 3000 on.
  MakeTerrain([](int i, int) { return i >= 10 ? 255 : 0; });
  maxSpeed = 1000;
  PlayerRider& rider = Rider({2700, 300, 3000}, 1000);
  rider.Update(0.0625f);
  EXPECT_EQ(rider.collided, 1);
  EXPECT_EQ(rider.riderModel.animationName, "pain_forward");
  EXPECT_FLOAT_EQ(rider.riderModel.frame.speed, 100.0f) << "1000 - 100, in the band, - 800";
  EXPECT_LT(rider.riderModel.frame.motionDirection.x, 0.0f) << "pushed back off the wall";
}

TEST_F(PlayerRiderTest, TouchingTheGroundTwiceRunningCostsTheLossOnce) {
  MakeFlatTerrain();
  maxSpeed = 2000;
  // 1800 less a tenth is 1620, inside the band above 1600.
  PlayerRider& rider = Rider({3000, 30, 3000}, 1800);
  rider.Update(0.0625f);
  EXPECT_EQ(rider.collided, 1);
  // After the tenth is gone, 1620 - 500 = 1120: the ground takes 500 here, where the wall took
  // 800.
  EXPECT_FLOAT_EQ(rider.riderModel.frame.speed, 1120.0f);
  EXPECT_GE(rider.riderModel.frame.position.y, 40.0f) << "set 40 above the ground, then pushed up";
  EXPECT_NE(rider.riderModel.animationName, "pain_forward") << "the ground has no pain animation";
  rider.riderModel.frame.position.y = 30;
  rider.riderModel.frame.speed = 1800;
  rider.Update(0.0625f);
  EXPECT_EQ(rider.collidedBefore, 1);
  EXPECT_FLOAT_EQ(rider.riderModel.frame.speed, 1620.0f) << "only the tenth";
  // Out of the band: 1700 less a tenth is 1530.
  rider.riderModel.frame.position.y = 500;
  // One update clear of the ground ends the run of touches, so the next touch counts as a first
  // one again.
  rider.Update(0.0625f);
  rider.riderModel.frame.position.y = 30;
  rider.riderModel.frame.speed = 1700;
  rider.Update(0.0625f);
  EXPECT_EQ(rider.collidedBefore, 0);
  // The band is tested after the tenth is taken off: 1700 itself lies above 1600, but the 1530
  // left does not, so even a first touch costs nothing more.
  EXPECT_FLOAT_EQ(rider.riderModel.frame.speed, 1530.0f);
}

TEST_F(PlayerRiderTest, HarmfulFiguresThrowTheRiderOffAndHarmlessOnesAreFlownThrough) {
  for (const uint8_t harmful : {uint8_t(1), uint8_t(0)}) {
    // The figure of the pass before has been knocked loose and must not be hit again.
    trackFigures.clear();
    Figure& figure = AddCubeFigure({1000, 300, 1000}, 400);
    figure.harmful = harmful;
    figure.primitives[0].pushFactor = 1.0f;
    // Just inside the face at x = 800 after the move.
    PlayerRider& rider = Rider({760, 300, 1000}, 800);
    // The step takes the rider from 760 to 760 + 800 * 0.0625 = 810, ten units past the face.
    rider.Update(0.0625f);
    const Primitive& part = trackFigures[0].primitives[0];
    if (harmful) {
      EXPECT_FLOAT_EQ(rider.riderModel.frame.speed, 400.0f) << "halved above 300";
      // The rider's speed is halved before the knock is worked out: with a push factor of 1 the
      // part gets 400, not the 800 the rider came with.
      EXPECT_FLOAT_EQ(part.mesh.frame.motionSpeed, 400.0f) << "knocked with the speed left";
      EXPECT_EQ(part.mesh.attached, 0);
    } else {
      EXPECT_FLOAT_EQ(rider.riderModel.frame.speed, 800.0f);
      EXPECT_EQ(part.mesh.attached, 1);
    }
  }
}

TEST_F(PlayerRiderTest, ThePainSoundPlaysOnlyWhileItsFirstVoiceIsFree) {
  MakeFlatTerrain();
  gameSettings.soundOn = 1;
  soundBank.Open(nullptr);
  soundBank.Load("player_pain.wav");
  PlayerRider& rider = Rider({3000, 30, 3000}, 1800);
  rider.Update(0.0625f);
  ASSERT_EQ(playingSounds.size(), 1u) << "touching the ground hurts";
  // A handle is stored even when no voice could be started, so the count above does not prove that
  // there is sound. The check on a busy voice below needs one that really plays.
  if (!playingSounds[0]->IsPlaying()) {
    soundBank.Release();
    GTEST_SKIP() << "no sound output";
  }
  rider.riderModel.frame.position.y = 30;
  rider.Update(0.0625f);
  EXPECT_EQ(playingSounds.size(), 1u) << "the first voice still plays the last one";
  playingSounds.clear();
  soundBank.Release();
  // Without the sound loaded voice 0 counts as free; with the sound off
  // nothing plays.
  rider.riderModel.frame.position.y = 30;
  rider.Update(0.0625f);
  EXPECT_EQ(playingSounds.size(), 1u);
  gameSettings.soundOn = 0;
  rider.riderModel.frame.position.y = 30;
  rider.Update(0.0625f);
  // The one handle is still that of the update before; another sound would have made it two.
  EXPECT_EQ(playingSounds.size(), 1u) << "sound off";
}

TEST_F(PlayerRiderTest, ARollTurnsTheHeadingTowardsTheSideThatDips) {
  for (const float roll : {0.4f, -0.4f}) {
    PlayerRider rider;
    rider.riderModel.frame.speed = 1000;
    ObjectFrame& frame = rider.riderModel.frame;
    const Vec3 heading = frame.right;
    frame.RotateAboutAxis(heading, roll);
    // Taken before the updates, because the side that dips at the start is what the final heading
    // is compared with.
    const float dip = frame.forward.y;
    for (int i = 0; i < 10; ++i) rider.Update(0.0625f);
    // Forward dipping turns the heading towards forward, its negation dipping
    // away from it.
    EXPECT_LT(frame.right.z * frame.forward.z * dip, 0.0f)
        << "towards the side whose axis dips: roll " << roll;
    EXPECT_GT(std::fabs(frame.right.z), 0.05f);
  }
}

TEST_F(PlayerRiderTest, BelowTheTopSpeedLessTwoHundredTheRollDoesNotTurn) {
  // A broom top speed of -300 leaves the turn's root a negative argument at
  // speed 1: it counts as 0, so the roll turns nothing and nothing is lost.
  maxSpeed = -300;
  PlayerRider rider;
  ObjectFrame& frame = rider.riderModel.frame;
  const Vec3 heading = frame.right;
  frame.RotateAboutAxis(heading, 0.4f);
  rider.Update(0.0625f);
  // The root of a negative number is NaN, which would spread from the turn into the axes and stay
  // there.
  for (const Vec3* axis : {&frame.right, &frame.up, &frame.forward}) {
    EXPECT_TRUE(std::isfinite(axis->x) && std::isfinite(axis->y) && std::isfinite(axis->z));
  }
  EXPECT_NEAR(frame.right.z, 0.0f, 1e-5f) << "no turn of the heading";
}

TEST_F(PlayerRiderTest, ARivalTooCloseShovesTheRiderAway) {
  for (const float gap : {10.0f, 30.0f}) {
    RivalRider& rival = *rivalRiders.emplace_back(std::make_unique<RivalRider>(
        "flyer_class", "boy1.mdl", Vec3{1000, 300, 1000 + gap}, nullptr));
    // This has to come before the rider's update, which compares the gap with 0.8 * 22.6, about
    // 18: a gap of 10 is too close, 30 is not.
    rival.riderModel.Update(0);  // its bounds give its radius, about 22.6
    PlayerRider& rider = Rider({1000, 300, 1000}, 1);
    rider.Update(0.0625f);
    if (gap < 0.8f * rival.riderModel.radius) {
      EXPECT_LT(rider.riderModel.frame.motionDirection.z, 0.0f) << gap;
      EXPECT_GT(rider.riderModel.frame.position.z, 990.0f) << gap;
      EXPECT_LT(rider.riderModel.frame.position.z, 1000.0f) << gap;
    } else {
      EXPECT_EQ(rider.riderModel.frame.position.z, 1000.0f) << gap;
    }
    // Otherwise the rival at a gap of 10 would still be there to shove the rider in the pass with
    // 30.
    rivalRiders.clear();
  }
}

TEST_F(PlayerRiderTest, TheTravelDirectionLagsMoreTheFasterTheRiderFlies) {
  struct Case {
    float speed;
    float angleLeft;  // between the travel and the heading after one update
  };
  // At 4500 the share is a tenth: atan2(0.9, 0.1) of the quarter turn is left.
  const Case cases[] = {{1.0f, 0.0031f}, {4500.0f, std::atan2(0.9f, 0.1f)}};
  for (const Case& c : cases) {
    maxSpeed = c.speed;
    PlayerRider rider;
    rider.riderModel.frame.speed = c.speed;
    // A quarter turn of the heading alone; the travel direction still points the old way, and the
    // update brings it part of the way round.
    rider.riderModel.frame.RotateAboutAxis({0, 1, 0}, -1.5707964f);
    rider.Update(0.0625f);
    EXPECT_NEAR(AngleBetween(rider.travelFrame.right, rider.riderModel.frame.right), c.angleLeft,
                0.002f)
        << c.speed;
  }
}

TEST_F(PlayerRiderTest, WrongWayPastTheAngleToTheNextPathPoint) {
  struct Case {
    float angle;  // of the next path point from the heading, level
    float pitch;
    uint8_t wrong;
  };
  const Case cases[] = {
      {1.7942f, 0.0f, 0},
      {1.7944f, 0.0f, 1},
      {1.9199f, 0.0f, 1},  // 110 degrees
      // A climb brings the angle back towards 90 degrees: 104 level is
      // 99.9 at a 45-degree pitch.
      {1.8151f, 0.0f, 1},
      {1.8151f, 0.7854f, 0},
  };
  for (const Case& c : cases) {
    // Point 0 stays at the origin, beneath the rider, and is the nearest; the angle is measured to
    // the one after it, 1000 away.
    pathPoints.assign(2, ObjectFrame());
    pathPoints[1].position = {1000 * std::cos(c.angle), 0, 1000 * std::sin(c.angle)};
    PlayerRider rider;
    // The points lie at height 0, and this difference must not enter the angle: if it did, the
    // pitched case would come to about 103.9 degrees instead of 99.9 and count as the wrong way.
    rider.riderModel.frame.position.y = 100;
    rider.riderModel.frame.RotateAboutAxis({0, 0, 1}, c.pitch);
    // A shorter step than elsewhere keeps the rider close to the origin, as the first two cases
    // are only 0.0002 rad apart.
    rider.Update(0.01f);
    EXPECT_EQ(wrongWay, c.wrong) << c.angle << " pitched " << c.pitch;
    EXPECT_EQ(rider.nearestPathPoint, 0);
  }
}

}  // namespace
