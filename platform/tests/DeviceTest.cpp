#include <gtest/gtest.h>

#include "platform/gfx/Device.h"
#include "platform/testing/RenderFixture.h"

using namespace platform;
using namespace platform::gfx;
using platform::testing::Near;
using platform::testing::RenderFixture;
using platform::testing::Rgb;

namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fixture.Create(64, 48)) GTEST_SKIP() << fixture.error();
  }
  Device& device() { return fixture.device(); }
  RenderFixture fixture;
};

TEST_F(DeviceTest, ClearFillsTheBackBufferAndPresentSucceeds) {
  ASSERT_EQ(device().Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF336699u, 1.0f, 0), S_OK);
  ASSERT_TRUE(fixture.Capture());
  EXPECT_TRUE(Near(fixture.Pixel(10, 10), Rgb{0x33, 0x66, 0x99}, 0));
  EXPECT_EQ(device().Present(), S_OK);
  SurfaceDesc desc{};
  ASSERT_EQ(device().GetBackBufferDesc(&desc), S_OK);
  EXPECT_EQ(desc.width, 64u);
  EXPECT_EQ(desc.height, 48u);
}

}  // namespace
