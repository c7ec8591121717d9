/*
 * Drives a Widget through Update with chosen mouse positions, frame times and click flags, then
 * checks its state, picture, colour and callback effects. The base fixture writes small image
 * lists before each test, and Make turns one into a placed widget, so the picture name shown tells
 * which list and index are in use. The second fixture adds a graphics device and reads back the
 * render state that Draw leaves behind. The click counter is static and outlives a test, so a test
 * that counts clicks zeroes it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hub/testing/GameDevice.h"
#include "menus/tests/MenuTestSupport.h"
#include "menus/widgets/ImageList.h"
#include "menus/widgets/Widget.h"
#include "platform/testing/FileCosts.h"
#include "platform/testing/HostileNames.h"
#include "shell/TextureNameList.h"

namespace {

namespace gfx = platform::gfx;

// One sixteenth, which a float holds exactly. It is shorter than the 0.1 that a new widget's
// frameCountdown holds, and two of them are longer.
constexpr float FRAME = 0.0625f;
// Red 0x80, green 0xC0, blue 0x40 and alpha 0xFF all differ, so a mix-up of two channels would
// show.
constexpr uint32_t TINT = 0xFF80C040;

using Names = std::vector<std::string>;

class WidgetTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Only the mouse list has two pictures, so m1 and m2 tell whether the animation has stepped
    // while the other names just tell the state.
    WriteList("button.int", "onFree f1 onMouse m1 m2 onClick c1");
    WriteToggleLists();
  }

  // A widget of the given kind at (100, 100), 50 x 40.
  Widget Make(WidgetKind kind, const char* list = "button.int") {
    Widget w;
    // The last three arguments are the mip, min and mag filters, in that order.
    w.LoadImages(list, BLEND_ALPHA, kind, 1, 2, 1);
    w.Place(100, 100, 50, 40, 0.5f, TINT);
    return w;
  }

  // CountClick is static and gets only the element, so what it records has to be static too.
  static int calls;
  static uint8_t checkedSeen;
  // Copies `checked` at the moment of the call, which lets a test tell whether the toggle comes
  // before or after the callback. The element must be the widget itself.
  static void CountClick(void* element) {
    ++calls;
    checkedSeen = static_cast<Widget*>(element)->checked;
  }
};

int WidgetTest::calls = 0;
uint8_t WidgetTest::checkedSeen = 0;

uint32_t Argb(const WidgetColor& c) {
  return c.ToArgb();
}

// Each case brings a fresh widget to `before`, makes one Update and checks the result. The widget
// covers x 100 to 150 and y 100 to 140, and a point exactly on an edge changes no state: at x =
// 100 a hovered widget stays hovered and keeps m1. The hover colour is not applied there, though,
// so the expected colour is TINT.
TEST_F(WidgetTest, StateFollowsTheMouseWithStrictInsideAndOutside) {
  const struct Case {
    const char* what;
    WidgetKind kind;
    WidgetState before;
    int32_t mx, my;
    uint8_t click;
    WidgetState after;
    const char* image;
    uint32_t color;
  } cases[] = {
      {"hover shows onMouse at once, tinted", WIDGET_BUTTON, WIDGET_ON_FREE, 120, 120, 0,
       WIDGET_ON_MOUSE, "m2", HOVER_COLOR},
      {"a picture never takes the hover colour", WIDGET_PICTURE, WIDGET_ON_FREE, 120, 120, 0,
       WIDGET_ON_MOUSE, "m2", TINT},
      {"a click shows onClick, untinted", WIDGET_BUTTON, WIDGET_ON_MOUSE, 120, 120, 1,
       WIDGET_ON_CLICK, "c1", TINT},
      {"leaving shows onFree at once", WIDGET_BUTTON, WIDGET_ON_MOUSE, 10, 10, 0, WIDGET_ON_FREE,
       "f1", TINT},
      {"a click outside is nothing", WIDGET_BUTTON, WIDGET_ON_FREE, 10, 10, 1, WIDGET_ON_FREE, "f1",
       TINT},
      {"the left border is neither inside nor outside", WIDGET_BUTTON, WIDGET_ON_MOUSE, 100, 120, 0,
       WIDGET_ON_MOUSE, "m1", TINT},
      {"the bottom border keeps onFree", WIDGET_BUTTON, WIDGET_ON_FREE, 120, 140, 1, WIDGET_ON_FREE,
       "f1", TINT},
      {"the right border keeps onMouse", WIDGET_BUTTON, WIDGET_ON_MOUSE, 150, 120, 1,
       WIDGET_ON_MOUSE, "m1", TINT},
  };
  for (const Case& c : cases) {
    Widget w = Make(c.kind);
    if (c.before == WIDGET_ON_MOUSE) w.Update(120, 120, 0.0f, 0);   // shows m2
    // 0.25 runs past the 0.1 countdown, so the index wraps from m2 to m1. The FRAME that follows
    // is too short for another step, so m1 in a result means that the picture was kept.
    if (c.before == WIDGET_ON_MOUSE) w.Update(120, 120, 0.25f, 0);  // steps back to m1
    // An assertion rather than an expectation, because the checks below mean nothing from the
    // wrong starting state.
    ASSERT_EQ(w.state, c.before) << c.what;
    w.Update(c.mx, c.my, FRAME, c.click);
    EXPECT_EQ(w.state, c.after) << c.what;
    EXPECT_STREQ(w.currentImage, c.image) << c.what;
    EXPECT_EQ(Argb(w.currentColor), c.color) << c.what;
  }
}

// The mouse stays put, yet the frame after the click enters the hover state afresh and shows m2,
// just as coming from outside does.
TEST_F(WidgetTest, ClickPictureShowsForOneFrame) {
  Widget w = Make(WIDGET_BUTTON);
  w.Update(120, 120, FRAME, 1);
  EXPECT_STREQ(w.currentImage, "c1");
  w.Update(120, 120, FRAME, 0);
  EXPECT_EQ(w.state, WIDGET_ON_MOUSE);
  EXPECT_STREQ(w.currentImage, "m2");
}

TEST_F(WidgetTest, AnimationStepsEveryTwoFramesAtBothFrameTimes) {
  WriteList("two.int", "onFree f1 f2 onMouse m onClick c");
  // At 0.0625 the countdown goes 0.1, 0.0375, -0.025 and steps on the second frame. At 0.1 it
  // reaches exactly 0 on the first frame, which must not step yet, so the second frame steps here
  // too.
  for (float frameTime : {0.0625f, 0.1f}) {
    Widget w = Make(WIDGET_PICTURE, "two.int");
    std::string shown;
    for (int frame = 0; frame < 6; ++frame) {
      w.Update(10, 10, frameTime, 0);
      shown += w.currentImage;
      shown += ' ';
    }
    // The fifth picture shows that the countdown restarts at the full 0.1 after a step. If the
    // overshoot were carried over, the short frame time would step again on the fifth frame and
    // show f2.
    EXPECT_EQ(shown, "f1 f2 f2 f1 f1 f2 ") << "frame time " << frameTime;
  }
}

// Pins the order within a click: the callback runs first, then `checked` flips and the pictures
// for the new state are loaded.
TEST_F(WidgetTest, CheckBoxTogglesAfterItsCallbackAndReloadsItsLook) {
  calls = 0;
  Widget w = Make(WIDGET_CHECK_BOX);
  w.SetOnClick(CountClick);
  w.Update(120, 120, FRAME, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(checkedSeen, 0) << "the callback sees the state from before the click";
  EXPECT_EQ(w.checked, 1);
  EXPECT_EQ(w.changed, 1);
  EXPECT_EQ(w.onFreeImages, Names{"cf"});
  w.Update(120, 120, FRAME, 0);
  EXPECT_EQ(w.changed, 0) << "changed lasts for the frame of the click only";
  w.Update(120, 120, FRAME, 1);
  EXPECT_EQ(checkedSeen, 1);
  EXPECT_EQ(w.checked, 0);
  EXPECT_EQ(w.changed, 1);
  EXPECT_EQ(w.onFreeImages, Names{"xf"});
  // LoadImages takes a kind and a blend along with the list, so these check that two toggles left
  // both as Make set them.
  EXPECT_EQ(w.kind, WIDGET_CHECK_BOX);
  EXPECT_EQ(w.blend, BLEND_ALPHA);
}

TEST_F(WidgetTest, CheckedRadioButtonClickedAgainOnlyCallsAndSounds) {
  calls = 0;
  Widget w = Make(WIDGET_RADIO_BUTTON);
  w.SetOnClick(CountClick);
  w.Update(120, 120, FRAME, 1);
  EXPECT_EQ(w.checked, 1);
  EXPECT_EQ(w.onFreeImages, Names{"rf"});
  // Puts f1 in place of rf as a marker: if the second click loaded the checked look again, rf
  // would be back.
  w.LoadImages("button.int", BLEND_ALPHA, WIDGET_RADIO_BUTTON, 1, 2, 1);
  w.Update(120, 120, FRAME, 1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(playingSounds.size(), 2u);
  EXPECT_EQ(w.checked, 1);
  EXPECT_EQ(w.changed, 0);
  EXPECT_EQ(w.onFreeImages, Names{"f1"}) << "a checked radio button keeps its pictures";
}

TEST_F(WidgetTest, ClickSoundsOnlyWithACallbackAndTheSoundOn) {
  calls = 0;
  Widget silent = Make(WIDGET_BUTTON);
  silent.Update(120, 120, FRAME, 1);
  EXPECT_TRUE(playingSounds.empty()) << "a widget without a callback makes no sound";
  Widget button = Make(WIDGET_BUTTON);
  button.SetOnClick(CountClick);
  button.Update(120, 120, FRAME, 1);
  EXPECT_EQ(playingSounds.size(), 1u);
  gameSettings.soundOn = 0;
  // The click flag counts for each Update, with no release needed in between, so this is a second
  // click. Its callback still runs, which is why calls ends at 2 while the sounds stay at 1.
  button.Update(120, 120, FRAME, 1);
  EXPECT_EQ(playingSounds.size(), 1u) << "with the sound off the click is silent";
  EXPECT_EQ(calls, 2);
}

TEST_F(WidgetTest, InvisibleWidgetChangesNothing) {
  Widget w = Make(WIDGET_BUTTON);
  w.visible = 0;
  w.SetOnClick(CountClick);
  calls = 0;
  for (int i = 0; i < 4; ++i) w.Update(120, 120, FRAME, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(w.state, WIDGET_ON_FREE);
  EXPECT_STREQ(w.currentImage, "f1");
  // Four frames add up to 0.25, enough for a step, so an untouched 0.1f shows that the countdown
  // does not run while the widget is hidden.
  EXPECT_EQ(w.frameCountdown, 0.1f);
}

TEST_F(WidgetTest, ReloadKeepsStateIndexPictureAndColours) {
  WriteList("other.int", "onFree o1 onMouse o2 onClick o3");
  Widget w = Make(WIDGET_BUTTON);
  w.Update(120, 120, FRAME, 0);
  const uint32_t color = Argb(w.currentColor);
  w.LoadImages("other.int", BLEND_ADDITIVE, WIDGET_PICTURE, 2, 2, 2);
  EXPECT_EQ(w.state, WIDGET_ON_MOUSE);
  // The new mouse list has a single picture, so index 1 lies past its end. Code that indexes a
  // list after a reload must not assume that the index fits.
  EXPECT_EQ(w.frameIndex, 1u);
  EXPECT_STREQ(w.currentImage, "m2");
  EXPECT_EQ(Argb(w.currentColor), color);
  EXPECT_EQ(w.onMouseImages, Names{"o2"});
  EXPECT_EQ(w.mipFilter, 2);
  EXPECT_EQ(w.blend, BLEND_ADDITIVE);
}

TEST_F(WidgetTest, MissingOrEmptyListsLeaveAWidgetWithoutPictures) {
  WriteList("free_only.int", "onFree only");
  Widget missing = Make(WIDGET_BUTTON, "nothere.int");
  EXPECT_TRUE(missing.onFreeImages.empty());
  EXPECT_STREQ(missing.currentImage, "");
  Widget freeOnly = Make(WIDGET_BUTTON, "free_only.int");
  for (Widget* w : {&missing, &freeOnly}) {
    // Every state and every animation step, with no picture to step to.
    for (int i = 0; i < 6; ++i) w->Update(120, 120, 0.25f, uint8_t(i % 2));
    w->Update(10, 10, 0.25f, 0);
    w->Draw(nullptr);
  }
  EXPECT_STREQ(freeOnly.currentImage, "only") << "the last picture shown stays";
}

TEST_F(WidgetTest, AListPastItsByteLimitIsNotReadAndLeavesTheWidgetWithoutPictures) {
  std::string text = "onFree f1 onMouse m1 onClick c1";
  // Spaces only separate names, so the padding brings the file to exactly the limit without adding
  // a picture.
  text.resize(IMAGE_LIST_MAX_SIZE, ' ');
  WriteList("sized.int", text);
  EXPECT_EQ(Make(WIDGET_BUTTON, "sized.int").onFreeImages, Names{"f1"})
      << "a list of the limit's size was not read";
  std::filesystem::resize_file(world / "int" / "sized.int", IMAGE_LIST_MAX_SIZE + 1);
  testing::internal::CaptureStderr();
  const uint64_t before = platform::testing::BytesReadSoFar();
  const Widget w = Make(WIDGET_BUTTON, "sized.int");
  // Compares the bytes read during this load alone: the file has to be refused by its size, not
  // after its contents were read.
  EXPECT_LT(platform::testing::BytesReadSoFar() - before, IMAGE_LIST_MAX_SIZE) << "it was read";
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(w.onFreeImages.empty() && w.onMouseImages.empty() && w.onClickImages.empty());
  EXPECT_NE(said.find("sized.int is larger than the 32768 bytes an image list may hold: it is "
                      "not read."),
            std::string::npos)
      << said;
}

TEST_F(WidgetTest, NamesFromAListOrOfAListAreReportedWithTheirControlBytesEscaped) {
  for (const platform::testing::HostileName& c : platform::testing::HostileNames()) {
    testing::internal::CaptureStderr();
    Make(WIDGET_BUTTON, (c.name + ".int").c_str());
    std::string said = testing::internal::GetCapturedStderr();
    platform::testing::ExpectShownEscaped(
        said, "Image list \"" + c.shown + ".int\": cannot be read", c.shown);
    // A name with a separator in it is two names of the list.
    if (c.name.find_first_of(" \t\n\r") != std::string::npos) continue;
    WriteList("pictures.int", "onFree " + c.name + ".bmp");
    // The name stands before onFree and so belongs to no list, which gives the second of the two
    // messages captured below.
    WriteList("early.int", c.name + " onFree");
    testing::internal::CaptureStderr();
    Make(WIDGET_BUTTON, "pictures.int");
    Make(WIDGET_BUTTON, "early.int");
    said = testing::internal::GetCapturedStderr();
    platform::testing::ExpectShownEscaped(said, "Cannot load the picture \"" + c.shown + ".bmp\"",
                                          c.shown);
    platform::testing::ExpectShownEscaped(said, "\"" + c.shown + "\" comes before any header",
                                          c.shown);
    widgetTextureNames.Release(widgetTextureCount, widgetTextures);
  }
}

TEST_F(WidgetTest, ColoursConvertBetweenArgbAndFloats) {
  const WidgetColor hover = WidgetColor::FromArgb(HOVER_COLOR);
  EXPECT_EQ(hover.r, 1.0f);
  EXPECT_EQ(hover.g, 30.0f / 255.0f);
  EXPECT_EQ(hover.a, 1.0f);
  // Out-of-range channels are clamped and the rest rounded: 1.5 gives FF, -0.5 gives 00, 0.5 x 255
  // = 127.5 gives 80, and 0.999 x 255 = 254.7 gives FF. Cutting off would give 7F and FE for the
  // last two.
  EXPECT_EQ(Argb({1.5f, -0.5f, 0.5f, 0.999f}), 0xFFFF0080u);
  for (uint32_t argb : {0x64323232u, 0xFFF8008Fu, 0x00000000u})
    EXPECT_EQ(Argb(WidgetColor::FromArgb(argb)), argb);
}

// The widget drawn on the game's device, for the states it leaves.
class WidgetDrawTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // A skip here leaves out the test body, but TearDown still runs, so it must cope with a device
    // that was not created.
    if (!gameDevice.Create(800, 600)) GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  void TearDown() override {
    // The textures go before the device they belong to.
    widgetTextureNames.Release(widgetTextureCount, widgetTextures);
    gameDevice.Destroy();
    WidgetTest::TearDown();
  }
  uint32_t State(gfx::RenderState state) {
    uint32_t value = 0;
    gameDevice.device().GetRenderState(state, &value);
    return value;
  }
  uint32_t StageZero(gfx::TextureStageState state) {
    uint32_t value = 0;
    gameDevice.device().GetTextureStageState(0, state, &value);
    return value;
  }
  GameDevice gameDevice;
};

TEST_F(WidgetDrawTest, EachBlendSetsItsFactorsAndAnOpaqueWidgetLeavesThemAsTheyWere) {
  const struct Case {
    WidgetBlend blend;
    uint32_t srcBlend, destBlend;
  } cases[] = {
      {BLEND_OPAQUE, gfx::BLEND_ZERO, gfx::BLEND_DESTALPHA},
      {BLEND_ALPHA, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA},
      {BLEND_ADDITIVE, gfx::BLEND_ONE, gfx::BLEND_ONE},
  };
  for (const Case& c : cases) {
    gfx::Device& d = gameDevice.device();
    d.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    // A pair that neither the alpha nor the additive blend uses, so the opaque case can tell
    // factors left alone from factors set.
    d.SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ZERO);
    d.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_DESTALPHA);
    // Fog on and depth testing off are the reverse of what Draw must leave, so the checks below
    // cannot pass on old values.
    d.SetRenderState(gfx::RS_FOGENABLE, 1);
    d.SetRenderState(gfx::RS_ZENABLE, 0);
    Widget w;
    // Its pictures are not there: it draws with no texture.
    testing::internal::CaptureStderr();
    // Three different filters, so that a swap between mip, min and mag would show.
    w.LoadImages("button.int", c.blend, WIDGET_BUTTON, gfx::TEXF_POINT, gfx::TEXF_LINEAR,
                 gfx::TEXF_NONE);
    testing::internal::GetCapturedStderr();
    w.Place(100, 100, 50, 40, 0.5f, TINT);
    d.BeginScene();
    w.Draw(&d);
    d.EndScene();
    EXPECT_EQ(State(gfx::RS_SRCBLEND), c.srcBlend) << c.blend;
    EXPECT_EQ(State(gfx::RS_DESTBLEND), c.destBlend) << c.blend;
    EXPECT_EQ(State(gfx::RS_ALPHABLENDENABLE), 0u) << c.blend;
    EXPECT_EQ(State(gfx::RS_ZENABLE), 1u) << c.blend;
    EXPECT_EQ(State(gfx::RS_ZWRITEENABLE), 1u) << c.blend;
    EXPECT_EQ(State(gfx::RS_FOGENABLE), 0u) << c.blend;
    EXPECT_EQ(StageZero(gfx::TSS_MIPFILTER), uint32_t(gfx::TEXF_POINT)) << c.blend;
    EXPECT_EQ(StageZero(gfx::TSS_MINFILTER), uint32_t(gfx::TEXF_LINEAR)) << c.blend;
    EXPECT_EQ(StageZero(gfx::TSS_MAGFILTER), uint32_t(gfx::TEXF_NONE)) << c.blend;
  }
}

}  // namespace
