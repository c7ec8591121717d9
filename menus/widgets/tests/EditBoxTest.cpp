/*
 * Drives an edit box with scripted keys and mouse clicks and checks its text, focus, width limit
 * and cursor blink. The fixture lends the font list a font of known glyph size, builds one box on
 * it, and gives the font list its old entry back at the end. Most typing tests go through Play,
 * which turns short strings into held keys, one string for each update, and returns the text after
 * each. The box keeps its text from one Play to the next, so a test that needs a fresh start calls
 * SetText first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "menus/tests/MenuTestSupport.h"
#include "menus/widgets/EditBox.h"
#include "platform/emu/Input.h"

namespace input = platform::input;

namespace {

// A box of 100 x 40 at (300, 250): 80 pixels at the scale 0.8, so the width
// limit is 40 pixels. Font 1 measures each glyph 10 pixels wide, 13.3 at the
// boxes' scale 0.75: a third character reaches the limit.
class EditBoxTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The list gets a bare pointer to a font that the fixture owns. TearDown swaps the old entry
    // back before the fixture's members are destroyed; without that the list would point to a
    // freed font.
    std::swap(fontList[1], swapped);
    WriteList("edit.int", "onFree e onMouse e onClick e");
    box.LoadImages("edit.int", BLEND_ALPHA, WIDGET_EDIT_FRAME, 1, 2, 1);
    box.Place(300, 250, 100, 40, 0.5f, 0xFFFFFFFF);
  }
  void TearDown() override {
    std::swap(fontList[1], swapped);
    MenuTest::TearDown();
  }

  // One update of 1/16 s for each text of `frames`, the box focused, with
  // exactly the text's keys held, in its order ('^' Shift, '<' Backspace,
  // '~' Ctrl, '+' keypad +); the presses are dropped at the end of every
  // update, as the game drops them. The text after each update, each
  // followed by '|'.
  std::string Play(std::initializer_list<const char*> frames) {
    box.focused = 1;
    std::string typed;
    std::vector<int> held;
    for (const char* keys : frames) {
      // Keys of the previous text are let go before the new ones go down. A key that stands in two
      // texts running is thus released and held again between two updates, and the cases below
      // expect that to count as one long hold: "A", "A" types a single a.
      for (int key : held) input::scripted::HoldKey(key, false);
      held.clear();
      for (const char* c = keys; *c; ++c) held.push_back(KeyOf(*c));
      for (int key : held) input::scripted::HoldKey(key, true);
      box.Update(0, 0, 0.0625f, 0);
      // A press stays readable until it is dropped, so leaving this out would let the next update
      // see it again.
      input::DropKeyPresses();
      typed += box.text + "|";
    }
    // Nothing held, as the next update finds it.
    for (int key : held) input::scripted::HoldKey(key, false);
    input::DropKeyPresses();
    return typed;
  }
  // Letters and digits stand for themselves because their virtual key codes equal the ASCII codes
  // of '0' to '9' and 'A' to 'Z'. The texts must therefore use capitals: a lower-case letter has
  // the code of some other key.
  static int KeyOf(char c) {
    switch (c) {
      case '^':
        return input::VK_SHIFT;
      case '<':
        return input::VK_BACK;
      case '~':
        return input::VK_CONTROL;
      case '+':
        return input::VK_ADD;
      default:
        return c;
    }
  }

  // Must stay declared before `swapped`, which is initialised from it; members are initialised in
  // the order of their declaration.
  std::unique_ptr<TextureFont> font = MeasuringFont(10, 20);
  TextureFont* swapped = font.get();
  EditBox box;
};

// An expected 0 means that the key types no character, as with Shift and the keypad's multiply
// key, or Return.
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

// Updates last 1/16 s, so a new key every second text is 8 keys a second and every fourth text is
// 4 a second. Only the final text is compared; what Play returns is not used.
TEST_F(EditBoxTest, EveryPressTypesOnceAtAnyPaceAndForAnyHold) {
  const struct Case {
    const char* what;
    std::initializer_list<const char*> frames;
    const char* typed;
  } cases[] = {
      {"8 keys a second, each held one update", {"^A", "", "N", "", "N", ""}, "Ann"},
      {"8 keys a second, each held into the next key's update", {"^A", "N", "", "N"}, "Ann"},
      {"4 keys a second", {"^A", "^A", "", "", "N", "N", "", "", "N", "N", "", ""}, "Ann"},
      {"a key held a fifth of a second and more", {"A", "A", "A", "A"}, "a"},
      {"a key held half a second", {"A", "A", "A", "A", "A", "A", "A", "A"}, "a"},
      {"a key let go and pressed again", {"A", "", "A"}, "aa"},
      {"Shift going down with the letter", {"^N"}, "N"},
  };
  for (const Case& c : cases) {
    box.SetText("");
    Play(c.frames);
    EXPECT_EQ(box.text, c.typed) << c.what;
  }
}

TEST_F(EditBoxTest, KeysPressedTogetherTypeInTheirOrderAndShiftChoosesTheCharacter) {
  EXPECT_EQ(Play({"Q1"}), "q1|");
  box.SetText("");
  EXPECT_EQ(Play({"^1+"}), "!|") << "keypad + types nothing with Shift";
  box.SetText("");
  EXPECT_EQ(Play({"~A"}), "a|") << "Ctrl is not read";
}

TEST_F(EditBoxTest, PressesOfAnEarlierUpdateNeverReachABoxFocusedLater) {
  // The press happens while the box has no focus, is dropped after that update, and the key is let
  // go. The click that follows finds no press left to type.
  input::scripted::HoldKey('B', true);
  box.Update(350, 270, 0.0625f, 0);
  input::DropKeyPresses();
  input::scripted::HoldKey('B', false);
  box.Update(350, 270, 0.0625f, 1);
  EXPECT_EQ(box.focused, 1);
  EXPECT_EQ(box.text, "") << "the press came before the box had the focus";
}

TEST_F(EditBoxTest, FocusingClickTypesInItsOwnFrameAndClicksOutsideKeepTheFocus) {
  input::scripted::HoldKey('B', true);
  box.Update(350, 270, 0.0625f, 0);
  EXPECT_EQ(box.text, "") << "no focus, no typing";
  // Unlike in the test above, nothing drops the press of B after the first update and the key is
  // still held, so the click that gives the focus also types it.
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

TEST_F(EditBoxTest, WidthLimitStopsCharactersButNotBackspace) {
  box.SetText("aa");  // 26.7 pixels: below the limit
  // Two characters measure 26.7 pixels, below 40, so x is taken; the text then measures 40, and y
  // is refused. The limit is checked before a character is added, not against the width it would
  // lead to.
  EXPECT_EQ(Play({"XY"}), "aax|") << "the last character taken reaches the limit";
  EXPECT_EQ(Play({"Z"}), "aax|") << "at the limit no character is typed";
  // The text is still "aax" from the calls before: Backspace makes it "aa", which is narrow enough
  // for z.
  EXPECT_EQ(Play({"<Z"}), "aaz|")
      << "Backspace acts at the limit, and typing resumes once the text is narrow again";
  EXPECT_EQ(Play({"Z<"}), "aa|") << "a character past the limit is not typed, Backspace is";
  box.SetText("a");
  EXPECT_EQ(Play({"B<"}), "a|") << "a character and Backspace after it cancel out";
  box.SetText("");
  EXPECT_EQ(Play({"<"}), "|") << "Backspace on an empty text does nothing";
}

TEST_F(EditBoxTest, LongTextsAreCutToWhatTheBufferHolds) {
  const std::string longText(300, 'w');
  box.SetText(longText.c_str());
  // 199 characters leave room for the terminating zero in a buffer of 200.
  EXPECT_EQ(box.text.size(), 199u);
  box.SyncBuffer();
  EXPECT_EQ(std::string(box.textBuffer), std::string(199, 'w'));
  // The 200 are the 199 characters kept and the '|' that Play adds.
  EXPECT_EQ(Play({"A"}).size(), 200u) << "a text past the limit takes nothing";
}

TEST_F(EditBoxTest, CursorBlinksOnlyWhileFocusedAndKeepsTheTextInPlace) {
  EXPECT_EQ(box.TextCentreX(), 350.0f);
  for (int i = 0; i < 20; ++i) {
    box.Update(0, 0, 0.0625f, 0);
    EXPECT_FALSE(box.CursorShown()) << "an unfocused box shows no cursor";
  }
  box.focused = 1;
  // Sets the phase of the blink by hand. Steps of a quarter second are exact in binary, so the
  // countdown runs 0.75, 0.5, 0.25 and 0 without rounding: the cursor is hidden at exactly 0.5 and
  // is back once 0 is reached. While it is hidden the centre lies 7.5 units further left.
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
