// A fireball and a hit's burst drawn with the sample world's pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Random.h"
#include "race/Fireball.h"
#include "race/HitEffects.h"
#include "race/RaceGlobals.h"
#include "scene/SpriteParticle.h"
#include "scene/tests/SceneTestSupport.h"
#include "shell/TextureNameList.h"

namespace {

using scene_testing::Brightness;
using scene_testing::SceneRender;

// Sets up a 200 by 150 view and loads the pictures that the fireball, the explosion and the sparks
// look up by name. Without a render target the test is skipped, not failed.
class FireballRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!render.Create(200, 150, 600.0f)) GTEST_SKIP() << render.fixture.error();
    folder = platform::testing::FreshTestFolder("fireball_render_");
    const std::string pictures =
        (std::filesystem::path(ZEPHRIN_BINARY_DIR) / "world" / "textures").string();
    ASSERT_TRUE(std::filesystem::is_directory(pictures)) << "the build makes the sample world";
    // Registered on the test's device first, the particles find them.
    std::vector<std::string> names = {"fire_ball0.tga", "particle.tga"};
    // The number is appended without padding, so the names run from blow000.bmp to blow0016.bmp.
    for (int i = 0; i < 17; ++i) names.push_back("blow00" + std::to_string(i) + ".bmp");
    for (const std::string& name : names)
      particleTextureNames.Register(name, particleTextureCount, particleTextures, &render.device(),
                                    pictures);
    // Fixes the directions and speeds of the sparks, so the counted pixels don't change from run
    // to run.
    SeedRandom(1);
  }
  void TearDown() override {
    // The particles go before the textures they draw with.
    raceEffects.clear();
    activeFireballs.clear();
    ReleaseTextureLists();
  }

  // Bright pixels in the box.
  int Lit(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) const {
    return render.Count(left, top, right, bottom,
                        [](const platform::testing::Rgb& p) { return Brightness(p) > 150; });
  }

  SceneRender render;
  std::filesystem::path folder;
};

TEST_F(FireballRenderTest, TheBallGlowsWhereItFliesAndTheBurstFillsTheView) {
  Fireball ball;
  // Launched without an update, the ball is still at the origin, which the view shows at its
  // centre, pixel (100, 75).
  ball.Launch({0, 0, 0}, {1, 0, 0}, FIREBALL_SPEED, FIREBALL_LIFETIME, nullptr);
  render.Begin();
  ball.Draw(render.view, &render.device());
  render.End();
  const std::string flying = render.Save(folder, "fireball");
  EXPECT_GT(Lit(90, 65, 110, 85), 100) << "the ball at the centre: see " << flying;
  EXPECT_EQ(Lit(0, 0, 40, 30), 0) << "and nothing in the corner: see " << flying;

  // The whole view must now be dark, which also shows that Begin wipes the earlier picture.
  ball.alive = 0;
  render.Begin();
  ball.Draw(render.view, &render.device());
  render.End();
  EXPECT_EQ(Lit(0, 0, 200, 150), 0) << "a dead ball is not drawn";

  ObjectFrame aim;
  AddExplosion({0, 0, 0}, GROUND_BURST, nullptr);
  AddSparks(aim, {0, 0, 0}, {-10, 0, 0}, {0, 0, 0}, GROUND_BURST, nullptr);
  // The sparks all start at the burst; a quarter of a second spreads them out before they are
  // drawn.
  for (const auto& p : raceEffects) p->Update(0.25f);
  render.Begin();
  for (const auto& p : raceEffects) p->Draw(render.view, &render.device(), gameApp);
  render.End();
  const std::string burst = render.Save(folder, "burst");
  // The box holds about 10000 pixels, so a twentieth of it must be bright.
  EXPECT_GT(Lit(50, 25, 150, 125), 500) << "the explosion and its sparks: see " << burst;
}

}  // namespace
