/*
 * Moves a slider by value and by mouse and checks the knob's position, state, picture and tint and
 * the value worked out from it. The fixture builds a knob and a track, and Frame sends one update
 * at a mouse position, by default at a height inside the knob. The knob's place is the source of
 * the value: SetValue moves the knob, and the next update derives the value from its centre.
 */
#include <gtest/gtest.h>

#include "menus/tests/MenuTestSupport.h"
#include "menus/widgets/Slider.h"

namespace {

constexpr float FRAME = 0.0625f;

// The options screen's volume slider: a 25 x 30 knob on a track from 460 to 690.
class SliderTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    WriteList("knob.int", "onFree k onMouse km onClick kc");
    WriteList("track.int", "onFree t onMouse t onClick t");
    slider.knob.LoadImages("knob.int", BLEND_ALPHA, WIDGET_SLIDER_KNOB, 1, 2, 1);
    slider.knob.Place(600, 230, 25, 30, 0.5f, 0xFF0018F8);
    ASSERT_TRUE(slider.SetRange(460, 690, 0.5f));
    // Needs the knob's width and the range set above, and replaces the x given to Place: 460 + 0.5
    // x 230 = 575 is the centre, less half of 25 truncated to 12 gives 563.
    slider.SetValue(0.5f);
    slider.track.LoadImages("track.int", BLEND_ALPHA, WIDGET_PICTURE, 1, 2, 1);
    slider.track.Place(460, 240, 230, 10, 0.6f, 0xFF0018F8);
  }

  void Frame(int32_t mx, uint8_t down = 0, uint8_t up = 0, int32_t my = 245) {
    slider.Update(mx, my, FRAME, down, up);
  }

  Slider slider;
};

TEST_F(SliderTest, SetValuePutsTheKnobsCentreAtTheValue) {
  const struct Case {
    float value;
    int32_t knobX;
    float reported;
  } cases[] = {{0.5f, 563, 0.5f},
               {1.0f, 678, 1.0f},
               {0.0f, 448, 0.0f},
               {-0.5f, 448, 0.0f},
               {1.7f, 678, 1.0f}};
  for (const Case& c : cases) {
    slider.SetValue(c.value);
    EXPECT_EQ(slider.knob.x, c.knobX) << "value " << c.value;
    // A frame with the mouse far off the knob, to let the slider work out its value: (563 + 12 -
    // 460) / 230 = 0.5. Values outside 0 to 1 come back clamped.
    Frame(100);
    EXPECT_EQ(slider.value, c.reported) << "value " << c.value;
  }
}

// A refused range changes nothing, the value passed with it included.
TEST_F(SliderTest, RefusesARangeWithoutWidth) {
  EXPECT_FALSE(slider.SetRange(690, 690, 0.2f));
  EXPECT_FALSE(slider.SetRange(700, 460, 0.2f));
  EXPECT_EQ(slider.minX, 460.0f);
  EXPECT_EQ(slider.maxX, 690.0f);
  EXPECT_EQ(slider.value, 0.5f);
}

TEST_F(SliderTest, DragsWithinTheTrackAndEndsOnAReleaseAnywhere) {
  Frame(575);
  EXPECT_EQ(slider.knob.state, WIDGET_ON_MOUSE);
  Frame(575, 1);
  EXPECT_EQ(slider.knob.state, WIDGET_ON_CLICK) << "a press over the knob starts the drag";
  // The centre is held at 690, so the knob's left edge stops at 690 - 12 = 678.
  Frame(2000, 0, 0, 700);
  EXPECT_EQ(slider.knob.x, 678) << "far to the right holds the centre at maxX";
  EXPECT_EQ(slider.value, 1.0f);
  EXPECT_EQ(slider.knob.state, WIDGET_ON_CLICK) << "leaving the knob does not end the drag";
  Frame(-500);
  EXPECT_EQ(slider.knob.x, 448);
  EXPECT_EQ(slider.value, 0.0f);
  Frame(460);
  EXPECT_EQ(slider.knob.x, 448) << "exactly at minX the knob stays";
  Frame(520);
  EXPECT_EQ(slider.knob.x, 508);
  // The frame of the release no longer moves the knob, which stays at 508 although the mouse is at
  // 900.
  Frame(900, 0, 1);
  EXPECT_EQ(slider.knob.state, WIDGET_ON_FREE) << "a release outside ends the drag";
  EXPECT_EQ(slider.knob.x, 508);
  Frame(600);
  EXPECT_EQ(slider.knob.x, 508) << "without a drag the knob stays";
}

TEST_F(SliderTest, PressBesideTheKnobDoesNothing) {
  Frame(480, 1);
  EXPECT_EQ(slider.knob.state, WIDGET_ON_FREE);
  Frame(650);
  EXPECT_EQ(slider.knob.x, 563);
}

TEST_F(SliderTest, KnobShowsItsStatePicturesAndTheHoverTint) {
  Frame(575, 1);
  EXPECT_STREQ(slider.knob.currentImage, "kc");
  EXPECT_EQ(slider.knob.currentColor.ToArgb(), HOVER_COLOR) << "tinted also while pressed";
  // The button was not released, so the drag goes on, but the knob stops at the track's left end
  // and the mouse is off it. The tint follows the mouse, not the drag.
  Frame(100);
  EXPECT_EQ(slider.knob.currentColor.ToArgb(), 0xFF0018F8u);
  EXPECT_STREQ(slider.track.currentImage, "t");
}

float seenValue = -1.0f;
int hookCalls = 0;
void RecordValue(void* element) {
  ++hookCalls;
  // The hook is set on the knob but receives the slider, so the cast must be to Slider.
  seenValue = static_cast<Slider*>(element)->value;
}

TEST_F(SliderTest, HookRunsEveryFrameOnThePreviousValue) {
  slider.knob.SetOnClick(RecordValue);
  hookCalls = 0;
  Frame(575, 1);
  Frame(680);
  EXPECT_EQ(seenValue, 0.5f) << "the hook runs before the value is worked out";
  Frame(680);
  // The frame before moved the knob to 680 - 12 = 668, and this hook is the first to see the value
  // of that place.
  EXPECT_EQ(seenValue, (668 + 12 - 460) / 230.0f);
  Frame(100, 0, 1);
  Frame(100);
  EXPECT_EQ(hookCalls, 5);
  EXPECT_TRUE(playingSounds.empty()) << "the knob makes no click sound";
}

}  // namespace
