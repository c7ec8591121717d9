#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Geometry.h"
#include "race/TrackConfig.h"
#include "race/tests/RiderWorld.h"

namespace {

class RivalRiderTest : public RiderWorld {
 protected:
  // A rival of no model at the origin heading along +x, racing lap 1 of 3
  // at `speed`, which is also its top and target speed, with no offset.
  static RivalRider Racing(float speed) {
    RivalRider rival;
    rival.totalLaps = 3;
    rival.topSpeed = speed;
    rival.targetSpeed = speed;
    rival.aiFrame.speed = speed;
    rival.riderModel.frame.speed = RIVAL_MODEL_SPEED;
    rival.aiPoint = 0;
    return rival;
  }
  // AI point 0 straight ahead at `distance`, point 1 far off at `bend` rad.
  static void Points(float distance, float bend) {
    aiPoints.assign(2, ObjectFrame());
    aiPoints[0].position = {distance, 0, 0};
    aiPoints[1].position = {100000 * std::cos(bend), 0, 100000 * std::sin(bend)};
  }
};

TEST_F(RivalRiderTest, TheConstructorDrawsTheTopSpeedThenTheOffset) {
  trackConfig.MinSpeedRival = 1000;
  trackConfig.MaxSpeedRival = 2000;
  gameSettings.lapCount = 4;
  SeedRandom(1);
  RivalRider rival("flyer_class", "boy1.mdl", {10, 20, 30}, nullptr);
  EXPECT_EQ(rival.topSpeed, 1041.0f);
  EXPECT_EQ(rival.targetSpeed, 1041.0f);
  EXPECT_EQ(rival.targetOffset.x, 34.0f);
  EXPECT_EQ(rival.targetOffset.y, 17.0f);
  EXPECT_EQ(rival.targetOffset.z, 0.0f);
  EXPECT_EQ(rival.riderModel.animationName, "fly_fast");
  EXPECT_EQ(rival.broomModel.fileName, "broom1.mdl");
  EXPECT_EQ(rival.broomModel.className, "metla");
  EXPECT_EQ(rival.totalLaps, 4);
  EXPECT_EQ(rival.pathPoint, 10);
  EXPECT_EQ(rival.aiPoint, 30);
  EXPECT_EQ(rival.turnRate, 1.5f);
  EXPECT_EQ(rival.riderModel.frame.speed, 100.0f);
  EXPECT_EQ(rival.aiFrame.position.z, 30.0f);
  // Speeds that leave no range give the lowest.
  for (const float highest : {1000.5f, 1000.0f, 900.0f}) {
    trackConfig.MaxSpeedRival = highest;
    RivalRider same("flyer_class", "boy1.mdl", {0, 0, 0}, nullptr);
    EXPECT_EQ(same.topSpeed, 1000.0f) << highest;
  }
  trackConfig = TrackConfig();
}

TEST_F(RivalRiderTest, TheBendAheadSetsTheTurnRateAndBrakesAboveItsShare) {
  struct Row {
    float bend, share, braking, turnRate;
  };
  const Row rows[] = {{0.65f, 0.4f, 1600, 4.0f}, {0.55f, 0.6f, 1500, 2.8f},
                      {0.45f, 0.7f, 1250, 2.4f}, {0.35f, 0.75f, 1200, 2.0f},
                      {0.25f, 0.8f, 1150, 1.6f}, {0.15f, 0.9f, 1100, 1.2f},
                      {0.05f, 2.0f, 0, 1.0f}};
  const float dt = 0.0625f;
  for (const Row& row : rows) {
    for (const float margin : {1.0f, -1.0f}) {
      Points(20000, row.bend);
      RivalRider rival = Racing(2000);
      const float speed = row.share * 2000 + margin;
      rival.aiFrame.speed = speed;
      rival.targetSpeed = speed;
      rival.Update(dt, nullptr);
      const float braked = margin > 0 ? speed - row.braking * dt : speed;
      EXPECT_FLOAT_EQ(rival.aiFrame.speed, braked) << row.bend << " " << margin;
      EXPECT_EQ(rival.turnRate, row.turnRate) << row.bend;
      EXPECT_EQ(rival.nextAiPoint, 1);
    }
  }
}

TEST_F(RivalRiderTest, ATargetNearerThan750IsReached) {
  for (const float distance : {749.0f, 751.0f}) {
    Points(distance, 0);
    RivalRider rival = Racing(0);
    rival.Update(0.0625f, nullptr);
    EXPECT_EQ(rival.aiPoint, distance < 750 ? 1 : 0) << distance;
  }
}

TEST_F(RivalRiderTest, TheRubberBandPacesTheRivalAgainstThePlayer) {
  PlayerRider& player = *playerRiders.emplace_back(std::make_unique<PlayerRider>());
  const float dt = 0.0625f;
  struct Case {
    int32_t kind;
    int32_t playerPlace, place;
    float target, after;
  };
  const Case cases[] = {
      {0, 2, 5, 1000, 1000 + 150 * dt},  // behind the player: faster
      {0, 5, 2, 1000, 1000 - 50 * dt},   // ahead: slower
      {0, 2, 5, 1500, 1500},             // up to 1.5 x top
      {0, 5, 2, 667, 667 - 50 * dt},     // down to 2 / 3
      {0, 5, 2, 666, 666},
      {1, 2, 5, 1333, 1333 + 150 * dt},  // up to 8 / 6
      {1, 2, 5, 1334, 1334},
      {1, 5, 2, 801, 801 - 50 * dt},  // down to 4 / 5
      {1, 5, 2, 800, 800},
  };
  Points(20000, 0);
  for (const Case& c : cases) {
    RivalRider rival = Racing(1000);
    rival.rubberBandKind = c.kind;
    rival.targetSpeed = c.target;
    player.place = c.playerPlace;
    rival.place = rival.lastPlace = c.place;
    rival.Update(dt, nullptr);
    EXPECT_FLOAT_EQ(rival.targetSpeed, c.after) << c.kind << " " << c.target;
  }
  // Changing order holds the band for a second: 16 updates of 1/16 s.
  RivalRider rival = Racing(1000);
  rival.lastPlace = 1;  // ahead of the player
  rival.place = 5;      // now behind
  player.place = 3;
  for (int i = 0; i < 16; ++i) rival.Update(dt, nullptr);
  EXPECT_EQ(rival.targetSpeed, 1000.0f);
  rival.Update(dt, nullptr);
  EXPECT_FLOAT_EQ(rival.targetSpeed, 1000 + 150 * dt);
  // The last lap fixes the target at the factor times the top speed.
  skillFactors.rivalSpeedFactor = 0.9f;
  rival.lapsDone = 2;
  rival.Update(dt, nullptr);
  EXPECT_FLOAT_EQ(rival.targetSpeed, 900.0f);
}

TEST_F(RivalRiderTest, AFireballStunsEveryRivalItReachesAndRestartsTheStun) {
  for (const float factor : {1.0f, 0.5f}) {
    skillFactors.stunTimeFactor = factor;
    raceEffects.clear();
    activeFireballs.clear();
    Points(20000, 0);
    RivalRider first = Racing(1000), second = Racing(1000);
    activeFireballs.push_back(std::make_unique<Fireball>());
    Fireball& ball = *activeFireballs.back();
    ball.frame.position = {10, 0, 0};
    ball.alive = 1;
    first.Update(0.0625f, nullptr);
    second.Update(0.0625f, nullptr);
    for (RivalRider* rival : {&first, &second}) {
      EXPECT_EQ(rival->riderModel.timers[3].remaining, 5 * factor);
      EXPECT_EQ(rival->aiFrame.speed, 0.0f);
    }
    EXPECT_EQ(ball.alive, 0);
    EXPECT_EQ(raceEffects.size(), 2u * 41) << "an explosion and 40 sparks each";
    // Stunned it stands; a dead fireball still in the list hits again.
    first.Update(0.0625f, nullptr);
    EXPECT_EQ(first.aiFrame.speed, 0.0f);
    EXPECT_EQ(first.riderModel.timers[3].remaining, 5 * factor);
    activeFireballs.clear();
    first.Update(0.0625f, nullptr);
    EXPECT_EQ(first.riderModel.timers[3].remaining, 5 * factor - 0.0625f);
    EXPECT_EQ(first.aiFrame.speed, 0.0f);
  }
}

TEST_F(RivalRiderTest, AFireballOutOfReachMissesTheRival) {
  // Twice the radius of no model plus 300 dt: 18.75 at 1/16 s.
  Points(20000, 0);
  RivalRider rival = Racing(1000);
  activeFireballs.push_back(std::make_unique<Fireball>());
  activeFireballs.back()->frame.position = {0, 19, 0};
  rival.Update(0.0625f, nullptr);
  EXPECT_EQ(rival.riderModel.timers[3].remaining, 0.0f);
  EXPECT_TRUE(raceEffects.empty());
}

TEST_F(RivalRiderTest, AFigurePartThrowsTheRivalOffAndIsKnocked) {
  for (const float speed : {900.0f, 400.0f}) {
    trackFigures.clear();
    Figure& figure = AddCubeFigure({300, 0, 0}, 400);
    figure.harmful = 0;  // harmful or not
    figure.primitives[0].pushFactor = 1.0f;
    Points(20000, 0);
    RivalRider rival = Racing(speed);
    rival.topSpeed = 5000;  // no braking for the bend the spin makes
    rival.Update(0.0625f, nullptr);
    const float left = speed > 500 ? 600 : speed;
    EXPECT_FLOAT_EQ(rival.aiFrame.speed, left) << speed;
    EXPECT_FLOAT_EQ(trackFigures[0].primitives[0].mesh.frame.motionSpeed, left / 5) << speed;
    EXPECT_NE(rival.aiFrame.spinSpeed, 0.0f);
  }
}

TEST_F(RivalRiderTest, AStandingRivalSinksThroughTheHoverCycleAndAFinishedOneBobs) {
  // Held at the start, steering restores the target height every update.
  raceTimers[RACE_TIMER_START].Start(10, 0);
  Points(20000, 0);
  RivalRider held = Racing(1000);
  for (int i = 0; i < 48; ++i) held.Update(0.0625f, nullptr);
  EXPECT_EQ(held.aiFrame.position.y, 0.0f);
  // The hold zeroes the speed before the acceleration, so a held rival
  // creeps at 800 dt per second: 50 x 1/16 per update.
  EXPECT_EQ(held.aiFrame.position.x, 48 * 50 * 0.0625f);
  // Finished: no steering. A cycle of 3 s is 24 updates down, one at 1.5
  // that moves nothing, 23 up; the reload update moves down again.
  raceTimers[RACE_TIMER_START].Clear();
  RivalRider done = Racing(0);
  done.lapsDone = done.totalLaps;
  done.riderModel.countdowns[1] = 0.0f;
  for (int i = 0; i < 48; ++i) done.Update(0.0625f, nullptr);
  EXPECT_FLOAT_EQ(done.aiFrame.position.y, -10 * 0.0625f) << "each cycle sinks 10 dt";
}

TEST_F(RivalRiderTest, ARivalSteersToItsTargetAndTheModelFollows) {
  Points(20000, 0);
  aiPoints[0].position = {0, 0, 5000};  // a quarter turn off
  RivalRider rival = Racing(1000);
  for (int i = 0; i < 32; ++i) rival.Update(0.0625f, nullptr);
  EXPECT_LT(std::fabs(rival.steerAngle), 0.01f);
  EXPECT_GT(rival.aiFrame.right.z, 0.9f);
  EXPECT_GT(rival.riderModel.frame.position.z, 0.0f);
  EXPECT_LT(rival.riderModel.frame.position.z, rival.aiFrame.position.z) << "a fifth per update";
  EXPECT_FLOAT_EQ(rival.broomModel.frame.position.z, rival.riderModel.frame.position.z);
}

}  // namespace
