// ESC in a race of the sample world, as a player presses it: through the
// window's key events (or scripted keys) and the game's whole update, the
// race's and then the menus' in one, at 32 updates a second. Each press acts
// once, however short or long, and on one screen only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hub/testing/Globals.h"
#include "hub/testing/InProcessGame.h"
#include "menus/TrackChoice.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/Screenshot.h"
#include "platform/emu/Input.h"
#include "platform/emu/gfx/System.h"
#include "platform/emu/win/Window.h"
#include "platform/testing/XServer.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "shell/testing/SampleWorld.h"

namespace {

namespace fs = std::filesystem;
namespace input = platform::input;
namespace win = platform::win;

constexpr float FRAME = 0.03125f;
constexpr int SECOND = 32;  // updates

class RaceEscapeTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    workingFolder.Enter(world = shell_testing::SampleWorldFolder("race_escape"));
    created = gameApp.Create() == platform::S_OK;
    ASSERT_TRUE(created);
    gameMode = MODE_SINGLE_RACE;
    currentTrack = 1;
    ShowTrackChoice();
    OnStartRace(nullptr);
    ASSERT_EQ(gameState, STATE_RACE);
    Updates(SECOND);
  }

  void TearDown() override {
    if (workingFolder.Left().empty()) return;
    shell_testing::EndInProcessGame(created);
    // The race and the menus it leaves behind are no sibling's start.
    shell_testing::ResetGlobals();
  }

  static void PumpWindowEvents() {
    win::Message message;
    while (win::PeekMessage(&message)) win::DispatchMessage(message);
  }

  // Updates as the game loop runs them: the window's events so far
  // translated, then the update. Answers how often the game went from the
  // race to the menus and back in them.
  struct Changes {
    int toMenus = 0, toRace = 0;
  };
  static Changes Updates(int count) {
    Changes changes;
    for (int i = 0; i < count; ++i) {
      PumpWindowEvents();
      const int32_t before = gameState;
      gameApp.elapsedTime = FRAME;
      gameApp.OnUpdate();
      if (before != gameState) ++(gameState == STATE_MENUS ? changes.toMenus : changes.toRace);
    }
    return changes;
  }

  // ESC down and up between two updates, 12 ms apart: both events wait for
  // the same update.
  void Tap() const {
    win::inject::PushKey(*gameApp.window, true, input::VK_ESCAPE);
    win::inject::PushKey(*gameApp.window, false, input::VK_ESCAPE);
  }

  bool created = false;
};

TEST_F(RaceEscapeTest, EachPressLeavesTheRaceOnceAndNeverGoesStraightBack) {
  struct Press {
    const char* what;
    // The press, one update at a time: the update it is at, from 0.
    void (*at)(int update);
  };
  static constexpr int HELD = 19;  // 0.6 s
  const Press presses[] = {
      {"a 12 ms tap",
       [](int update) {
         if (update > 0) return;
         win::inject::PushKey(*gameApp.window, true, input::VK_ESCAPE);
         win::inject::PushKey(*gameApp.window, false, input::VK_ESCAPE);
       }},
      {"a 0.6 s hold with the system's repeats after 0.5 s",
       [](int update) {
         if (update == 0 || update > HELD) {
           win::inject::PushKey(*gameApp.window, update == 0, input::VK_ESCAPE);
         } else if (update >= 16) {
           win::inject::PushKey(*gameApp.window, true, input::VK_ESCAPE, true);
         }
       }},
      {"a 0.6 s hold of a scripted key",
       [](int update) { input::scripted::HoldKey(input::VK_ESCAPE, update <= HELD); }},
  };
  for (const Press& press : presses) {
    ASSERT_EQ(gameState, STATE_RACE) << press.what;
    Changes changes;
    for (int update = 0; update < HELD + 2 * SECOND; ++update) {
      press.at(update);
      const Changes one = Updates(1);
      changes.toMenus += one.toMenus;
      changes.toRace += one.toRace;
      if (update == 0) {
        EXPECT_EQ(gameState, STATE_MENUS) << press.what << ": at once";
      }
    }
    EXPECT_EQ(changes.toMenus, 1) << press.what;
    EXPECT_EQ(changes.toRace, 0) << press.what << ": no bounce back into the race";
    EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU) << press.what;
    EXPECT_EQ(racePaused, 1) << press.what;
    // The main menu's ESC, a press of its own, goes back into the race.
    Tap();
    EXPECT_EQ(Updates(1).toRace, 1) << press.what;
  }
}

TEST_F(RaceEscapeTest, TwoTapsActTwiceAndTheSecondOnTheMainMenuResumesTheRace) {
  for (const int apart : {1, 2, 5, 9}) {
    Tap();
    Updates(apart);
    Tap();
    const Changes second = Updates(1);
    EXPECT_EQ(second.toRace, 1) << apart << " updates apart";
    EXPECT_EQ(gameState, STATE_RACE) << apart << " updates apart";
    EXPECT_EQ(currentScreen, SCREEN_NONE);
    EXPECT_EQ(Updates(SECOND).toMenus, 0) << "the taps are spent";
  }
}

// What a play script's "key ESC 2" gives: ESC held for two updates, at every
// phase of the race's reading of its digit keys every 0.15 s.
TEST_F(RaceEscapeTest, EscHeldForTwoUpdatesIsTakenWhereverItFalls) {
  for (int wait = 0; wait < 16; ++wait) {
    Updates(wait);
    ASSERT_EQ(gameState, STATE_RACE);
    input::scripted::HoldKey(input::VK_ESCAPE, true);
    Updates(1);
    EXPECT_EQ(gameState, STATE_MENUS) << "after " << wait << " updates in the race";
    const Changes held = Updates(1);
    input::scripted::HoldKey(input::VK_ESCAPE, false);
    EXPECT_EQ(held.toRace, 0) << "after " << wait << " updates in the race";
    Updates(1);
    if (gameState == STATE_MENUS) {
      Tap();
      Updates(1);
    }
  }
}

// The taps and holds a player gives, through the X server's keyboard to the
// game drawing its frames as fast as it can: each shows the main menu once
// and stays there. The screen as the X server shows it is saved after each.
TEST_F(RaceEscapeTest, ATapOrAHoldOfEscThroughTheXServerShowsTheMainMenuOnce) {
  std::string why;
  if (!platform::testing::CanDriveXServer(&why)) {
    if (why.find("xdotool") != std::string::npos) FAIL() << why << " (scripts/setup installs it)";
    GTEST_SKIP() << why;
  }
  // Without a window manager the keys go to the window under the pointer.
  const platform::gfx::Rect client = platform::testing::ScreenRectOf(*gameApp.window);
  ASSERT_TRUE(platform::testing::MovePointer((client.left + client.right) / 2,
                                             (client.top + client.bottom) / 2));
  struct Press {
    const char* what;
    const char* file;
    double seconds;
  };
  const Press presses[] = {{"a 12 ms tap", "esc-tap-12ms.png", 0.012},
                           {"a 0.3 s hold", "esc-hold-0.3s.png", 0.3},
                           {"a 0.6 s hold", "esc-hold-0.6s.png", 0.6}};
  for (const Press& press : presses) {
    ASSERT_EQ(gameState, STATE_RACE) << press.what;
    const fs::path done = world / (std::string(press.file) + ".sent");
    const std::string command = "(xdotool keydown Escape sleep " + std::to_string(press.seconds) +
                                " keyup Escape; touch '" + done.string() + "') >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int toMenus = 0, toRace = 0;
    auto frame = [&] {
      PumpWindowEvents();
      const int32_t before = gameState;
      gameApp.DrawFrame();
      if (before != gameState) ++(gameState == STATE_MENUS ? toMenus : toRace);
    };
    ASSERT_TRUE(platform::testing::WaitFor([&] { return fs::exists(done); }, frame))
        << press.what << ": xdotool did not end";
    // A second more of frames: the menus stay.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) frame();
    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
    if (platform::testing::ShootScreen(&rgb, &width, &height))
      platform::WritePng((world / press.file).string(), width, height, rgb);
    EXPECT_EQ(toMenus, 1) << press.what;
    EXPECT_EQ(toRace, 0) << press.what << ": no bounce back into the race";
    EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU) << press.what;
    // Back into the race with the main menu's ESC, a press of its own.
    ASSERT_TRUE(platform::testing::PressKeys({"Escape"}));
    ASSERT_TRUE(platform::testing::WaitFor([&] { return gameState == STATE_RACE; }, frame))
        << press.what;
  }
}

}  // namespace
