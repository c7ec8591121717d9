// The digit keys of a race step the five translucent states through their
// cycles, into values outside Direct3D's lists too; every race frame drawn on
// the way raises no GL error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "menus/TrackChoice.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/gfx/System.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "shell/GameApp.h"
#include "shell/Random.h"
#include "shell/ShellTimer.h"
#include "shell/testing/SampleWorld.h"

namespace {

namespace fs = std::filesystem;
namespace input = platform::input;

class TranslucentStatesTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    platform::clock::SetScriptedTime(500.0);
    ShellTimer(TIMER_STOP);
    if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    previous = fs::current_path();
    fs::current_path(shell_testing::SampleWorldFolder("translucent_states"));
    created = gameApp.Create() == platform::S_OK;
    ShellTimer(TIMER_START);
  }

  void TearDown() override {
    if (previous.empty()) return;
    input::ClearKeysForTesting();
    if (created) {
      gameApp.StopDevice();
      gameApp.OnShutdown();
    }
    fs::current_path(previous);
    platform::clock::ClearScripted();
  }

  fs::path previous;
  bool created = false;
};

// '1' steps the alpha operation, '2' the colour operation, '3' and '4' the
// source and destination blend, each 0 to 26, and '5' the alpha comparison,
// 1 to 8, one step each time the key delay has run out. Held through a whole
// cycle, every value a key reaches, listed or not, draws its race frame
// without a GL error.
TEST_F(TranslucentStatesTest, TheDigitKeysWholeCyclesDrawEveryRaceFrameWithoutAGlError) {
  ASSERT_TRUE(created);
  SeedRandom(7);
  gameMode = MODE_SINGLE_RACE;
  currentTrack = 1;
  ShowTrackChoice();
  OnStartRace(nullptr);
  ASSERT_EQ(gameState, STATE_RACE);
  platform::gfx::Device& device = *gameApp.device;
  auto frame = [&] {
    platform::clock::AdvanceScriptedTime(0.125);
    gameApp.DrawFrame();
    return device.TakeGlError();
  };
  EXPECT_EQ(frame(), 0u) << "the race's first frame";
  struct Cycle {
    int key;
    int* value;
    int length;
  };
  const Cycle cycles[] = {{'1', &translucentAlphaOp, 27},
                          {'2', &translucentColorOp, 27},
                          {'3', &translucentSrcBlend, 27},
                          {'4', &translucentDestBlend, 27},
                          {'5', &translucentAlphaFunc, 8}};
  for (const Cycle& c : cycles) {
    SCOPED_TRACE(std::string("key ") + char(c.key));
    const int start = *c.value;
    std::set<int> reached;
    input::SetKeyDownForTesting(c.key, true);
    for (int frames = 0; frames < 4 * c.length; ++frames) {
      const uint32_t error = frame();
      reached.insert(*c.value);
      EXPECT_EQ(error, 0u) << "value " << *c.value;
      if (reached.size() == size_t(c.length) && *c.value == start) break;
    }
    input::SetKeyDownForTesting(c.key, false);
    EXPECT_EQ(reached.size(), size_t(c.length)) << "values the key stepped through";
    EXPECT_EQ(*c.value, start) << "the cycle comes round";
  }
}

}  // namespace
