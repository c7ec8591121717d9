#include <gtest/gtest.h>

#include <string>

#include "platform/emu/gfx/Device.h"
#include "scene/SpriteParticle.h"
#include "scene/tests/SceneTestSupport.h"
#include "shell/TextureNameList.h"

namespace {

namespace gfx = platform::gfx;
using namespace scene_testing;

class SpriteParticleTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseTextureLists(); }

  // A white particle of one picture, frames and loops as given.
  static SpriteParticle Make(int32_t frames, float frameTime, int32_t loops, float alphaChange,
                             const std::string& base = "spark") {
    SpriteParticle p;
    p.Setup(0, 0, 0, 10, 10, base, "tga", gfx::BLEND_SRCALPHA, gfx::BLEND_ONE, gfx::TOP_MODULATE,
            gfx::TOP_MODULATE, 255, 255, 255, 200, 0, 0, 0, alphaChange, frames, frameTime, loops,
            0, 0, 0, 0, 0, gameApp.device.get());
    return p;
  }
};

TEST_F(SpriteParticleTest, DiesWhenItsLoopsRunOutOrItHasFaded) {
  // A frame ends in the update in which its timer passes the frame time and
  // the overshoot is dropped, so one frame of 1 s lasts 3 updates of 0.5 s
  // and 5 of 0.25 s.
  struct Case {
    int32_t frames;
    float frameTime;
    int32_t loops;
    float alphaChange;
    float dt;
    float diesAt;  // seconds; 0: still alive after 100 s
  };
  const Case cases[] = {
      {1, 1.0f, 2, 0.0f, 0.5f, 3.0f},          // two loops of 1.5 s
      {1, 1.0f, 2, 0.0f, 0.25f, 2.5f},         // two loops of 1.25 s
      {3, 0.5f, 1, 0.0f, 0.25f, 2.25f},        // three frames of 0.75 s
      {1, 1.0f, 9999, -100.0f, 0.25f, 2.0f},   // alpha 200 fades out in 2 s
      {1, 1.0f, 9999, 0.0f, 0.25f, 0.0f},      // neither ends it
      {1, 1.0f, 10000, 0.0f, 0.0625f, 0.0f},   // loop counts above 9999 never count down
      {1, 1.0f, 2, -400.0f, 0.25f, 0.5f},      // fades before its loops end
      {1, 0.0625f, 1, 0.0f, 0.0625f, 0.125f},  // the frame time itself does not end a frame
  };
  for (const Case& c : cases) {
    SpriteParticle p = Make(c.frames, c.frameTime, c.loops, c.alphaChange);
    float t = 0.0f;
    while (p.alive && t < 100.0f) {
      p.Update(c.dt);
      t += c.dt;
    }
    const std::string what = std::to_string(c.frames) + " frames of " +
                             std::to_string(c.frameTime) + " s, " + std::to_string(c.loops) +
                             " loops, dt " + std::to_string(c.dt);
    if (c.diesAt == 0.0f)
      EXPECT_TRUE(p.alive) << what << " died at " << t;
    else
      EXPECT_FLOAT_EQ(t, c.diesAt) << what;
  }
}

TEST_F(SpriteParticleTest, FramesAreNumberedRegisteredOnceAndShownInTurn) {
  SpriteParticle p = Make(3, 0.5f, 2, 0.0f, "b");
  EXPECT_EQ(p.frameNames, (std::vector<std::string>{"b0.tga", "b1.tga", "b2.tga"}));
  ASSERT_EQ(particleTextureCount, 3);
  for (const char* name : {"b0.tga", "b1.tga", "b2.tga"})
    EXPECT_TRUE(particleTextureNames.Holds(name)) << name;
  SpriteParticle again = Make(3, 0.5f, 2, 0.0f, "b");
  EXPECT_EQ(particleTextureCount, 3) << "known names are not registered again";

  // At dt 0.25 each frame is shown for three updates, then frame 0 again.
  const int32_t shown[] = {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1};
  for (int32_t frame : shown) {
    p.Update(0.25f);
    EXPECT_EQ(p.currentFrame, frame);
  }
  EXPECT_EQ(p.loopsLeft, 1);

  // One frame (or none) is the plain name; a long name is kept whole.
  EXPECT_EQ(Make(1, 1, 1, 0).frameNames, std::vector<std::string>{"spark.tga"});
  EXPECT_EQ(Make(0, 1, 1, 0).frameNames, std::vector<std::string>{"spark.tga"});
  const std::string longName(60, 't');
  EXPECT_EQ(Make(1, 1, 1, 0, longName).frameNames[0], longName + ".tga");
  p.Release();
  EXPECT_TRUE(p.frameNames.empty());
}

TEST_F(SpriteParticleTest, MovesWithFrictionFadesAndStopsWhenHidden) {
  SpriteParticle p;
  p.Setup(Vec3{10, 20, 30}, 5, 5, "spark", "tga", gfx::BLEND_SRCALPHA, gfx::BLEND_ONE,
          gfx::TOP_MODULATE, gfx::TOP_MODULATE2X, FloatColor{100, 50, 250, 255},
          FloatColor{-10, 100, 100, -100}, 1, 1.0f, 9999, Vec3{0, 3, 4}, 100.0f, 0.5f,
          gameApp.device.get());
  EXPECT_EQ(p.alphaOp, gfx::TOP_MODULATE);
  EXPECT_EQ(p.colorOp, gfx::TOP_MODULATE2X);
  p.Update(0.5f);
  // 50 units along (0, 0.6, 0.8) at the speed before friction; then 75 a second.
  EXPECT_FLOAT_EQ(p.frame.position.y, 50.0f);
  EXPECT_FLOAT_EQ(p.frame.position.z, 70.0f);
  EXPECT_FLOAT_EQ(p.frame.motionSpeed, 75.0f);
  EXPECT_FLOAT_EQ(p.colour.r, 95.0f);
  EXPECT_FLOAT_EQ(p.colour.g, 100.0f);
  EXPECT_FLOAT_EQ(p.colour.b, 255.0f) << "colours are clamped at 255";
  EXPECT_FLOAT_EQ(p.colour.a, 205.0f);

  p.visible = false;
  const SpriteParticle before = p;
  p.Update(0.5f);
  EXPECT_FLOAT_EQ(p.frame.position.z, before.frame.position.z) << "a hidden particle stays";
  EXPECT_FLOAT_EQ(p.colour.a, before.colour.a);
  EXPECT_FLOAT_EQ(p.frameTimer, before.frameTimer);
}

// The picture's four quarters: red top left, green top right, blue bottom
// left, white bottom right.
uint32_t Quarters(uint32_t x, uint32_t y) {
  if (y < 8) return x < 8 ? 0xFFFF0000u : 0xFF00FF00u;
  return x < 8 ? 0xFF0000FFu : 0xFFFFFFFFu;
}

class SpriteParticleDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!render.Create(160, 120, 500.0f)) GTEST_SKIP() << render.fixture.error();
    folder = platform::testing::FreshTestFolder("particles_");
    WritePicture(folder, "quarters.tga", Picture(16, 16, Quarters));
    WritePicture(folder, "red.tga",
                 Picture(16, 16, [](uint32_t, uint32_t) { return 0xFFFF0000u; }));
    // The particles register their names from "textures"; registered here
    // first, on the test's device, they are found and not loaded again.
    for (const char* name : {"quarters.tga", "red.tga"})
      particleTextureNames.Register(name, particleTextureCount, particleTextures, &render.device(),
                                    folder.string());
  }
  void TearDown() override { ReleaseTextureLists(); }

  SpriteParticle Make(const std::string& base, const Vec3& at, float half) {
    SpriteParticle p;
    p.Setup(at, half, half, base, "tga", gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA,
            gfx::TOP_MODULATE, gfx::TOP_MODULATE, FloatColor{255, 255, 255, 255}, FloatColor{}, 1,
            1.0f, 9999, Vec3{}, 0, 0, gameApp.device.get());
    return p;
  }

  SceneRender render;
  std::filesystem::path folder;
};

TEST_F(SpriteParticleDrawTest, FacesTheCameraUnmirroredFromAnySide) {
  // Seen from the front, from behind and from above, the picture's top left
  // quarter is at the screen's top left.
  struct View {
    const char* name;
    Vec3 position, forward, up;
  };
  const View views[] = {
      {"front", {0, 0, -500}, {0, 0, 1}, {0, 1, 0}},
      {"behind", {0, 0, 500}, {0, 0, -1}, {0, 1, 0}},
      {"side and above", {-300, 300, -300}, Vec3{300, -300, 300}.Normalize(), {0, 1, 0}},
  };
  for (const View& v : views) {
    render.view.position = v.position;
    render.view.forward = v.forward;
    render.view.up = v.up;
    render.view.right = v.up.Cross(v.forward).Normalize();
    render.view.up = v.forward.Cross(render.view.right);
    SpriteParticle p = Make("quarters", Vec3{}, 100);
    render.Begin();
    p.Draw(render.view, &render.device(), gameApp);
    render.End();
    const Rgb tl = render.Pixel(70, 50), tr = render.Pixel(90, 50), bl = render.Pixel(70, 70),
              br = render.Pixel(90, 70);
    const bool ok = tl.r > 200 && tl.g < 50 && tr.g > 200 && tr.r < 50 && bl.b > 200 && bl.r < 50 &&
                    br.r > 200 && br.g > 200 && br.b > 200;
    EXPECT_TRUE(ok) << v.name << ": see " << render.Save(folder, std::string("facing_") + v.name);
    EXPECT_EQ(render.Pixel(2, 2).r, 0) << v.name << ": the square is 100 units across";
  }
}

TEST_F(SpriteParticleDrawTest, RebindsItsTextureWhenSomethingElseWasBoundWithoutAName) {
  SpriteParticle left = Make("red", Vec3{-150, 0, 0}, 60);
  SpriteParticle right = Make("red", Vec3{150, 0, 0}, 60);
  render.Begin();
  left.Draw(render.view, &render.device(), gameApp);
  EXPECT_STREQ(gameApp.boundTextureName, "red.tga");
  // A mesh or the font binds its own texture without recording a name.
  render.device().SetTexture(0, particleTextureNames.FindTexture("quarters.tga", particleTextures));
  right.Draw(render.view, &render.device(), gameApp);
  render.End();
  // The right particle's lower right quarter: white in the other picture.
  const Rgb l = render.Pixel(40, 60), r = render.Pixel(117, 66);
  EXPECT_TRUE(l.r > 200 && l.g < 50) << "left particle";
  EXPECT_TRUE(r.r > 200 && r.g < 50 && r.b < 50)
      << "right particle drew with another texture: see " << render.Save(folder, "rebind");
}

TEST_F(SpriteParticleDrawTest, AlphaTestIsLeftAsTheLastDrawSetIt) {
  // A faint particle (alpha 4 of 255) under the reference of 8: drawn while
  // the alpha test is off, dropped once something before it switched it on.
  for (uint32_t alphaTest : {0u, 1u}) {
    SpriteParticle p = Make("red", Vec3{}, 100);
    p.destBlend = gfx::BLEND_ONE;
    p.colorOp = gfx::TOP_MODULATE4X;  // red 64 x 4
    p.colour.Set(64, 64, 64, 4);
    p.srcBlend = gfx::BLEND_ONE;
    render.Begin();
    render.device().SetRenderState(gfx::RS_ALPHATESTENABLE, alphaTest);
    p.Draw(render.view, &render.device(), gameApp);
    uint32_t still = 9;
    render.device().GetRenderState(gfx::RS_ALPHATESTENABLE, &still);
    EXPECT_EQ(still, alphaTest) << "the particle set the alpha test";
    render.End();
    const Rgb centre = render.Pixel(80, 60);
    if (alphaTest)
      EXPECT_EQ(centre.r, 0) << "alpha 4 passed the test against 8";
    else
      EXPECT_GT(centre.r, 240) << "MODULATE4X of 64 draws full red";
  }
}

}  // namespace
