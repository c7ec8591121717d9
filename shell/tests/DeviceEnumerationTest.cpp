/*
 * Checks how AppShell turns a display's mode list into device and mode records and picks the mode
 * to start in. Most tests pass a made-up display to Enumerate, which runs the real enumeration on
 * the fixture's app, and then read the outcome through Hal and CurrentMode. CompareModes and
 * PickDepthFormat are also called directly, which pins the sort order and the depth choice apart
 * from enumeration. The starting mode depends on the sorted order, so a change to CompareModes can
 * move both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/emu/gfx/System.h"
#include "platform/emu/win/MessageBox.h"
#include "shell/AppShell.h"

namespace gfx = platform::gfx;

namespace {

class DeviceEnumerationTest : public testing::Test {
 protected:
  // Headless, so that a message box raised on the way cannot block the run.
  void SetUp() override { platform::win::SetHeadless(true); }

  // Enumerates over a display with these modes (desktop X8R8G8B8).
  platform::Status Enumerate(const std::vector<gfx::DisplayMode>& modes,
                             bool canRenderWindowed = true) {
    gfx::TestDisplay display;
    display.modes = modes;
    display.canRenderWindowed = canRenderWindowed;
    // Tests call this several times on the same app, so an enumeration has to replace the records
    // of the one before: Hal reads adapters[0], which would otherwise still describe the first
    // display.
    app.direct3D = gfx::System::CreateForTesting(display);
    app.useDepthBuffer = true;
    return app.EnumerateDevices();
  }

  // Indexes without a check, so a test must first assert that Enumerate succeeded.
  const DeviceRecord& Hal() const { return app.adapters[0].devices[0]; }
  const ModeRecord& CurrentMode() const { return Hal().modes[Hal().currentMode]; }

  AppShell app;
};

TEST_F(DeviceEnumerationTest, KeepsModesFrom640By400AndFoldsRefreshRates) {
  // The limit is inclusive: 640 x 400 stays, and one pixel less in either direction drops a mode.
  // The two 800 x 600 entries differ in refresh rate alone and become one, so five modes leave
  // two.
  ASSERT_EQ(Enumerate({{640, 400, 60, gfx::FMT_X8R8G8B8},
                       {639, 400, 60, gfx::FMT_X8R8G8B8},
                       {640, 399, 60, gfx::FMT_X8R8G8B8},
                       {800, 600, 60, gfx::FMT_X8R8G8B8},
                       {800, 600, 75, gfx::FMT_X8R8G8B8}}),
            platform::S_OK);
  ASSERT_EQ(app.adapterCount, 1u);
  ASSERT_EQ(Hal().modes.size(), 2u) << "639 wide and 399 high are dropped, refresh rates folded";
  EXPECT_EQ(Hal().modes[0].width, 640u);
  EXPECT_EQ(Hal().modes[0].height, 400u);
  EXPECT_EQ(Hal().modes[1].width, 800u);
  EXPECT_EQ(Hal().description, "HAL");
  EXPECT_TRUE(Hal().windowed) << "the first device that renders windowed starts in a window";
  EXPECT_TRUE(app.windowed);
  EXPECT_EQ(CurrentMode().depthFormat, gfx::FMT_D16) << "the first depth format that fits";
}

// The choice works on the sorted list. The first 16-bit 800 x 600 mode wins; failing that, the
// last 32-bit one; failing that, whatever mode sorted first, even if a larger one exists.
TEST_F(DeviceEnumerationTest, ChoosesThe800By600ModeOf16BitsFirst) {
  struct Case {
    std::vector<gfx::DisplayMode> modes;
    uint32_t width, height;
    gfx::Format format;
    const char* what;
  };
  const Case cases[] = {
      {{{800, 600, 60, gfx::FMT_X8R8G8B8},
        {800, 600, 60, gfx::FMT_R5G6B5},
        {1024, 768, 60, gfx::FMT_R5G6B5}},
       800,
       600,
       gfx::FMT_R5G6B5,
       "a 16-bit 800 x 600 beats a 32-bit one"},
      {{{800, 600, 60, gfx::FMT_R5G6B5}, {800, 600, 60, gfx::FMT_X1R5G5B5}},
       800,
       600,
       gfx::FMT_X1R5G5B5,
       "of two 16-bit ones the one sorted first"},
      {{{800, 600, 60, gfx::FMT_X8R8G8B8}, {640, 480, 60, gfx::FMT_X8R8G8B8}},
       800,
       600,
       gfx::FMT_X8R8G8B8,
       "a 32-bit one when there is no other"},
      {{{800, 600, 60, gfx::FMT_A8R8G8B8},
        {640, 480, 60, gfx::FMT_R5G6B5},
        {800, 600, 60, gfx::FMT_X8R8G8B8},
        {1024, 768, 60, gfx::FMT_A8R8G8B8}},
       800,
       600,
       gfx::FMT_A8R8G8B8,
       "of several 32-bit ones the one sorted last"},
      {{{1280, 1024, 60, gfx::FMT_X8R8G8B8}, {1024, 768, 60, gfx::FMT_R5G6B5}},
       1024,
       768,
       gfx::FMT_R5G6B5,
       "without 800 x 600 the first mode after sorting"},
  };
  for (const Case& c : cases) {
    // Stops at the first failure, because CurrentMode would read records that a failed enumeration
    // need not have filled.
    ASSERT_EQ(Enumerate(c.modes), platform::S_OK) << c.what;
    EXPECT_EQ(CurrentMode().width, c.width) << c.what;
    EXPECT_EQ(CurrentMode().height, c.height) << c.what;
    EXPECT_EQ(CurrentMode().format, c.format) << c.what;
  }
}

TEST_F(DeviceEnumerationTest, ListsEveryModeOfALargeDisplayInSortedOrder) {
  std::vector<gfx::DisplayMode> modes;
  const gfx::Format formats[] = {gfx::FMT_X8R8G8B8, gfx::FMT_R5G6B5, gfx::FMT_X1R5G5B5};
  // Sizes run from 2000 x 500 down to 1410 x 559, so height grows while width shrinks and the list
  // arrives in the wrong order. With three formats each and the extra mode below, that makes 181
  // distinct modes, all above the minimum size.
  for (uint32_t i = 0; i < 60; ++i)
    for (gfx::Format f : formats) modes.push_back({2000 - 10 * i, 500 + i, 60, f});
  modes.push_back({800, 600, 60, gfx::FMT_R5G6B5});
  ASSERT_EQ(Enumerate(modes), platform::S_OK);

  ASSERT_EQ(Hal().modes.size(), modes.size()) << "over a hundred modes are all kept";
  for (size_t i = 1; i < Hal().modes.size(); ++i) {
    const ModeRecord& a = Hal().modes[i - 1];
    const ModeRecord& b = Hal().modes[i];
    // Strictly less, so two equal neighbours fail as well. The refresh rate is 0 on both sides to
    // keep it out of the comparison.
    EXPECT_LT(CompareModes({a.width, a.height, 0, a.format}, {b.width, b.height, 0, b.format}), 0)
        << "mode " << i << " is out of order";
  }
  EXPECT_EQ(Hal().modes.front().format, gfx::FMT_X1R5G5B5) << "16-bit formats sort first";
  // This mode was added last but sorts into the middle, behind the 60 X1R5G5B5 modes, so it has to
  // be found by its size and not by its position.
  EXPECT_EQ(CurrentMode().width, 800u);
  EXPECT_EQ(CurrentMode().format, gfx::FMT_R5G6B5);
}

TEST_F(DeviceEnumerationTest, CompareModesOrdersByFormatDescendingThenSize) {
  const gfx::DisplayMode small16{640, 480, 0, gfx::FMT_R5G6B5};
  const gfx::DisplayMode large16{800, 600, 0, gfx::FMT_R5G6B5};
  const gfx::DisplayMode small32{640, 480, 0, gfx::FMT_X8R8G8B8};
  const gfx::DisplayMode tall16{640, 600, 0, gfx::FMT_R5G6B5};
  EXPECT_EQ(CompareModes(small16, small32), -1);
  EXPECT_EQ(CompareModes(small32, small16), 1);
  EXPECT_EQ(CompareModes(small16, large16), -1);
  // Same format and width, so the height decides.
  EXPECT_EQ(CompareModes(small16, tall16), -1);
  EXPECT_EQ(CompareModes(large16, large16), 0);
}

TEST_F(DeviceEnumerationTest, ReportsDisplaysItCannotUse) {
  // 479 lines would be enough; the width of 639 alone rules the mode out.
  EXPECT_EQ(Enumerate({{639, 479, 60, gfx::FMT_X8R8G8B8}}), SHELL_ERR_NO_COMPATIBLE_DEVICES)
      << "no mode of 640 x 400 or more";
  // The mode is acceptable here, so the error comes from canRenderWindowed alone.
  EXPECT_EQ(Enumerate({{800, 600, 60, gfx::FMT_X8R8G8B8}}, false), SHELL_ERR_NO_WINDOWABLE_DEVICES)
      << "no device that renders into a window";
}

TEST_F(DeviceEnumerationTest, PicksDepthFormatsWithinTheMinimums) {
  // PickDepthFormat needs the device interface but no enumeration, so Enumerate is not called.
  app.direct3D = gfx::System::CreateForTesting(gfx::TestDisplay{});
  gfx::Format depth = gfx::FMT_UNKNOWN;
  ASSERT_TRUE(app.PickDepthFormat(0, gfx::DEVTYPE_HAL, gfx::FMT_X8R8G8B8, &depth));
  EXPECT_EQ(depth, gfx::FMT_D16);
  app.minDepthBits = 24;
  app.minStencilBits = 8;
  ASSERT_TRUE(app.PickDepthFormat(0, gfx::DEVTYPE_HAL, gfx::FMT_X8R8G8B8, &depth));
  EXPECT_EQ(depth, gfx::FMT_D24S8) << "eight stencil bits need D24S8";
  // The stencil minimum of 8 still applies; 33 depth bits are more than any depth format has, so
  // the pick must fail.
  app.minDepthBits = 33;
  EXPECT_FALSE(app.PickDepthFormat(0, gfx::DEVTYPE_HAL, gfx::FMT_X8R8G8B8, &depth));
}

}  // namespace
