#include <gtest/gtest.h>

#include <string>

#include "hub/testing/GameDevice.h"
#include "platform/emu/gfx/Device.h"
#include "scene/Figure.h"
#include "scene/tests/FigureFixture.h"
#include "scene/tests/SceneTestSupport.h"
#include "shell/DeviceHelpers.h"

namespace {

namespace gfx = platform::gfx;
using platform::testing::Rgb;

// Three one-cube figures in a row before a blue backdrop, seen from the
// front; the lights file's first light stands 300 before the origin and
// reaches 400, so unmoved it would light the middle figure only.
class FigureRenderTest : public FigureFixture {
 protected:
  void SetUp() override {
    FigureFixture::SetUp();
    if (!device.Create(240, 160)) GTEST_SKIP() << "no display (run under xvfb-run)";
    for (float x : {-350.0f, 0.0f, 350.0f}) {
      Figure f = Load(R"(cube = { Xmodel = "cube.x" Scale = [1 1 1] }
Figure1 = { Scale = [1 1 1] Dscale = [1 1 1 0] Position = [)" +
                      std::to_string(x) + R"( 0 0] prim1 = { PrimitiveName = "cube" } })");
      f.Update(0.0f, nullptr);
      row.push_back(f);
    }
    FillLight(lamp, gfx::LIGHT_POINT, 0.0f, 0.0f, -300.0f);
    lamp.range = 400.0f;
    lamp.attenuation0 = 1.0f;
    lamp = *light;
  }
  void TearDown() override {
    device.Destroy();
    FigureFixture::TearDown();
  }

  void DrawRow() {
    device.BeginView({0, 0, -700}, {0, 0, 0}, 1.0471976f, 0xFF000078u);
    device.device().LightEnable(0, true);
    for (Figure& f : row)
      f.Draw(gameApp.device.get(), gameApp, light, scene_testing::START_TRANSLUCENT);
    device.device().EndScene();
    ASSERT_TRUE(device.Capture());
  }
  // The middle of figure i on the screen.
  Rgb Centre(int i) const { return device.Pixel(uint32_t(120 + (i - 1) * 73), 80); }

  GameDevice device;
  std::vector<Figure> row;
  gfx::Light lamp{};
  // The first light of the lights file: `lamp`, or none.
  const gfx::Light* light = &lamp;
};

TEST_F(FigureRenderTest, EachFigureIsLitByTheFirstLightMovedToItAndAHarmlessOneShowsTheBackdrop) {
  row[2].timers[FIGURE_HARMLESS_TIMER].Start(3.0f, 1.0f);
  DrawRow();
  const std::string shot = (world / "figures_lit_and_flashing.png").string();
  device.Save(shot);
  // Unmoved, the light would not reach the outer figures at all; moved, it
  // lights each figure alike.
  for (int i = 0; i < 2; ++i) {
    const Rgb c = Centre(i);
    EXPECT_GT(c.r, 60) << "figure " << i << " is not lit; see " << shot;
    EXPECT_NEAR(c.r, Centre(1).r, 12) << "figure " << i << " is lit otherwise; see " << shot;
    EXPECT_NEAR(c.b, c.r, 8) << "figure " << i << " is not grey; see " << shot;
  }
  // Added to the backdrop's blue.
  const Rgb flash = Centre(2);
  EXPECT_GT(flash.r, 60) << "the harmless figure is not lit; see " << shot;
  EXPECT_GT(flash.b, flash.r + 60) << "the harmless figure hides the backdrop; see " << shot;
  const Rgb backdrop = device.Pixel(5, 5);
  EXPECT_EQ(backdrop.b, 0x78);

  // Light 0 is the first light again, and blending is off.
  gfx::Light after{};
  device.device().GetLight(0, &after);
  EXPECT_FLOAT_EQ(after.position.x, lamp.position.x);
  EXPECT_FLOAT_EQ(after.position.z, lamp.position.z);
  uint32_t blending = 1;
  device.device().GetRenderState(gfx::RS_ALPHABLENDENABLE, &blending);
  EXPECT_EQ(blending, 0u);
}

TEST_F(FigureRenderTest, WithoutLightsTheFiguresKeepTheDevicesLight) {
  light = nullptr;
  gfx::Light sun;
  FillLight(sun, gfx::LIGHT_DIRECTIONAL, 0.0f, 0.0f, 1.0f);
  device.device().SetLight(0, sun);
  DrawRow();
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(Centre(i).r, 60) << "figure " << i << " lit by the device's own light";
  gfx::Light after{};
  device.device().GetLight(0, &after);
  EXPECT_EQ(after.type, uint32_t(gfx::LIGHT_DIRECTIONAL));
}

}  // namespace
