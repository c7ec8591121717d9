/*
 * Feeds pointer events through free functions that name no mouse, then checks what an acquired
 * mouse reports for them. In each test GetState comes after the events and yields the motion, and
 * TakePointerPlace follows it to give the pointer's place in back-buffer pixels. The tests cover
 * how motion and places combine, how a script shuts the pointer out, and how a window position
 * maps through the letterbox. A fixture supplies the device for that mapping, and a test is
 * skipped where the fixture can't be created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/emu/Input.h"
#include "platform/testing/RenderFixture.h"

namespace input = platform::input;
namespace events = platform::input::events;

namespace {

// What one read of the mouse gives after the events of a case.
struct Read {
  // Summed over the events between two reads: five steps of (2, -1) are expected as (10, -5).
  int32_t x, y;  // motion
  bool placed;
  int32_t placeX, placeY;  // window pixels, where placed
};

// The rules by which the window's events become motion and places, read
// back through an acquired mouse.
TEST(MouseEventsTest, MotionAndPlacesBetweenTwoReadsAreKeptAsTheyCame) {
  platform::testing::RenderFixture fixture;
  if (!fixture.Create(64, 48)) GTEST_SKIP() << fixture.error();
  struct Case {
    const char* what;
    std::function<void()> events;
    Read expected;
  };
  // All cases run in order on one mouse, so each depends on the read before its events to clear
  // what the previous case left.
  const Case cases[] = {
      {"motion the pointer followed, in many events",
       [] {
         // Each move has held motion before it, so it counts as that motion's echo and leaves no
         // place.
         for (int i = 0; i < 5; ++i) {
           events::HoldMotion(2, -1);
           events::PointerMoved(false, 10 + i, 10, 10 + i, 10);
         }
       },
       {10, -5, false, 0, 0}},
      {"motion the pointer could not follow (it stands at the edge)",
       [] {
         events::HoldMotion(-4, 0);
         events::HoldMotion(-3, 0);
       },
       {-7, 0, false, 0, 0}},
      {"a warp after motion: the motion before it is of no account",
       [] {
         events::HoldMotion(9, 9);
         events::PointerMoved(false, 20, 20, 20, 20);
         // The true flag marks a warp: it drops the held (9, 9) and leaves (30, 12) as the place.
         events::PointerMoved(true, 30, 12, 130, 112);
       },
       {0, 0, true, 30, 12}},
      {"motion after a place adds to it",
       [] {
         events::PointerMoved(true, 30, 12, 130, 112);
         events::HoldMotion(3, 4);
         // This move only echoes the held (3, 4), so the place stays at the warp's (30, 12) and
         // doesn't become (33, 16).
         events::PointerMoved(false, 33, 16, 133, 116);
       },
       {3, 4, true, 30, 12}},
      {"a place taken for motion by the position (the X test extension's)",
       [] {
         events::HoldMotion(300, 200);
         // The held motion equals the last two arguments, (300, 200), so it is really a position:
         // the motion is dropped and (40, 30) becomes the place.
         events::PointerMoved(false, 40, 30, 300, 200);
       },
       {0, 0, true, 40, 30}},
      {"a move with no motion before it",
       [] {
         events::HoldMotion(2, 2);
         events::PointerMoved(false, 12, 12, 12, 12);
         // The first move used up the held motion, so this one has none to explain it. It becomes
         // a place, and the earlier (2, 2) is dropped too.
         events::PointerMoved(false, 44, 33, 144, 133);
       },
       {0, 0, true, 44, 33}},
      {"the latest of several places",
       [] {
         events::PlacePointer(1, 2);
         events::PlacePointer(50, 40);
       },
       {0, 0, true, 50, 40}},
      {"what was forgotten",
       [] {
         events::HoldMotion(5, 5);
         events::PlacePointer(1, 2);
         events::Forget();
       },
       {0, 0, false, 0, 0}},
  };
  input::Mouse mouse;
  mouse.Acquire();
  for (const Case& c : cases) {
    input::MouseState state{};
    ASSERT_TRUE(mouse.GetState(&state));  // starts from nothing
    c.events();
    ASSERT_TRUE(mouse.GetState(&state));
    Read got{state.x, state.y, false, 0, 0};
    got.placed = mouse.TakePointerPlace(fixture.device(), &got.placeX, &got.placeY);
    EXPECT_EQ(got.x, c.expected.x) << c.what;
    EXPECT_EQ(got.y, c.expected.y) << c.what;
    EXPECT_EQ(got.placed, c.expected.placed) << c.what;
    if (c.expected.placed) {
      // Through the letterbox, as the next test pins it.
      platform::gfx::SurfaceDesc back{};
      fixture.device().GetBackBufferDesc(&back);
      int32_t x = 0, y = 0;
      // Expected places are in window pixels while the mouse answers in back-buffer pixels, so
      // they are converted before comparing.
      fixture.device().PictureInWindow().PicturePoint(back.width, back.height, c.expected.placeX,
                                                      c.expected.placeY, &x, &y);
      EXPECT_EQ(got.placeX, x) << c.what;
      EXPECT_EQ(got.placeY, y) << c.what;
    }
    EXPECT_FALSE(mouse.TakePointerPlace(fixture.device(), &got.placeX, &got.placeY))
        << c.what << ": a place is taken once";
  }
  mouse.Unacquire();
}

// A script driving the mouse alone: the pointer's own moves and wheel are
// not read, and the scripted motion still is.
TEST(MouseEventsTest, AScriptDrivingTheMouseAloneHearsNothingOfThePointer) {
  platform::testing::RenderFixture fixture;
  if (!fixture.Create(64, 48)) GTEST_SKIP() << fixture.error();
  input::Mouse mouse;
  mouse.Acquire();
  input::scripted::DriveMouseAlone(true);
  events::PlacePointer(50, 40);
  events::HoldMotion(5, 5);
  input::AddWheelNotches(2);
  // Only this motion may show in the read: (-3, 7) without the pointer's (5, 5), and z stays 0
  // despite the two notches.
  input::scripted::MoveMouse(-3, 7, 0);
  input::MouseState state{};
  ASSERT_TRUE(mouse.GetState(&state));
  input::scripted::DriveMouseAlone(false);
  int32_t x = 0, y = 0;
  EXPECT_FALSE(mouse.TakePointerPlace(fixture.device(), &x, &y));
  EXPECT_EQ(state.x, -3);
  EXPECT_EQ(state.y, 7);
  EXPECT_EQ(state.z, 0);
  // Read as before once the script lets go.
  events::PlacePointer(50, 40);
  ASSERT_TRUE(mouse.GetState(&state));
  EXPECT_TRUE(mouse.TakePointerPlace(fixture.device(), &x, &y));
  mouse.Unacquire();
}

// In full screen the game's 800 x 600 back buffer fills the screen's middle,
// scaled to fit; a place on the screen is the back-buffer pixel it shows.
TEST(MouseEventsTest, APlaceIsTheBackBufferPixelTheLetterboxShowsThere) {
  platform::testing::RenderFixture fixture;
  if (!fixture.Create(64, 48)) GTEST_SKIP() << fixture.error();
  platform::gfx::Device& device = fixture.device();
  platform::gfx::PresentParams params = device.GetPresentParams();
  params.windowed = false;
  params.backBufferWidth = 800;
  params.backBufferHeight = 600;
  // The picture's rectangle depends on the back-buffer size, so the reset has to come before it is
  // asked for.
  ASSERT_EQ(device.Reset(&params), platform::S_OK);
  const platform::gfx::PictureRect picture = device.PictureInWindow();
  ASSERT_GT(picture.width, 0u);
  // One factor serves both axes, since the picture is scaled to fit with its shape kept.
  const double scale = picture.width / 800.0;
  const auto left = static_cast<int32_t>(picture.left), top = static_cast<int32_t>(picture.top);
  struct Case {
    const char* what;
    int32_t windowX, windowY;
    int32_t x, y;  // back-buffer pixel
  };
  const Case cases[] = {
      {"the top-left corner", left, top, 0, 0},
      {"the middle", left + int32_t(400 * scale), top + int32_t(300 * scale), 400, 300},
      {"the bottom-right corner", left + int32_t(picture.width) - 1,
       top + int32_t(picture.height) - 1, 799, 599},
  };
  input::Mouse mouse;
  mouse.Acquire();
  for (const Case& c : cases) {
    input::MouseState state{};
    events::PlacePointer(c.windowX, c.windowY);
    ASSERT_TRUE(mouse.GetState(&state));
    int32_t x = -1, y = -1;
    ASSERT_TRUE(mouse.TakePointerPlace(device, &x, &y)) << c.what;
    // A window pixel shows the back-buffer pixel under its centre.
    const double within = 0.5 / std::min(scale, 1.0) + 1;
    EXPECT_NEAR(x, c.x, within) << c.what << " of a picture of scale " << scale;
    EXPECT_NEAR(y, c.y, within) << c.what << " of a picture of scale " << scale;
  }
  mouse.Unacquire();
}

}  // namespace
