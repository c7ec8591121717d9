#include <gtest/gtest.h>

#include "race/RaceStates.h"
#include "scene/ScreenSprite.h"
#include "shell/AppShell.h"

namespace {

// The screen scale follows the back buffer the device really has: a
// full-screen mode of another shape gets the largest 4:3 back buffer within
// it, and the whole virtual screen of 1000 x 750 must fit that.
TEST(ScreenScale, IsTheWidthOfTheBackBufferTheDeviceHasOverAThousand) {
  struct Case {
    uint32_t modeWidth, modeHeight;      // the present parameters
    uint32_t bufferWidth, bufferHeight;  // the back buffer made
    float scale;
  };
  const Case cases[] = {
      {800, 600, 800, 600, 0.8f},   {1024, 768, 1024, 768, 1.024f}, {1920, 1080, 1440, 1080, 1.44f},
      {1280, 720, 960, 720, 0.96f}, {1280, 1024, 1280, 960, 1.28f},
  };
  const float before[2] = {screenScaleX, screenScaleY};
  for (const Case& c : cases) {
    AppShell app;
    app.presentParams.backBufferWidth = c.modeWidth;
    app.presentParams.backBufferHeight = c.modeHeight;
    app.backBufferDesc.width = c.bufferWidth;
    app.backBufferDesc.height = c.bufferHeight;
    SetScreenScale(app);
    EXPECT_FLOAT_EQ(screenScaleX, c.scale) << c.modeWidth << " x " << c.modeHeight;
    EXPECT_FLOAT_EQ(screenScaleY, c.scale) << c.modeWidth << " x " << c.modeHeight;
    EXPECT_LE(750.0f * screenScaleY, float(c.bufferHeight) + 0.01f)
        << "the virtual screen's bottom edge lies on the back buffer";
  }
  screenScaleX = before[0];
  screenScaleY = before[1];
}

}  // namespace
