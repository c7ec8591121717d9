/*
 * Checks a fireball's life from launch to burn-out or hit, and the bursts that hits leave behind.
 * The tests put rivals, figures or a hill into the global lists, launch a ball along +x and step
 * it with Update, then read the ball and raceEffects, where trail, explosions and sparks all
 * collect. The ball flies 5500 units per second, so an update of 1/16 s covers 343.75. No device
 * is passed anywhere, so nothing is drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Geometry.h"
#include "race/HitEffects.h"
#include "race/tests/RiderWorld.h"

namespace {

class FireballTest : public RiderWorld {
 protected:
  // A fireball launched at `from` along +x at the race's speed and lifetime.
  static Fireball& Launched(const Vec3& from = {1000, 500, 1000}) {
    // The list owns the ball through a pointer, so the returned reference stays valid when later
    // launches make the list grow.
    activeFireballs.push_back(std::make_unique<Fireball>());
    Fireball& ball = *activeFireballs.back();
    // The second point only gives the direction; one unit ahead is enough.
    ball.Launch(from, from.Plus({1, 0, 0}), FIREBALL_SPEED, FIREBALL_LIFETIME, nullptr);
    return ball;
  }
  // A rival of no model at `at`.
  static RivalRider& RivalAt(const Vec3& at) {
    RivalRider& rival = *rivalRiders.emplace_back(std::make_unique<RivalRider>());
    rival.riderModel.frame.position = at;
    return rival;
  }
  static size_t Explosions() {
    size_t n = 0;
    // An explosion is known by its 17 frames, as raceEffects also holds trail particles and
    // sparks.
    for (const auto& p : raceEffects) n += p->frameCount == 17 ? 1 : 0;
    return n;
  }
};

TEST_F(FireballTest, ANewFireballIsDeadWithoutATarget) {
  const Fireball ball;
  EXPECT_EQ(ball.alive, 0);
  EXPECT_EQ(ball.target, NO_INDEX);
}

TEST_F(FireballTest, WithNothingAheadItFlies16500In3SecondsAndBurnsOut) {
  Fireball& ball = Launched();
  EXPECT_EQ(ball.alive, 1);
  EXPECT_EQ(ball.ball.halfWidth, 50.0f);
  ASSERT_EQ(ball.ball.frameNames.size(), 1u);
  EXPECT_EQ(ball.ball.frameNames[0], "fire_ball0.tga");
  // 1/16 is exact in binary, so the sum has no rounding: 47 updates make 2.9375 s and the 48th
  // makes exactly 3.
  for (int i = 0; i < 47; ++i) ball.Update(0.0625f, nullptr);
  EXPECT_EQ(ball.alive, 1);
  ball.Update(0.0625f, nullptr);
  EXPECT_EQ(ball.alive, 0) << "3.0 s in 48 updates of 1/16 s";
  EXPECT_FLOAT_EQ(ball.frame.position.x, 1000 + 16500);
  EXPECT_EQ(raceEffects.size(), 48u) << "one trail particle per update";
  ball.Update(0.0625f, nullptr);
  EXPECT_FLOAT_EQ(ball.frame.position.x, 1000 + 16500) << "a dead fireball stands";
  // In steps of 0.1 the float sum passes 3.0 only after the 31st.
  Fireball& tenths = Launched();
  int updates = 0;
  while (tenths.alive) {
    tenths.Update(0.1f, nullptr);
    ++updates;
  }
  EXPECT_EQ(updates, 31);
  EXPECT_FLOAT_EQ(tenths.frame.position.x, 1000 + 17050);
  ball.Release();
  // Release empties the ball's own sprite only; the trail belongs to raceEffects.
  EXPECT_TRUE(ball.ball.frameNames.empty());
  EXPECT_EQ(raceEffects.size(), 48u + 31u) << "the trail's particles stay in the race's list";
}

TEST_F(FireballTest, ARivalIsChosenOnlyWithinItsDistanceAndAngle) {
  struct Case {
    float distance, angle;
    bool chosen;
  };
  // The pairs straddle the limits of 500 and 4000 units and of 0.4 radians to either side.
  const Case cases[] = {{499, 0, false},     {501, 0, true},      {3999, 0, true},
                        {4001, 0, false},    {2000, 0.39f, true}, {2000, 0.41f, false},
                        {2000, -0.39f, true}};
  const Vec3 from{1000, 500, 1000};
  for (const Case& c : cases) {
    ClearLists();
    RivalAt(from.Plus({c.distance * std::cos(c.angle), 0, c.distance * std::sin(c.angle)}));
    Fireball& ball = Launched(from);
    // The update moves the ball 55 units, yet a rival at 4001 is not chosen and one at 501 is: the
    // distance is taken before the move.
    ball.Update(0.01f, nullptr);
    EXPECT_EQ(ball.target, c.chosen ? 0 : NO_INDEX) << c.distance << " " << c.angle;
  }
  // Out of the window at first, chosen once in it; the later of two wins.
  ClearLists();
  RivalAt(from.Plus({3000, 0, 0}));
  RivalAt(from.Plus({2000, 0, 100}));
  RivalAt(from.Plus({6000, 0, 0}));
  Fireball& ball = Launched(from);
  ball.Update(0.01f, nullptr);
  // The third rival lies out of range, so the choice is between the first two.
  EXPECT_EQ(ball.target, 1);
  ClearLists();
  RivalAt(from.Plus({6000, 0, 0}));
  Fireball& late = Launched(from);
  late.Update(0.0625f, nullptr);
  EXPECT_EQ(late.target, NO_INDEX);
  // Six updates in all bring the ball 2062.5 units on, to 3937.5 from the rival, so the seventh
  // finds it. At the start of the sixth it was still about 4281 away.
  for (int i = 0; i < 6; ++i) late.Update(0.0625f, nullptr);
  EXPECT_EQ(late.target, 0) << "within 4000 after 7 x 344 units";
}

TEST_F(FireballTest, AtATenthOfASecondItTurnsFullyTowardsItsTarget) {
  const Vec3 from{1000, 500, 1000};
  // The rival also stands 300 higher, so the turn must work in height as well as across the
  // ground.
  RivalAt(from.Plus({2000 * std::cos(0.3f), 300, 2000 * std::sin(0.3f)}));
  Fireball& ball = Launched(from);
  ball.Update(0.1f, nullptr);
  ASSERT_EQ(ball.target, 0);
  const Vec3 toRival = rivalRiders[0]->riderModel.frame.position.Minus(from);
  // The direction is measured from the launch point, because the ball turns before it moves.
  EXPECT_LT(AngleBetween(ball.frame.forward, toRival), 1e-3f);
  // At 1/16 s it turns 10/16 of the way.
  ClearLists();
  RivalAt(from.Plus({2000 * std::cos(0.3f), 0, 2000 * std::sin(0.3f)}));
  Fireball& part = Launched(from);
  part.Update(0.0625f, nullptr);
  // The new heading is a blend of 0.375 of the old direction and 0.625 of the unit direction to
  // the rival. That turns it by about 0.188 of the 0.3 radians and leaves about 0.112.
  EXPECT_NEAR(
      AngleBetween(part.frame.forward, rivalRiders[0]->riderModel.frame.position.Minus(from)),
      0.3f - std::atan2(0.625f * std::sin(0.3f), 0.375f + 0.625f * std::cos(0.3f)), 2e-3f);
}

TEST_F(FireballTest, EveryObstaclePartTheSegmentCrossesIsKnockedAndExplodes) {
  // Two cubes of side 100 within this update's 344 units.
  const Vec3 from{1000, 500, 1000};
  Figure& figure = AddCubeFigure(from.Plus({100, 0, 0}));
  // A copy of the first cube, moved 150 further along the ball's way, so one update's segment runs
  // through both.
  Primitive second = figure.primitives[0];
  second.mesh.frame.position = from.Plus({250, 0, 0});
  figure.primitives.push_back(second);
  for (Primitive& part : figure.primitives) part.pushFactor = 1.0f;
  Fireball& ball = Launched(from);
  ball.Update(0.0625f, nullptr);
  EXPECT_EQ(ball.alive, 0);
  EXPECT_EQ(Explosions(), 2u);
  // Each hit adds one explosion and 40 sparks. Unlike a ball that burns out, one that hits leaves
  // no trail particle in its last update.
  EXPECT_EQ(raceEffects.size(), 2u * 41) << "no trail after the hit";
  for (const Primitive& part : trackFigures[0].primitives)
    EXPECT_FLOAT_EQ(part.mesh.frame.motionSpeed, FIREBALL_SPEED / 5);
  EXPECT_FLOAT_EQ(ball.frame.position.x, from.x) << "it explodes where it was";
  // Each burst appends its explosion first and then its sparks, so index 0 is the first explosion
  // and index 1 its first spark.
  EXPECT_EQ(raceEffects[0]->frame.position.x, from.x);
  EXPECT_EQ(raceEffects[1]->halfWidth, 8.0f) << "the obstacle's sparks";
}

TEST_F(FireballTest, AHarmlessFigureIsPassedAndAHillExplodes) {
  const Vec3 from{1000, 500, 1000};
  Figure& figure = AddCubeFigure(from.Plus({100, 0, 0}));
  // While this timer runs, the ball passes through the figure, though the cube lies right in its
  // way.
  figure.timers[FIGURE_HARMLESS_TIMER].Start(6, 0);
  Fireball& ball = Launched(from);
  ball.Update(0.0625f, nullptr);
  EXPECT_EQ(ball.alive, 1) << "made harmless by a red ring";
  EXPECT_EQ(Explosions(), 0u);
  // A hill rising 1275 from x = 3000.
  trackFigures.clear();
  MakeTerrain([](int i, int) { return i >= 10 ? 255 : 0; });
  raceEffects.clear();
  // The first update ends at x = 2743.75, short of the hill; the second would end at 3087.5,
  // inside it, at a height of 500.
  Fireball& hill = Launched({2400, 500, 1000});
  hill.Update(0.0625f, nullptr);
  hill.Update(0.0625f, nullptr);
  EXPECT_EQ(hill.alive, 0);
  EXPECT_EQ(Explosions(), 1u);
  EXPECT_EQ(raceEffects.size(), 1u + 1 + 40) << "one trail particle, then the burst";
  EXPECT_EQ(raceEffects.back()->halfWidth, 10.0f) << "the ground's sparks";
}

TEST_F(FireballTest, TheThreeBurstsAddAnExplosionAndFortySparks) {
  struct Case {
    const char* what;
    const HitBurst& burst;
    uint32_t stageOp;
    float half, friction;
    float slowest;  // sparks fly at this plus up to this, less one
  };
  const Case cases[] = {{"rival", RIVAL_HIT_BURST, 5, 10, 1.5f, 400},
                        {"obstacle", OBSTACLE_BURST, 4, 8, 1.0f, 150},
                        {"ground", GROUND_BURST, 4, 10, 1.5f, 400}};
  for (const Case& c : cases) {
    raceEffects.clear();
    const Vec3 at{100, 200, 300};
    AddExplosion(at, c.burst, nullptr);
    // One frame serves all 40 sparks: AddSparks turns it on from spark to spark, which spreads
    // their directions.
    ObjectFrame aim;
    AddSparks(aim, at.Plus({0, 0, 50}), at.Minus({10, 0, 0}), at, c.burst, nullptr);
    ASSERT_EQ(raceEffects.size(), 41u) << c.what;
    const SpriteParticle& blast = *raceEffects[0];
    EXPECT_EQ(blast.halfWidth, 200.0f) << c.what;
    EXPECT_EQ(blast.frameCount, 17) << c.what;
    // The frames are numbered from 0, so the last of 17 bears the number 16.
    EXPECT_EQ(blast.frameNames.back(), "blow0016.bmp") << c.what;
    EXPECT_EQ(blast.loopsLeft, 1) << c.what;
    EXPECT_EQ(blast.srcBlend, 5u) << c.what;
    EXPECT_EQ(blast.destBlend, 2u) << c.what;
    EXPECT_EQ(blast.colorOp, c.stageOp) << c.what;
    EXPECT_EQ(blast.alphaOp, c.stageOp) << c.what;
    EXPECT_EQ(blast.colour.a, 200.0f) << c.what;
    EXPECT_EQ(blast.colourChange.a, -10.0f) << c.what;
    EXPECT_EQ(blast.frame.motionSpeed, 0.0f) << c.what;
    for (size_t i = 1; i < raceEffects.size(); ++i) {
      const SpriteParticle& spark = *raceEffects[i];
      EXPECT_EQ(spark.halfWidth, c.half) << c.what;
      EXPECT_EQ(spark.halfHeight, c.half) << c.what;
      EXPECT_EQ(spark.frameNames, std::vector<std::string>{"particle.tga"}) << c.what;
      EXPECT_EQ(spark.srcBlend, 5u) << c.what;
      EXPECT_EQ(spark.destBlend, 6u) << c.what;
      EXPECT_EQ(spark.colorOp, c.stageOp) << c.what;
      EXPECT_EQ(spark.colourChange.a, -100.0f) << c.what;
      EXPECT_EQ(spark.loopsLeft, 10) << c.what;
      EXPECT_EQ(spark.frame.friction, c.friction) << c.what;
      EXPECT_GE(spark.frame.motionSpeed, c.slowest) << c.what;
      // The bound is strict because the random part stays below the base speed: a base of 400
      // gives at most 799.
      EXPECT_LT(spark.frame.motionSpeed, 2 * c.slowest) << c.what;
      EXPECT_EQ(spark.frame.position.z, at.z) << c.what << ": set up at the burst";
    }
    // Each spark turns on from the last one's orientation.
    EXPECT_NE(raceEffects[1]->frame.motionDirection.x, raceEffects[2]->frame.motionDirection.x);
  }
}

}  // namespace
