/*
 * Checks text labels: the area that reacts to the mouse, the hover tint, the click with its sound,
 * the sparkle a hover starts, text measuring, and the render states that drawing leaves behind. A
 * font with glyphs of fixed size makes the expected positions plain arithmetic. A label reacts
 * only once it has a callback, which Button sets. The last test needs a real device and is skipped
 * where none can be created.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Random.h"
#include "hub/testing/GameDevice.h"
#include "menus/tests/MenuTestSupport.h"
#include "menus/widgets/TextLabel.h"
#include "shell/TextureFont.h"

namespace {

namespace gfx = platform::gfx;

constexpr uint32_t WHITE = 0xFFFFFFFF;

class TextLabelTest : public MenuTest {
 protected:
  // Ten glyphs of 20 x 20 pixels: 200 pixels wide, 250 virtual units at
  // the scale 0.8, and 25 units high.
  TextLabel Button(int32_t alignment) {
    TextLabel label("abcdefghij", 500, 100, 1.0f, 1.0f, WHITE, alignment, font.get());
    label.SetOnClick(Count);
    return label;
  }

  static void Count(void*) { ++calls; }
  static int calls;
  std::unique_ptr<TextureFont> font = MeasuringFont(20, 20);
};

// Shared by the whole fixture class, so a test that reads it sets it to 0 first.
int TextLabelTest::calls = 0;

TEST_F(TextLabelTest, HitBoxIsTheDrawnExtentAndTheMiddleOfTheGlyphs) {
  const struct Case {
    int32_t alignment;
    int32_t mx, my;
    // At 250 units wide the label spans 375 to 625 centred, 500 to 750 left-aligned and 250 to 500
    // right-aligned. The edges themselves do not count, and the unknown alignment 5 gives no hit
    // at all.
    bool inside;
  } cases[] = {
      {TEXT_ALIGN_CENTER, 375, 110, false},
      {TEXT_ALIGN_CENTER, 376, 110, true},
      {TEXT_ALIGN_CENTER, 624, 110, true},
      {TEXT_ALIGN_CENTER, 625, 110, false},
      {TEXT_ALIGN_LEFT, 500, 110, false},
      {TEXT_ALIGN_LEFT, 501, 110, true},
      {TEXT_ALIGN_LEFT, 749, 110, true},
      {TEXT_ALIGN_LEFT, 750, 110, false},
      {TEXT_ALIGN_RIGHT, 250, 110, false},
      {TEXT_ALIGN_RIGHT, 251, 110, true},
      {TEXT_ALIGN_RIGHT, 499, 110, true},
      {TEXT_ALIGN_RIGHT, 500, 110, false},
      // Down: 100 + 25/5 < y < 100 + 25 - 25/5.
      {TEXT_ALIGN_CENTER, 500, 105, false},
      {TEXT_ALIGN_CENTER, 500, 106, true},
      {TEXT_ALIGN_CENTER, 500, 119, true},
      {TEXT_ALIGN_CENTER, 500, 120, false},
      {5, 500, 110, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Button(c.alignment).HitBoxContains(c.mx, c.my), c.inside)
        << "alignment " << c.alignment << " at " << c.mx << ", " << c.my;
}

TEST_F(TextLabelTest, HoverTintsAndAClickCallsOnceWithoutTheTint) {
  calls = 0;
  TextLabel label = Button(TEXT_ALIGN_CENTER);
  EXPECT_EQ(label.currentColor, WHITE) << "drawn in its base colour before its first update";
  label.Update(500, 110, 0.0625f, 0);
  EXPECT_EQ(label.currentColor, HOVER_COLOR);
  label.Update(500, 110, 0.0625f, 1);
  EXPECT_EQ(calls, 1);
  // The mouse is still over the label, yet the frame of the click goes back to the base colour.
  EXPECT_EQ(label.currentColor, WHITE);
  EXPECT_EQ(playingSounds.size(), 1u);
  label.Update(900, 110, 0.0625f, 1);
  EXPECT_EQ(calls, 1) << "a click outside does nothing";
  EXPECT_EQ(label.currentColor, WHITE);
  gameSettings.soundOn = 0;
  label.Update(500, 110, 0.0625f, 1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(playingSounds.size(), 1u) << "with the sound off the click is silent";
}

TEST_F(TextLabelTest, HoverStartsOneSparkleSpreadOverTheText) {
  const struct Case {
    int32_t alignment;
    float centring;  // half the measured width for centred text
  } cases[] = {{TEXT_ALIGN_CENTER, 100.0f}, {TEXT_ALIGN_LEFT, 0.0f}, {TEXT_ALIGN_RIGHT, 0.0f}};
  for (const Case& c : cases) {
    // A sparkle left from the case before would keep this one from starting its own.
    menuSparkles.clear();
    TextLabel label = Button(c.alignment);
    // A point inside the label for each alignment.
    const int32_t mx = c.alignment == TEXT_ALIGN_RIGHT  ? 400
                       : c.alignment == TEXT_ALIGN_LEFT ? 600
                                                        : 500;
    // Draws the two offsets that Update is about to draw, then seeds again so that Update gets the
    // same numbers. This holds only while Update draws the height before the width, with these
    // ranges and with no other draw ahead of them.
    SeedRandom(4242);
    const int rh = RandomInt(0, 20), rw = RandomInt(0, 200);
    SeedRandom(4242);
    label.Update(mx, 110, 0.0625f, 0);
    ASSERT_EQ(menuSparkles.size(), 1u);
    const SpriteParticle& s = *menuSparkles[0];
    // Virtual x 500 maps to 0, at 4 units for each virtual one. With the mouse at 500, rw 50 and
    // centred text: 4 x (500 + 50 - 100) - 2000 = -200.
    EXPECT_EQ(s.frame.position.x, 4.0f * (float(mx + rw) - c.centring) - 2000.0f);
    EXPECT_EQ(s.frame.position.y, 4.5f * float(400 - 110 - rh));
    EXPECT_EQ(s.frame.position.z, 0.01f);
    EXPECT_EQ(s.frameNames.size(), 8u);
    EXPECT_EQ(s.frameNames.front(), "parti0.bmp");
    EXPECT_EQ(s.frameNames.back(), "parti7.bmp");
    EXPECT_EQ(s.frameTime, 0.05f);
    EXPECT_EQ(s.loopsLeft, 1);
    EXPECT_EQ(s.srcBlend, 5u);
    EXPECT_EQ(s.destBlend, 2u);
    EXPECT_EQ(s.colorOp, 5u) << "modulate 2x";
    EXPECT_EQ(s.alphaOp, 6u) << "modulate 4x";
    EXPECT_EQ(s.colour.a, 200.0f);
    EXPECT_EQ(s.halfWidth, 300.0f);
  }
  // While it lives, no button starts another, and a click starts none.
  TextLabel other("xyz", 100, 600, 1.0f, 1.0f, WHITE, TEXT_ALIGN_LEFT, font.get());
  other.SetOnClick(Count);
  other.Update(120, 610, 0.0625f, 0);
  EXPECT_EQ(menuSparkles.size(), 1u);
  // Removes the living sparkle, so that the click itself is what must start none.
  menuSparkles.clear();
  other.Update(120, 610, 0.0625f, 1);
  EXPECT_TRUE(menuSparkles.empty());
}

TEST_F(TextLabelTest, LabelWithoutCallbackNeverReacts) {
  TextLabel label("abcdefghij", 500, 100, 1.0f, 1.0f, WHITE, TEXT_ALIGN_CENTER, font.get());
  label.Update(500, 110, 0.0625f, 0);
  EXPECT_EQ(label.currentColor, WHITE);
  label.Update(500, 110, 0.0625f, 1);
  EXPECT_TRUE(playingSounds.empty());
  EXPECT_TRUE(menuSparkles.empty());
}

TEST_F(TextLabelTest, InitMeasuresAndCutsLongTexts) {
  const std::string longText(150, 'x');
  TextLabel label(longText.c_str(), 0, 0, 2.0f, 4.0f, WHITE, TEXT_ALIGN_LEFT, font.get());
  EXPECT_EQ(std::string(label.text), std::string(102, 'x'));
  // The scale divides the glyph size: 20 / 2 = 10 wide for each of the 102 characters kept, and 20
  // / 4 = 5 high.
  EXPECT_EQ(label.measuredWidth, 102 * 10.0f);
  EXPECT_EQ(label.measuredHeight, 5.0f);
  EXPECT_EQ(label.visible, 1);
  TextLabel blank("\t \t", 0, 0, 1.0f, 1.0f, WHITE, TEXT_ALIGN_LEFT, font.get());
  EXPECT_EQ(blank.measuredWidth, 20.0f) << "a blank takes the room of its glyph";
  TextLabel tabs("\t\t", 0, 0, 1.0f, 1.0f, WHITE, TEXT_ALIGN_LEFT, font.get());
  // Tabs add no width, and a text of nothing else reports a height of 1000.
  EXPECT_EQ(tabs.measuredWidth, 0.0f);
  EXPECT_EQ(tabs.measuredHeight, 1000.0f);
}

TEST_F(TextLabelTest, DrawingLeavesTheMipFilterAsItWasAndTheDepthOn) {
  GameDevice gameDevice;
  if (!gameDevice.Create(800, 600)) GTEST_SKIP() << "no display (run under xvfb-run)";
  gfx::Device& d = gameDevice.device();
  // Apart from the mip filter, each state starts at the opposite of what the label should leave,
  // so that a state it did not set would show.
  d.SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_LINEAR);
  d.SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_POINT);
  d.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  d.SetRenderState(gfx::RS_ZENABLE, 0);
  TextLabel label = Button(TEXT_ALIGN_LEFT);
  label.Draw(&d);
  // Start values that differ from the expected ones, so a getter that wrote nothing would fail the
  // test.
  uint32_t mip = 0, min = 0, blend = 1, depth = 0;
  d.GetTextureStageState(0, gfx::TSS_MIPFILTER, &mip);
  d.GetTextureStageState(0, gfx::TSS_MINFILTER, &min);
  d.GetRenderState(gfx::RS_ALPHABLENDENABLE, &blend);
  d.GetRenderState(gfx::RS_ZENABLE, &depth);
  EXPECT_EQ(mip, uint32_t(gfx::TEXF_LINEAR)) << "a label sets no mip filter";
  EXPECT_EQ(min, uint32_t(gfx::TEXF_LINEAR));
  EXPECT_EQ(blend, 0u);
  EXPECT_EQ(depth, 1u);
}

}  // namespace
