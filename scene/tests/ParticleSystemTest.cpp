/*
 * Checks how a particle system ages and drops its particles, how a spark ring places, turns and
 * feeds its sparks, and how a trail leaves particles in a list that the caller owns. Five of the
 * tests step a system by a chosen time and read its public fields back; the last draws a ring and
 * a trail through a camera and counts lit pixels. Random draws are seeded before a test builds
 * anything, and the texture names that particles register gather in shared lists, which must be
 * released when a test ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/Geometry.h"
#include "core/Random.h"
#include "platform/emu/gfx/Device.h"
#include "scene/ParticleSystem.h"
#include "scene/tests/SceneTestSupport.h"
#include "shell/TextureNameList.h"

namespace {

namespace gfx = platform::gfx;
using namespace scene_testing;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // The fixed seed makes the random births the same on every run, so a count that lies within its
  // limits once stays there.
  void SetUp() override { SeedRandom(1234); }
  void TearDown() override {
    effects.clear();
    // The lists outlive the test; names left in them would be found as already known by the next
    // one.
    ReleaseTextureLists();
  }

  // A ring turned off the world axes, so that its own axes count.
  static ObjectFrame RingFrame() {
    ObjectFrame ring;
    // The centre is off the origin as well, so a point computed without adding the position fails
    // the distance checks.
    ring.position.Set(100, 200, 300);
    ring.RotateAboutAxis(Vec3{0, 1, 0}, 0.7f);
    ring.RotateAboutAxis(Vec3{1, 0, 0}, 0.3f);
    return ring;
  }

  // The race's loose particles, where a trail drops its own.
  ParticleList effects;
};

TEST_F(ParticleSystemTest, UpdateRemovesTheDeadInOrderAndTheLastLeavesTheSystemDead) {
  ParticleSystem system;
  EXPECT_TRUE(system.alive && system.visible);
  // Half widths 1, 2, 3 name the particles; at dt 0.25 they die after 0.5,
  // 1.0 and 0.75 s.
  const float frameTimes[] = {0.25f, 0.75f, 0.5f};
  for (int i = 0; i < 3; ++i) {
    auto p = std::make_unique<SpriteParticle>();
    // One frame, one loop and no colour change: the frame time alone decides when the particle
    // dies.
    p->Setup(0, 0, 0, float(i + 1), 1, "spark", "tga", gfx::BLEND_SRCALPHA, gfx::BLEND_ONE,
             gfx::TOP_MODULATE, gfx::TOP_MODULATE, 255, 255, 255, 255, 0, 0, 0, 0, 1, frameTimes[i],
             1, 0, 0, 0, 0, 0, gameApp.device.get());
    system.particles.push_back(std::move(p));
  }
  auto widths = [&system] {
    std::vector<float> w;
    for (const auto& p : system.particles) w.push_back(p->halfWidth);
    return w;
  };
  system.Update(0.25f);
  EXPECT_EQ(widths(), (std::vector<float>{1, 2, 3}));
  system.Update(0.25f);
  EXPECT_EQ(widths(), (std::vector<float>{2, 3})) << "the first died; the others keep their order";
  system.Update(0.25f);
  EXPECT_EQ(widths(), std::vector<float>{2});
  EXPECT_TRUE(system.alive);
  system.Update(0.25f);
  EXPECT_TRUE(system.particles.empty());
  EXPECT_FALSE(system.alive) << "the last particle's death ends the system";

  SparkRingSystem ring;
  ring.CreateSparkRing(RingFrame(), FloatColor{255, 25, 25, 255}, gameApp.device.get());
  ring.Clear();
  EXPECT_TRUE(ring.particles.empty());
}

TEST_F(ParticleSystemTest, SparkRingLaysThirteenSparksOnItsCircle) {
  const ObjectFrame frame = RingFrame();
  const FloatColor red{255, 25, 25, 255};
  SparkRingSystem ring;
  EXPECT_EQ(ring.ringState, 0);
  ring.CreateSparkRing(frame, red, gameApp.device.get());
  EXPECT_EQ(ring.ringState, 1);
  EXPECT_TRUE(ring.alive);
  EXPECT_FLOAT_EQ(ring.sparkColour.r, 255.0f);
  EXPECT_FLOAT_EQ(ring.frame.forward.x, frame.forward.x);
  ASSERT_EQ(ring.particles.size(), 13u);
  ASSERT_EQ(ring.ringPoints.size(), 13u);
  // Thirteen steps of 0.5 reach from 0 to 6.0 radians, just short of the full 6.283, so the gap
  // between the last point and the first is only 0.283. Point 3, at 1.5 radians, lies about 17.7
  // along up and 249.4 along right.
  for (size_t i = 0; i < 13; ++i) {
    const Vec3 offset = ring.ringPoints[i].Minus(frame.position);
    EXPECT_NEAR(offset.Length(), 250.0f, 0.01f) << "point " << i;
    EXPECT_NEAR(offset.Dot(frame.forward), 0.0f, 0.01f) << "point " << i << " leaves the plane";
    // Angle 0.5 i from the up axis toward the right axis.
    const float angle = 0.5f * float(i);
    EXPECT_NEAR(offset.Dot(frame.up), 250.0f * std::cos(angle), 0.01f) << "point " << i;
    EXPECT_NEAR(offset.Dot(frame.right), 250.0f * std::sin(angle), 0.01f) << "point " << i;

    // The burst: each spark leaves the centre toward its point.
    const SpriteParticle& spark = *ring.particles[i];
    EXPECT_FLOAT_EQ(spark.frame.position.x, frame.position.x);
    // Both vectors have length 1, so a dot product of 1 means the same direction.
    EXPECT_NEAR(spark.frame.motionDirection.Dot(offset.DividedBy(250.0f)), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(spark.frame.motionSpeed, 400.0f);
    // The burst's red is 200 although the ring's is 255; the sparks born later carry the full 255,
    // as the birth test checks on a blue ring.
    EXPECT_FLOAT_EQ(spark.colour.r, 200.0f);
    EXPECT_FLOAT_EQ(spark.colour.g, 25.0f);
    EXPECT_FLOAT_EQ(spark.colourChange.a, -100.0f);
    EXPECT_EQ(spark.loopsLeft, 2);
    EXPECT_EQ(spark.frameNames, std::vector<std::string>{"spark.tga"});
    EXPECT_EQ(spark.colorOp, gfx::TOP_MODULATE2X);
    EXPECT_EQ(spark.alphaOp, gfx::TOP_MODULATE4X);
  }
}

TEST_F(ParticleSystemTest, RingPointsTurnAboutTheForwardAxisOneRadianASecond) {
  const ObjectFrame frame = RingFrame();
  SparkRingSystem ring;
  ring.CreateSparkRing(frame, FloatColor{25, 25, 255, 255}, gameApp.device.get());
  // A copy, because the update moves the ring's own points.
  const std::vector<Vec3> before = ring.ringPoints;
  ring.UpdateSparkRing(std::numbers::pi_v<float> / 2.0f, gameApp.device.get());
  for (size_t i = 0; i < 13; ++i) {
    const Vec3 was = before[i].Minus(frame.position);
    const Vec3 now = ring.ringPoints[i].Minus(frame.position);
    EXPECT_NEAR(now.Length(), 250.0f, 0.01f) << "point " << i;
    // The dot product is 62500 times the cosine of the turn, so the tolerance of 0.05 allows an
    // error of under a millionth of a radian. A quarter turn either way gives 0 here; the check on
    // point 0 below settles the direction.
    EXPECT_NEAR(now.Dot(was), 0.0f, 0.05f) << "point " << i << " did not turn a quarter";
    EXPECT_NEAR(now.Dot(frame.forward), 0.0f, 0.01f) << "point " << i << " left the plane";
  }
  // The turn runs from up toward right.
  const Vec3 first = ring.ringPoints[0].Minus(frame.position);
  // Point 0 starts on the up axis; turned the other way it would give -250.
  EXPECT_NEAR(first.Dot(frame.right), 250.0f, 0.05f);
}

TEST_F(ParticleSystemTest, RingPointsGiveBirthToSparksOfTheRingsColour) {
  const FloatColor blue{25, 25, 255, 255};
  SparkRingSystem ring;
  ring.CreateSparkRing(RingFrame(), blue, gameApp.device.get());
  size_t births = 0;
  for (int step = 0; step < 160; ++step) {
    // The sparks there are before the update are tagged by a height no
    // spark is born with (an address could come back for a newborn).
    for (const auto& p : ring.particles) p->halfHeight = -1.0f;
    // Births are drawn per update, not per second: the 160 steps cover 10 s, but another step
    // length would give another count for the same time.
    ring.UpdateSparkRing(0.0625f, gameApp.device.get());
    for (const auto& p : ring.particles) {
      // Still tagged, so it was there before this update and has been counted already.
      if (p->halfHeight < 0.0f) continue;
      const SpriteParticle& spark = *p;
      ++births;
      // The distance must be exactly 0: a newborn takes its place from the points as they stand
      // after the turn and is not moved in the same update, which would put it 6.25 units away.
      bool onPoint = false;
      for (const Vec3& point : ring.ringPoints)
        onPoint = onPoint || DistanceSquared(point, spark.frame.position) == 0.0f;
      EXPECT_TRUE(onPoint) << "a spark was born off the ring";
      EXPECT_FLOAT_EQ(spark.colour.b, 255.0f);
      EXPECT_FLOAT_EQ(spark.colour.r, 25.0f);
      EXPECT_FLOAT_EQ(spark.colourChange.a, -150.0f);
      // Counts above 9999 never run down, so fading ends these sparks: at 150 a second an alpha of
      // 255 is gone in 1.7 s.
      EXPECT_EQ(spark.loopsLeft, 10000);
      EXPECT_FLOAT_EQ(spark.frame.motionSpeed, 100.0f);
    }
  }
  // One chance in ten per point and update: 208 expected.
  EXPECT_GT(births, 150u);
  EXPECT_LT(births, 270u);
  EXPECT_TRUE(ring.alive);
}

TEST_F(ParticleSystemTest, EmitTrailDropsOneParticleIntoTheRaceEffects) {
  ParticleSystem trail;
  trail.frame.position.Set(10, 20, 30);
  trail.frame.RotateAboutAxis(Vec3{0, 1, 0}, std::numbers::pi_v<float> / 2.0f);  // right: -z
  auto own = std::make_unique<SpriteParticle>();
  own->Setup(0, 0, 0, 1, 1, "spark", "tga", gfx::BLEND_SRCALPHA, gfx::BLEND_ONE, gfx::TOP_MODULATE,
             gfx::TOP_MODULATE, 255, 255, 255, 255, 0, 0, 0, 0, 1, 1.0f, 9999, 0, 0, 0, 0, 0,
             gameApp.device.get());
  trail.particles.push_back(std::move(own));

  SeedRandom(77);
  // Replays the draws EmitTrail will make from the same seed. The order matters: r1 is drawn
  // first, and the expected direction holds only if EmitTrail takes these two before any other.
  const int r1 = RandomInt(0, 800), r2 = RandomInt(0, 800);
  SeedRandom(77);
  trail.EmitTrail(0.25f, gameApp.device.get(), effects);
  EXPECT_EQ(trail.particles.size(), 1u) << "the system's own list is only updated";
  EXPECT_FLOAT_EQ(trail.particles[0]->frameTimer, 0.25f);
  ASSERT_EQ(effects.size(), 1u);
  const SpriteParticle& p = *effects[0];
  // The direction has a positive z part, so a height other than 30 would mean the new particle had
  // already been moved.
  EXPECT_FLOAT_EQ(p.frame.position.z, 30.0f);
  EXPECT_EQ(p.frameNames, std::vector<std::string>{"particle.tga"});
  EXPECT_FLOAT_EQ(p.halfWidth, 8.0f);
  EXPECT_FLOAT_EQ(p.colour.a, 200.0f);
  EXPECT_FLOAT_EQ(p.colourChange.a, -100.0f);
  EXPECT_EQ(p.loopsLeft, 10);
  EXPECT_FLOAT_EQ(p.frame.motionSpeed, 150.0f);
  EXPECT_FLOAT_EQ(p.frame.friction, 1.0f);
  EXPECT_EQ(p.destBlend, gfx::BLEND_INVSRCALPHA);
  // Back along the right axis by 100, spread by (r2, -r1, 0).
  Vec3 expected = trail.frame.right.Times(-100.0f).Plus(Vec3{float(r2), float(-r1), 0.0f});
  // With right at -z the sum is (r2, -r1, 100) before it is scaled to length 1.
  expected.Normalize();
  EXPECT_NEAR(p.frame.motionDirection.x, expected.x, 1e-5f);
  EXPECT_NEAR(p.frame.motionDirection.y, expected.y, 1e-5f);
  EXPECT_NEAR(p.frame.motionDirection.z, expected.z, 1e-5f);
  // Each call adds one particle, however long the step is.
  trail.EmitTrail(0.25f, gameApp.device.get(), effects);
  EXPECT_EQ(effects.size(), 2u);
}

// A soft white dot whose alpha falls from the centre to the edge.
uint32_t Dot(uint32_t x, uint32_t y) {
  const float dx = (float(x) - 15.5f) / 16.0f, dy = (float(y) - 15.5f) / 16.0f;
  // The corners lie about 1.37 radii out and would go negative; the clamp keeps them at 0, since
  // converting a negative float to unsigned is undefined.
  const float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
  return (uint32_t(a * 255.0f) << 24) | 0xFFFFFFu;
}

TEST(ParticleSystemDrawTest, SparkRingAndTrailShowWhereTheyAre) {
  SceneRender render;
  // Stands outside the fixture, so this test seeds the generator and releases the texture lists
  // itself.
  if (!render.Create(320, 240, 900.0f)) GTEST_SKIP() << render.fixture.error();
  const auto folder = platform::testing::FreshTestFolder("particles_");
  for (const char* name : {"spark.tga", "particle.tga"}) {
    WritePicture(folder, name, Picture(32, 32, Dot));
    // Registered first from the test's folder on the drawing device, the names are found when the
    // particles ask for them and are not loaded again.
    particleTextureNames.Register(name, particleTextureCount, particleTextures, &render.device(),
                                  folder.string());
  }
  SeedRandom(5);
  // A ring facing the camera at the centre, and a trail drawn from left to
  // right across the top.
  ObjectFrame ringFrame;
  // Half a turn points the ring's forward axis at the camera, which stands at z -900.
  ringFrame.RotateAboutAxis(Vec3{0, 1, 0}, std::numbers::pi_v<float>);
  SparkRingSystem ring;
  ring.CreateSparkRing(ringFrame, FloatColor{255, 25, 25, 255}, gameApp.device.get());
  ParticleSystem trail;
  ParticleList effects;
  trail.frame.position.Set(-450, 380, 0);
  for (int step = 0; step < 48; ++step) {  // 3 s: the burst is gone
    ring.UpdateSparkRing(0.0625f, gameApp.device.get());
    trail.frame.position.x += 15.0f;
    trail.EmitTrail(0.0625f, gameApp.device.get(), effects);
    // EmitTrail only adds to this list; moving and fading what is in it is the caller's part.
    for (auto& p : effects) p->Update(0.0625f);
  }
  render.Begin();
  for (const auto& p : effects) p->Draw(render.view, &render.device(), gameApp);
  ring.Draw(render.view, &render.device(), gameApp);
  render.End();
  const std::string shot = render.Save(folder, "spark_ring_and_trail");

  // At 900 units the 250 of the ring's radius are 58 pixels.
  auto red = [](const Rgb& p) { return p.r > 80 && p.r > 2 * p.g; };
  auto lit = [](const Rgb& p) { return Brightness(p) > 60; };
  auto white = [](const Rgb& p) { return p.r > 60 && p.g > 60 && p.b > 60; };
  // The ring reaches from about x 102 to 218, inside the outer box; taking away the inner box
  // leaves the band around the middle.
  const int ringLit = render.Count(100, 60, 220, 180, red) - render.Count(140, 100, 180, 140, red);
  EXPECT_GT(ringLit, 1500) << "too few red sparks round the ring; see " << shot;
  EXPECT_EQ(render.Count(145, 105, 175, 135, lit), 0) << "the ring's middle is lit; see " << shot;
  // The trail's dots are 4 pixels across and fade out in 2 s.
  EXPECT_GT(render.Count(0, 0, 320, 50, white), 20) << "no trail across the top; see " << shot;
  EXPECT_EQ(render.Count(0, 200, 320, 240, lit), 0) << "light far below; see " << shot;

  // A hidden system draws nothing.
  ring.visible = false;
  // Begin clears the picture to black, so nothing of the first drawing is counted.
  render.Begin();
  ring.Draw(render.view, &render.device(), gameApp);
  render.End();
  EXPECT_EQ(render.Count(0, 0, 320, 240, lit), 0) << "a hidden ring drew";
  effects.clear();
  // Released while the device that made the textures still exists, as render is destroyed only
  // when the test returns.
  ReleaseTextureLists();
}

}  // namespace
