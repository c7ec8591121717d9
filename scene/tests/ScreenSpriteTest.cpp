#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Files.h"
#include "platform/emu/gfx/System.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/emu/win/Window.h"
#include "platform/image/Codecs.h"
#include "platform/testing/RenderFixture.h"
#include "platform/testing/TestFolder.h"
#include "race/GameApp.h"
#include "scene/ScreenSprite.h"
#include "scene/tests/SceneTestSupport.h"
#include "shell/TextureNameList.h"

namespace fs = std::filesystem;
namespace gfx = platform::gfx;
using platform::image::Image;
using scene_testing::Picture;

namespace {

struct Rgb {
  int r, g, b;
};

const uint32_t SKY = 0xFFC02020, GROUND = 0xFF006400;

// The game's device on an 800 x 600 back buffer, run from a world folder of
// its own holding the loading screen's pictures: the backdrop red above and
// green below, a white bar and a frame whose upper quarter is opaque white.
class ScreenSpriteTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    platform::win::SetHeadless(true);
    system = gfx::System::Create();
    if (!system) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = platform::win::Window::Create("sprite test", 800, 600, true);
    ASSERT_TRUE(window);
    gfx::PresentParams params = platform::testing::TestPresentParams(window.get(), 800, 600);
    gameApp.device = platform::testing::CreateTestDevice(*system, &params);
    ASSERT_TRUE(gameApp.device);
    gameApp.presentParams = params;
    screenScaleX = screenScaleY = 0.8f;

    // The sprites read "textures" from the working folder.
    EnterFreshFolder("sprites_", {"textures"});
    Write("intro.jpg", Picture(64, 48, [](uint32_t, uint32_t y) { return y < 40 ? SKY : GROUND; }),
          'J');
    Write("gun_magic.bmp", Picture(16, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; }), 'B');
    Write("frame2.tga",
          Picture(64, 16, [](uint32_t, uint32_t y) { return y < 4 ? 0xFFFFFFFFu : 0x00000000u; }),
          'T');
  }
  void TearDown() override {
    ReleaseTextureLists();
    gameApp.device.reset();
    window.reset();
    system.reset();
  }

  static void Write(const std::string& name, const Image& img, char kind) {
    std::vector<uint8_t> bytes;
    std::string error;
    const bool ok = kind == 'J'   ? platform::image::EncodeJpeg(img, 95, bytes, error)
                    : kind == 'B' ? platform::image::EncodeBmp(img, bytes, error)
                                  : platform::image::EncodeTga(img, true, bytes, error);
    ASSERT_TRUE(ok) << error;
    ASSERT_TRUE(platform::files::WriteAllAtomic("textures/" + name, bytes.data(), bytes.size()));
  }

  bool Capture() { return gameApp.device->ReadBackBuffer(&pixels, &width, &height); }
  Rgb Pixel(uint32_t x, uint32_t y) const {
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // Saves the capture beside the test log when a check failed.
  void SaveIfFailed(const std::string& name) {
    if (!HasFailure()) return;
    gameApp.device->SaveScreenshot((workingFolder.Left() / (name + ".png")).string());
  }

  std::unique_ptr<gfx::System> system;
  std::unique_ptr<platform::win::Window> window;
  std::vector<uint8_t> pixels;
  uint32_t width = 0, height = 0;
};

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

}  // namespace

TEST_F(ScreenSpriteTest, LoadingScreenShowsThePictureAndABarThatFollowsTheFraction) {
  const Rgb sky{0xC0, 0x20, 0x20}, ground{0, 0x64, 0};
  for (float fraction : {0.25f, 0.75f}) {
    gameApp.DrawLoadingScreen("intro.jpg", fraction);
    ASSERT_TRUE(Capture());
    ASSERT_EQ(width, 800u);
    // The backdrop covers the whole back buffer (its outermost pixels blend
    // with the opposite edge, as wrapped linear filtering does).
    for (auto [x, y] : {std::pair{12u, 12u}, {787u, 12u}, {400u, 300u}})
      EXPECT_TRUE(Near(Pixel(x, y), sky, 12)) << "backdrop at " << x << "," << y;
    EXPECT_TRUE(Near(Pixel(12, 590), ground, 12)) << "backdrop's lower part";

    // Along the bar's middle row (virtual y 720) the bar tints the ground
    // blue from x = 100 (80 pixels) to 100 + 800 x fraction.
    uint32_t first = 0, count = 0;
    for (uint32_t x = 0; x < 800; ++x)
      if (Pixel(x, 576).b > 100) {
        if (count++ == 0) first = x;
      }
    EXPECT_NEAR(first, 80.0, 1.5) << "bar start at fraction " << fraction;
    EXPECT_NEAR(count, 640.0 * fraction, 2.5) << "bar width at fraction " << fraction;
    // 25, 25, 255 at alpha 150 over the ground.
    const Rgb bar = Pixel(90, 576);
    EXPECT_TRUE(Near(bar, Rgb{15, 56, 150}, 12)) << bar.r << " " << bar.g << " " << bar.b;
    // The frame's opaque upper edge lies over the backdrop at virtual y 711..715.
    const Rgb rim = Pixel(700, 570);
    EXPECT_TRUE(Near(rim, Rgb{255, 255, 255}, 12)) << rim.r << " " << rim.g << " " << rim.b;
    SaveIfFailed("loading_screen_" + std::to_string(int(fraction * 100)));
  }
  EXPECT_EQ(spriteTextureCount, 3) << "each picture is loaded once across both screens";
}

TEST_F(ScreenSpriteTest, DisabledSpriteDrawsNothingAndSharedPicturesLoadOnce) {
  ScreenSprite never;
  gameApp.device->Clear(gfx::CLEAR_TARGET, 0xFF000000, 1.0f, 0);
  gameApp.device->SetRenderState(gfx::RS_ZENABLE, 1);
  never.Draw(gameApp.device.get());
  uint32_t z = 0;
  gameApp.device->GetRenderState(gfx::RS_ALPHABLENDENABLE, &z);
  EXPECT_EQ(z, 0u) << "a sprite never set up changes no state";
  ASSERT_TRUE(Capture());
  EXPECT_TRUE(Near(Pixel(400, 300), {0, 0, 0}, 0)) << "a sprite never set up draws nothing";

  ScreenSprite a, b;
  a.Setup(250, 0.9f, 375, 250, 375, "gun_magic.bmp", 255, 0, 0, 255, 1, 1, 1, gameApp.device.get());
  b.Setup(750, 0.9f, 375, 250, 375, "gun_magic.bmp", 0, 0, 255, 0, 1, 1, 1, gameApp.device.get());
  EXPECT_EQ(spriteTextureCount, 1) << "two sprites of one picture share its texture";
  a.Draw(gameApp.device.get());
  b.Draw(gameApp.device.get());
  ASSERT_TRUE(Capture());
  EXPECT_TRUE(Near(Pixel(200, 300), {255, 0, 0}, 2)) << "white picture tinted red";
  EXPECT_TRUE(Near(Pixel(600, 300), {0, 0, 0}, 2)) << "alpha 0 draws a clear rectangle";

  a.enabled = false;
  gameApp.device->Clear(gfx::CLEAR_TARGET, 0xFF000000, 1.0f, 0);
  a.Draw(gameApp.device.get());
  ASSERT_TRUE(Capture());
  EXPECT_TRUE(Near(Pixel(200, 300), {0, 0, 0}, 0)) << "a disabled sprite draws nothing";
  SaveIfFailed("screen_sprites");
}
