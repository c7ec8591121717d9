#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "menus/tests/MenuTestSupport.h"
#include "menus/widgets/EditBox.h"
#include "platform/Input.h"

namespace input = platform::input;

namespace {

// A box of 100 x 40 at (300, 250): 80 pixels at the scale 0.8, so the width
// limit is 40 pixels. Font 1 measures each glyph 10 pixels wide, 13.3 at the
// boxes' scale 0.75: a third character reaches the limit.
class EditBoxTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    std::swap(fontList[1], swapped);
    WriteList("edit.int", "onFree e onMouse e onClick e");
    box.LoadImages("edit.int", BLEND_ALPHA, WIDGET_EDIT_FRAME, 1, 2, 1);
    box.Place(300, 250, 100, 40, 0.5f, 0xFFFFFFFF);
  }
  void TearDown() override {
    std::swap(fontList[1], swapped);
    MenuTest::TearDown();
  }

  // Frames of `frameTime` with the keys held, the box focused; the text after each frame.
  std::string Hold(std::initializer_list<int> keys, int frames, float frameTime = 0.0625f) {
    for (int key : keys) input::scripted::HoldKey(key, true);
    std::string typed;
    for (int i = 0; i < frames; ++i) {
      box.Update(0, 0, frameTime, 0);
      typed += box.text + "|";
    }
    for (int key : keys) input::scripted::HoldKey(key, false);
    return typed;
  }

  std::unique_ptr<TextureFont> font = MeasuringFont(10, 20);
  TextureFont* swapped = font.get();
  EditBox box;
};

TEST_F(EditBoxTest, KeyTableTypesUsCharacters) {
  const struct Case {
    int key;
    bool shift;
    char typed;
  } cases[] = {
      {'0', false, '0'},
      {'9', false, '9'},
      {'2', true, '@'},
      {'0', true, ')'},
      {'A', false, 'a'},
      {'Z', true, 'Z'},
      {input::VK_SPACE, true, ' '},
      {input::VK_MULTIPLY, false, '*'},
      {input::VK_MULTIPLY, true, 0},
      {input::VK_DIVIDE, false, '/'},
      {input::VK_NUMPAD0 + 5, false, 0},
      {input::VK_DECIMAL, false, 0},
      {input::VK_OEM_1, true, ':'},
      {input::VK_OEM_3, false, '`'},
      {input::VK_OEM_5, false, '\\'},
      {input::VK_OEM_5, true, '|'},
      {input::VK_OEM_7, true, '"'},
      {input::VK_RETURN, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyTableCharacter(c.key, c.shift), c.typed)
        << "key " << c.key << " shift " << c.shift;
}

TEST_F(EditBoxTest, HeldKeyRepeatsByFramesAfterTheSharedDelay) {
  box.focused = 1;
  // 0.15 s at 1/16 s a frame: the fourth frame is the first with the delay run out.
  EXPECT_EQ(Hold({'A'}, 7), "a|a|a|aa|aa|aa|aaa|");
  box.SetText("");
  box.keyRepeatDelay = 0;
  // At 0.05 s the third step leaves a float a hair above 0: every fourth frame.
  EXPECT_EQ(Hold({'A'}, 5, 0.05f), "a|a|a|a|aa|");
}

TEST_F(EditBoxTest, KeysHeldTogetherTypeInTableOrderAndShiftChoosesTheCharacter) {
  box.focused = 1;
  EXPECT_EQ(Hold({'Q', '1'}, 1), "1q|");
  box.keyRepeatDelay = 0;
  box.SetText("");
  EXPECT_EQ(Hold({input::VK_SHIFT, '1', input::VK_ADD}, 1), "!|")
      << "keypad + types nothing with Shift";
  box.keyRepeatDelay = 0;
  box.SetText("");
  EXPECT_EQ(Hold({input::VK_CONTROL, 'A'}, 1), "a|") << "Ctrl is not read";
}

TEST_F(EditBoxTest, FocusingClickTypesInItsOwnFrameAndClicksOutsideKeepTheFocus) {
  input::scripted::HoldKey('B', true);
  box.Update(350, 270, 0.0625f, 0);
  EXPECT_EQ(box.text, "") << "no focus, no typing";
  box.Update(350, 270, 0.0625f, 1);
  EXPECT_EQ(box.focused, 1);
  EXPECT_EQ(box.clicked, 1);
  EXPECT_EQ(box.text, "b");
  box.Update(10, 10, 0.0625f, 1);
  EXPECT_EQ(box.focused, 1);
  EXPECT_EQ(box.clicked, 0);
  box.Update(300, 270, 0.0625f, 1);
  EXPECT_EQ(box.clicked, 0) << "the border is not inside";
}

TEST_F(EditBoxTest, WidthLimitIsTestedOnceAndBackspaceStillWorks) {
  box.focused = 1;
  box.SetText("aa");  // 26.7 pixels: below the limit
  EXPECT_EQ(Hold({'X', 'Y'}, 1), "aayx|")
      << "both keys pass the one test, Y before X as the keyboard has them";
  box.keyRepeatDelay = 0;
  EXPECT_EQ(Hold({'Z'}, 1), "aayx|") << "at the limit no character is typed";
  box.keyRepeatDelay = 0;
  EXPECT_EQ(Hold({'Z', input::VK_BACK}, 4), "aay|aay|aay|aa|");
  box.keyRepeatDelay = 0;
  EXPECT_EQ(Hold({'Z'}, 1), "aaz|") << "typing resumes once the text is narrow again";
  box.keyRepeatDelay = 0;
  box.SetText("a");
  EXPECT_EQ(Hold({'B', input::VK_BACK}, 1), "a|") << "a character and Backspace cancel out";
  box.keyRepeatDelay = 0;
  box.SetText("");
  EXPECT_EQ(Hold({input::VK_BACK}, 1), "|");
  EXPECT_EQ(box.keyRepeatDelay, 0.0f) << "Backspace on an empty text does nothing";
}

TEST_F(EditBoxTest, LongTextsAreCutToWhatTheBufferHolds) {
  const std::string longText(300, 'w');
  box.SetText(longText.c_str());
  EXPECT_EQ(box.text.size(), 199u);
  box.SyncBuffer();
  EXPECT_EQ(std::string(box.textBuffer), std::string(199, 'w'));
  box.focused = 1;
  EXPECT_EQ(Hold({'A'}, 1).size(), 200u) << "a text past the limit takes nothing";
}

TEST_F(EditBoxTest, CursorBlinksOnlyWhileFocusedAndKeepsTheTextInPlace) {
  EXPECT_EQ(box.TextCentreX(), 350.0f);
  for (int i = 0; i < 20; ++i) {
    box.Update(0, 0, 0.0625f, 0);
    EXPECT_FALSE(box.CursorShown()) << "an unfocused box shows no cursor";
  }
  box.focused = 1;
  box.blinkCountdown = 1.0f;
  const struct {
    float step;
    bool shown;
    float centre;
  } blink[] = {
      {0.25f, true, 350.0f}, {0.25f, false, 342.5f}, {0.25f, false, 342.5f}, {0.25f, true, 350.0f}};
  for (const auto& b : blink) {
    box.Update(0, 0, b.step, 0);
    EXPECT_EQ(box.CursorShown(), b.shown) << "countdown " << box.blinkCountdown;
    EXPECT_EQ(box.TextCentreX(), b.centre) << "countdown " << box.blinkCountdown;
  }
}

}  // namespace
