/*
 * Checks play scripts from their text to their effect. Parsing turns a line into a PlayCommand or
 * an error, and a script into commands with line numbers. The fixture feeds such lists to a
 * PlayScriptRunner and plays the game's part: each Step lets the runner act, applies the mouse
 * motion to the shared cursor, records buttons and keys, then clears the events. Timing is
 * therefore counted in Step calls, and the screen and state globals must be set before a runner
 * starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/PlayScript.h"
#include "menus/tests/MenuTestSupport.h"
#include "platform/emu/win/Window.h"
#include "shell/Input.h"

namespace {

namespace input = platform::input;
namespace win = platform::win;

TEST(PlayScriptParse, EachCommandReadsItsWords) {
  // After the operation come two numbers, a count or target, a limit and the text. What a line
  // leaves out shows as a default: "wait screen 13" gets the limit 320, while "wait screen 2 10"
  // stores screen 2 and limit 10.
  const struct Case {
    const char* line;
    PlayCommand command;
  } cases[] = {
      {"cursor 500 480", {PlayOp::CURSOR_POINT, 500, 480, 1, 0, "", 0}},
      {"cursor \"Change player\"", {PlayOp::CURSOR_TEXT, 0, 0, 1, 0, "Change player", 0}},
      {"  cursor widget arrow_right.int",
       {PlayOp::CURSOR_WIDGET, 0, 0, 1, 0, "arrow_right.int", 0}},
      {"cursor widget arrow_right.int 2",
       {PlayOp::CURSOR_WIDGET, 0, 0, 2, 0, "arrow_right.int", 0}},
      {"click", {PlayOp::CLICK, 0, 0, 1, 0, "", 0}},
      {"key ESC", {PlayOp::KEY, input::VK_ESCAPE, 0, 1, 0, "", 0}},
      {"key 65 40", {PlayOp::KEY, 65, 0, 40, 0, "", 0}},
      {"type \"Ab 1\"", {PlayOp::TYPE, 0, 0, 1, 0, "Ab 1", 0}},
      {"drag -120", {PlayOp::DRAG, -120, 0, 1, 0, "", 0}},
      {"drag 30 5", {PlayOp::DRAG, 30, 5, 1, 0, "", 0}},
      {"command F2", {PlayOp::WINDOW_COMMAND, input::VK_F2, 0, 1, 0, "", 0}},
      {"command ALT+ENTER",
       {PlayOp::WINDOW_COMMAND, input::VK_RETURN, int32_t(win::inject::MOD_ALT), 1, 0, "", 0}},
      {"command CTRL+O",
       {PlayOp::WINDOW_COMMAND, 'O', int32_t(win::inject::MOD_CTRL), 1, 0, "", 0}},
      {"wait 5", {PlayOp::WAIT_FRAMES, 0, 0, 5, 0, "", 0}},
      {"wait screen 13", {PlayOp::WAIT_SCREEN, 0, 0, 13, 320, "", 0}},
      {"wait screen 2 10", {PlayOp::WAIT_SCREEN, 0, 0, 2, 10, "", 0}},
      {"wait state race 900", {PlayOp::WAIT_STATE, 0, 0, STATE_RACE, 900, "", 0}},
      {"wait state menus", {PlayOp::WAIT_STATE, 0, 0, STATE_MENUS, 320, "", 0}},
      {"shot shots/main.png", {PlayOp::SHOT, 0, 0, 1, 0, "shots/main.png", 0}},
      {"fly", {PlayOp::FLY, 0, 0, 1, 8000, "", 0}},
      {"fly 4000", {PlayOp::FLY, 0, 0, 1, 4000, "", 0}},
      {"fly for 120", {PlayOp::FLY_FOR, 0, 0, 120, 0, "", 0}},
  };
  for (const Case& c : cases) {
    PlayCommand command;
    // Starts at the opposite of the expected value, so the parser itself has to clear it.
    bool skip = true;
    std::string error;
    EXPECT_TRUE(ParsePlayLine(c.line, command, skip, error)) << c.line << ": " << error;
    EXPECT_FALSE(skip) << c.line;
    EXPECT_EQ(command, c.command) << c.line;
  }
}

TEST(PlayScriptParse, BadLinesAreRefusedWithWhatIsWrong) {
  // Several entries are well-formed numbers out of range, such as key 256, drag 1001 or a count of
  // 0. The last number has twenty digits, more than 64 bits hold, and must be refused rather than
  // wrap round to a valid count.
  const char* bad[] = {
      "jump",
      "cursor",
      "cursor 500",
      "cursor 1000 10",
      "cursor -1 10",
      "cursor 5 5 5",
      "cursor \"\"",
      "cursor widget",
      "cursor widget a.int 0",
      "click now",
      "key",
      "key ESCAPE",
      "key 256",
      "key 0",
      "key 65 0",
      "type Ab",
      "type \"a;b\"",
      "type \"\"",
      "drag",
      "drag 1001",
      "command",
      "command F3",
      "command \"F2\"",
      "command CTRL+O F2",
      "wait",
      "wait 0",
      "wait -3",
      "wait 1x",
      "wait screen 7",
      "wait screen 19",
      "wait screen 13 0",
      "wait state pause",
      "wait state race 1 2",
      "shot",
      "shot main.jpg",
      "shot .png",
      "fly 0",
      "fly soon",
      "\"click\"",
      "cursor \"Open",
      "wait 99999999999999999999",
  };
  for (const char* line : bad) {
    PlayCommand command;
    bool skip = false;
    std::string error;
    EXPECT_FALSE(ParsePlayLine(line, command, skip, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

TEST(PlayScriptParse, AScriptSkipsBlankAndCommentLinesAndNamesItsFirstBadLine) {
  std::vector<PlayCommand> commands;
  int32_t badLine = -1;
  std::string error;
  ASSERT_TRUE(ParsePlayScript("# the main menu\n\nwait 2\r\n  \nclick\n", commands, badLine, error))
      << error;
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].line, 5);
  EXPECT_EQ(badLine, 0);

  // The list still holds two commands from the parse above; a failed parse has to empty it, so
  // neither those nor the good lines before the bad one can be run.
  EXPECT_FALSE(ParsePlayScript("wait 2\nclick\nwait forever\nclick\n", commands, badLine, error));
  EXPECT_EQ(badLine, 3);
  EXPECT_TRUE(commands.empty());
}

TEST(PlayScriptParse, CapitalsAreTypedWithShift) {
  int key = 0;
  bool shift = false;
  ASSERT_TRUE(KeyForCharacter('M', key, shift));
  EXPECT_EQ(key, 'M');
  EXPECT_TRUE(shift);
  ASSERT_TRUE(KeyForCharacter('m', key, shift));
  EXPECT_EQ(key, 'M');
  EXPECT_FALSE(shift);
  ASSERT_TRUE(KeyForCharacter('7', key, shift));
  EXPECT_EQ(key, '7');
  ASSERT_TRUE(KeyForCharacter(' ', key, shift));
  EXPECT_EQ(key, input::VK_SPACE);
  EXPECT_FALSE(KeyForCharacter('\t', key, shift));
}

// The runner against the menus' globals: the cursor, the button events and
// the keys it leaves for each update.
class PlayScriptRunnerTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    mouseDevice.Acquire();
    mouseCursor.x = mouseCursor.y = 480;
    mouseButtonDown = mouseButtonUp = 0;
    currentScreen = SCREEN_MAIN_MENU;
    gameState = STATE_MENUS;
  }
  void TearDown() override {
    mouseDevice.Unacquire();
    mouseButtonDown = mouseButtonUp = 0;
    currentScreen = SCREEN_NONE;
    MenuTest::TearDown();
  }

  static std::vector<PlayCommand> Script(const std::string& text) {
    std::vector<PlayCommand> commands;
    int32_t badLine = 0;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to give
    // one. A bad script records a failure here and gives no commands.
    EXPECT_TRUE(ParsePlayScript(text, commands, badLine, error)) << error;
    return commands;
  }

  // What one update sees: the step, then the cursor moved as the menus move
  // it and the button events, which the menu frame then clears; the watched
  // keys held, and those that went down (the presses the update drops).
  struct Update {
    int code;
    int32_t x, y;
    uint8_t down, up;
    std::vector<int> keys;
    std::vector<int> pressed;
  };
  Update Step(PlayScriptRunner& runner, const std::vector<int>& watched = {}) {
    // Braced initialisers are evaluated from left to right, so the runner acts first and the
    // button events read after it are those of this update.
    Update u{runner.Step(), 0, 0, mouseButtonDown, mouseButtonUp, {}, {}};
    input::MouseState motion{};
    mouseDevice.GetState(&motion);
    mouseCursor.x += motion.x;
    mouseCursor.y += motion.y;
    u.x = mouseCursor.x;
    u.y = mouseCursor.y;
    for (const int key : watched) {
      if (input::IsKeyDown(key)) u.keys.push_back(key);
      if (input::TakeKeyDown(key)) u.pressed.push_back(key);
    }
    // Also drops presses of keys that were not watched; left pending, they could turn up in a
    // later update.
    input::DropKeyPresses();
    mouseButtonDown = mouseButtonUp = 0;
    return u;
  }

  std::unique_ptr<TextureFont> font = MeasuringFont(20, 20);
};

TEST_F(PlayScriptRunnerTest, TheCursorClickAndDragTakeTheirUpdates) {
  // Nine updates in all: one for the cursor, two for the click, three for the drag, two for the
  // wait, and a ninth in which the runner finds the script done.
  PlayScriptRunner runner(Script("cursor 600 300\nclick\ndrag -50\nwait 2\n"));
  Update u = Step(runner);
  EXPECT_EQ(u.x, 600);
  EXPECT_EQ(u.y, 300);
  EXPECT_EQ(u.down + u.up, 0);
  u = Step(runner);
  EXPECT_EQ(u.down, 1);
  EXPECT_EQ(u.up, 0);
  u = Step(runner);
  EXPECT_EQ(u.down, 0);
  EXPECT_EQ(u.up, 1);
  // The drag: press, motion, release.
  u = Step(runner);
  EXPECT_EQ(u.down, 1);
  EXPECT_EQ(u.x, 600);
  u = Step(runner);
  EXPECT_EQ(u.down + u.up, 0);
  EXPECT_EQ(u.x, 550);
  u = Step(runner);
  EXPECT_EQ(u.up, 1);
  EXPECT_EQ(Step(runner).code, 0);
  EXPECT_EQ(Step(runner).code, 0);
  EXPECT_FALSE(runner.Finished()) << "the last command is found done at the next update";
  Step(runner);
  EXPECT_TRUE(runner.Finished());
}

TEST_F(PlayScriptRunnerTest, KeysAreHeldTheirUpdatesAndTypingUsesShiftForCapitals) {
  const std::vector<int> watched{input::VK_ESCAPE, input::VK_SHIFT, 'A', 'B'};
  PlayScriptRunner runner(Script("key ESC 2\ntype \"Ab\"\nwait 1\n"));
  Update u = Step(runner, watched);
  EXPECT_EQ(u.keys, std::vector<int>{input::VK_ESCAPE});
  EXPECT_EQ(u.pressed, std::vector<int>{input::VK_ESCAPE}) << "one press, in its first update";
  u = Step(runner, watched);
  EXPECT_EQ(u.keys, std::vector<int>{input::VK_ESCAPE});
  EXPECT_TRUE(u.pressed.empty()) << "held on";
  // The keys come in the order of watched, hence shift first. Each typed character takes three
  // updates, one held and two with nothing down; the lower-case b then comes without shift.
  EXPECT_EQ(Step(runner, watched).keys, (std::vector<int>{input::VK_SHIFT, 'A'}));
  EXPECT_TRUE(Step(runner, watched).keys.empty());
  EXPECT_TRUE(Step(runner, watched).keys.empty());
  EXPECT_EQ(Step(runner, watched).keys, std::vector<int>{'B'});
  EXPECT_TRUE(Step(runner, watched).keys.empty());
  EXPECT_TRUE(Step(runner, watched).keys.empty());
  EXPECT_TRUE(Step(runner, watched).keys.empty());  // the wait
  Step(runner);
  EXPECT_TRUE(runner.Finished());
}

TEST_F(PlayScriptRunnerTest, AWaitMetAtOnceTakesNoUpdateAndATimedOutOneEndsTheRun) {
  PlayScriptRunner runner(Script("wait screen 1\nwait state menus\nclick\nwait screen 13 3\n"));
  EXPECT_EQ(Step(runner).down, 1) << "the met waits give the click this update";
  Step(runner);
  // The limit is 3, so three updates pass with code 0 and the fourth gives up.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Step(runner).code, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Step(runner).code, PLAY_WAIT_TIMED_OUT);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("line 4"), std::string::npos);
}

TEST_F(PlayScriptRunnerTest, TheCursorFindsATextButtonOrAWidgetOnTheCurrentScreen) {
  MenuScreen& screen = *menuScreens.Find(SCREEN_MAIN_MENU);
  // Ten glyphs of 20 pixels centred at 500: 375 to 625 virtual units across,
  // 100 to 125 down.
  screen.labels.push_back(std::make_unique<TextLabel>("Options !!", 500, 100, 1.0f, 1.0f,
                                                      0xFFFFFFFF, TEXT_ALIGN_CENTER, font.get()));
  const TextLabel& options = *screen.labels.back();
  WriteList("arrow.int", "onFree a onMouse a onClick a");
  // Both widgets carry the same list name, so the number after it in the script tells them apart;
  // it counts from 1.
  for (int32_t x : {100, 300}) {
    screen.widgets.push_back(std::make_unique<Widget>());
    screen.widgets.back()->LoadImages("arrow.int", BLEND_ALPHA, WIDGET_BUTTON, 1, 2, 2);
    screen.widgets.back()->Place(x, 600, 40, 20, 0.1f, 0xFFFFFFFF);
  }
  PlayScriptRunner runner(
      Script("cursor \"Options !!\"\ncursor widget arrow.int 2\ncursor \"Help\"\n"));
  Update u = Step(runner);
  EXPECT_EQ(u.x, 500);
  // Midway between 100 and 125 is 112.5, cut to a whole number.
  EXPECT_EQ(u.y, 112);
  EXPECT_TRUE(options.HitBoxContains(u.x, u.y));
  u = Step(runner);
  // The second widget spans 300 to 340 across and 600 to 620 down, so its centre is 320, 610.
  EXPECT_EQ(u.x, 320);
  EXPECT_EQ(u.y, 610);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Step(runner).code, PLAY_ELEMENT_MISSING);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("\"Help\""), std::string::npos);

  const std::string description = DescribeScreen();
  EXPECT_NE(description.find("screen 1 state menus\n"), std::string::npos) << description;
  // The description gives boxes in pixels, which are virtual units times 0.8: the label's 375 to
  // 625 becomes 300 to 500, and the second widget's 300 to 340 becomes 240 to 272.
  EXPECT_NE(description.find("label \"Options !!\" box 300 80 500 100 colour FFFFFFFF visible 1\n"),
            std::string::npos)
      << description;
  EXPECT_NE(description.find("widget \"arrow.int\" box 240 480 272 496 colour FFFFFFFF visible 1 "
                             "image \"a\"\n"),
            std::string::npos)
      << description;
}

TEST_F(PlayScriptRunnerTest, AWindowCommandNeedsTheGamesWindow) {
  // The premise of the test: without a window there is nothing to send the command to, and the run
  // ends with a code instead of going on.
  ASSERT_EQ(gameApp.window, nullptr);
  PlayScriptRunner runner(Script("command CTRL+O\n"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Step(runner).code, PLAY_ELEMENT_MISSING);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no window"), std::string::npos);
}

TEST_F(PlayScriptRunnerTest, TheShotIsAskedForItsFrameAndTheEndOfTheScriptEndsTheRun) {
  PlayScriptRunner runner(Script("shot " + (world / "main.png").string() + "\n"));
  Step(runner);
  // The path is on offer between this Step and the next, which clears it, so the caller has to
  // save the frame in between.
  EXPECT_EQ(runner.PendingShot(), (world / "main.png").string());
  Step(runner);
  EXPECT_TRUE(runner.PendingShot().empty());
  int code = 0;
  testing::internal::CaptureStderr();
  // The loop does not fix how many updates the end takes; after 100 without an end code, code is
  // still 0 and the check fails.
  for (int i = 0; i < 100 && code == 0; ++i) code = Step(runner).code;
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, PLAY_SCRIPT_ENDED);
}

}  // namespace
