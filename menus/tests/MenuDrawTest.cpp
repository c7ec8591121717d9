/*
 * Draws one hand-built menu screen through the game's own update and draw calls and checks the
 * colours in the captured picture. Plain writes a one-colour picture with its image list, Make
 * turns a list into a placed widget, and Pixel and Count read the capture in the menus' virtual
 * coordinates of 1000 x 750. The order matters: the device comes before the fonts' glyphs, the
 * pictures before the widgets that load them, and the capture before any pixel is read. Without a
 * display the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hub/testing/GameDevice.h"
#include "menus/MenuFrame.h"
#include "menus/ScreenKit.h"
#include "menus/tests/MenuTestSupport.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/Files.h"
#include "platform/image/Codecs.h"
#include "platform/testing/RenderFixture.h"
#include "shell/Input.h"
#include "shell/TextureFont.h"

namespace gfx = platform::gfx;
using platform::image::Image;

namespace {

using platform::testing::Rgb;

// A test screen drawn by the menu frame on the game's device, 800 x 600:
// every picture is one plain colour, so each element shows by its colour.
class MenuDrawTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    if (!gameDevice.Create(800, 600)) GTEST_SKIP() << "no display (run under xvfb-run)";
    for (TextureFont* font : fontList) {
      font->CreateGlyphs(gameApp.device.get());
      font->CreateBuffers();
    }
    mouseDevice.Acquire();
  }
  void TearDown() override {
    // TearDown also runs after SetUp has skipped the test, and then there is no device. What was
    // made on the device is released before the device itself is destroyed.
    if (gameApp.device) {
      ClearScreens();
      mouseCursor.Release();
      for (TextureFont* font : fontList) {
        font->ReleaseBuffers();
        font->ReleaseGlyphs();
      }
      widgetTextureNames.Release(widgetTextureCount, widgetTextures);
    }
    gameDevice.Destroy();
    mouseDevice.Unacquire();
    MenuTest::TearDown();
  }

  // A picture of one colour, and an image list showing it in every state.
  void Plain(const std::string& list, uint32_t argb) {
    Image img;
    img.width = img.height = 8;
    img.hasAlpha = true;
    // One colour for each of the 8 x 8 = 64 pixels.
    img.pixels.assign(64, argb);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(platform::image::EncodeTga(img, true, bytes, error)) << error;
    // The picture takes the list's name up to the dot: "arrow_up.int" gives "arrow_up.tga".
    const std::string picture = list.substr(0, list.find('.')) + ".tga";
    ASSERT_TRUE(platform::files::WriteAllAtomic("int/" + picture, bytes.data(), bytes.size()));
    // All three states show the same picture, so a change of state can be seen only through the
    // widget's tint.
    WriteList(list, "onFree " + picture + " onMouse " + picture + " onClick " + picture);
  }

  static std::unique_ptr<Widget> Make(const char* list, WidgetBlend blend, WidgetKind kind,
                                      int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    auto widget = std::make_unique<Widget>();
    widget->LoadImages(list, blend, kind, 1, 2, 1);
    widget->Place(x, y, w, h, 0.5f, argb);
    return widget;
  }

  Rgb Pixel(int32_t virtualX, int32_t virtualY) const {
    // The 800 x 600 device is 0.8 of the virtual 1000 x 750: the virtual point (50, 300) is read
    // at pixel (40, 240).
    return gameDevice.Pixel(uint32_t(virtualX * 0.8f), uint32_t(virtualY * 0.8f));
  }

  // Pixels of the virtual rectangle for which `test` holds.
  template <typename Test>
  int Count(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Test test) const {
    // The result counts virtual points, not device pixels. Five virtual steps cover four pixels,
    // so some pixels are counted twice, and the limits in the test are in these units.
    int n = 0;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) n += test(Pixel(x, y)) ? 1 : 0;
    return n;
  }

  GameDevice gameDevice;
};

bool Close(Rgb a, Rgb b) {
  return platform::testing::Near(a, b, 6);
}

// Gives an element a click action that has no effect of its own.
void Nothing(void*) {}

TEST_F(MenuDrawTest, TestScreenShowsEachElementWithTheCursorOnTop) {
  // The colours differ from one another so that a pixel tells which element it belongs to:
  // 0xFF28283C is looked for below as {40, 40, 60}.
  Plain("back.int", 0xFF28283C);
  Plain("arrow_up.int", 0xFFFFFFFF);
  Plain("check_full.int", 0xFF00C800);
  Plain("edit.int", 0xFFE6D2A0);
  Plain("slider.int", 0xFF2850DC);
  Plain("trifle.int", 0xFFF0DC28);
  Plain("arrow.int", 0xFFFF00FF);

  MenuScreen& screen = BeginScreenBuild(SCREEN_OPTIONS_MENU, ScreenActivation::AFTER_CLEARING);
  screen.widgets.push_back(
      Make("back.int", BLEND_OPAQUE, WIDGET_PICTURE, 0, 0, 1000, 750, 0xFFFFFFFF));
  // The resting tint is neither the hover colour nor the cursor's, so the red found later can come
  // only from the update noticing the cursor.
  auto arrow = Make("arrow_up.int", BLEND_ALPHA, WIDGET_BUTTON, 100, 100, 100, 100, 0xFFF8008F);
  arrow->SetOnClick(Nothing);
  screen.widgets.push_back(std::move(arrow));
  auto check =
      Make("check_full.int", BLEND_ALPHA, WIDGET_CHECK_BOX, 300, 100, 100, 100, 0xFFFFFFFF);
  check->checked = 1;
  screen.widgets.push_back(std::move(check));
  auto label = std::make_unique<TextLabel>("START", 700, 100, 1.0f, 1.0f, 0xFFFFFFFF,
                                           TEXT_ALIGN_CENTER, fontList[0]);
  label->SetOnClick(Nothing);
  screen.labels.push_back(std::move(label));
  auto box = std::make_unique<EditBox>();
  box->LoadImages("edit.int", BLEND_ALPHA, WIDGET_EDIT_FRAME, 1, 2, 1);
  box->Place(300, 400, 400, 60, 0.5f, 0xFFFFFFFF);
  box->SetText("Ada");
  box->focused = 1;
  screen.editBoxes.push_back(std::move(box));
  auto slider = std::make_unique<Slider>();
  slider->knob.LoadImages("trifle.int", BLEND_ALPHA, WIDGET_SLIDER_KNOB, 1, 2, 1);
  slider->knob.Place(0, 590, 40, 40, 0.5f, 0xFFFFFFFF);
  slider->SetRange(300, 700, 0.25f);
  // The knob goes to 300 + 0.25 * (700 - 300) = 400, which is where its colour is looked for; x
  // 600 is then bare track.
  slider->SetValue(0.25f);
  slider->track.LoadImages("slider.int", BLEND_ALPHA, WIDGET_PICTURE, 1, 2, 1);
  slider->track.Place(300, 600, 400, 20, 0.6f, 0xFFFFFFFF);
  screen.sliders.push_back(std::move(slider));

  mouseCursor.LoadImages("arrow.int", BLEND_ALPHA, WIDGET_PICTURE, 1, 2, 1);
  // The cursor covers 150 to 210 and the arrow 100 to 200 in both directions. So (180, 180) tests
  // which of them lies on top, and (120, 120) shows the arrow uncovered.
  mouseCursor.Place(150, 150, 60, 60, 0.1f, 0xFFFFFFFF);
  // No game loop runs here, so the frame time is set by hand.
  gameApp.elapsedTime = 0.0625f;
  gameApp.UpdateMenus();  // skipped: the screen was just built
  gameApp.UpdateMenus();  // the arrow under the cursor takes the hover colour
  gameApp.device->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  gameApp.device->BeginScene();
  gameApp.DrawMenus();
  gameApp.device->EndScene();
  ASSERT_TRUE(gameDevice.Capture());

  EXPECT_TRUE(Close(Pixel(50, 300), {40, 40, 60})) << "the background";
  EXPECT_TRUE(Close(Pixel(120, 120), {255, 30, 30})) << "the hovered arrow takes the hover colour";
  EXPECT_TRUE(Close(Pixel(180, 180), {255, 0, 255})) << "the cursor lies over the arrow";
  EXPECT_TRUE(Close(Pixel(350, 150), {0, 200, 0})) << "the checked box";
  // Which pixels the letters cover depends on the font, so bright points are counted over the
  // label's area instead of testing a single one.
  EXPECT_GT(Count(600, 100, 800, 180, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }),
            200)
      << "the text button's white letters";
  EXPECT_TRUE(Close(Pixel(310, 410), {230, 210, 160})) << "the edit box's frame";
  // The frame's own colour has red 230 and blue 160, outside both limits, so only the text is
  // counted.
  EXPECT_GT(Count(420, 400, 580, 460, [](Rgb p) { return p.r < 160 && p.b < 80; }), 30)
      << "the box's dark brown text";
  EXPECT_TRUE(Close(Pixel(400, 610), {240, 220, 40})) << "the knob at a quarter of the track";
  EXPECT_TRUE(Close(Pixel(600, 610), {40, 80, 220})) << "the track beside the knob";

  const std::string shot = (workingFolder.Left() / "menu_test_screen.png").string();
  // The picture is written when a check failed, or on request through the environment variable.
  if (HasFailure() || std::getenv("ZEPHRIN_KEEP_SCREENSHOTS")) gameApp.device->SaveScreenshot(shot);
}

}  // namespace
