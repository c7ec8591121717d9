// A race of the sample world flown headless at a fixed frame time by the
// steering routine. The keys it held make a key script; the same race
// started again from the same seed and flown from that script gives the same
// report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/GameSettings.h"
#include "menus/TrackChoice.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/gfx/System.h"
#include "platform/testing/TestFolder.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/SteeringRoutine.h"
#include "shell/GameApp.h"
#include "shell/Random.h"
#include "shell/ShellTimer.h"
#include "shell/testing/SampleWorld.h"

namespace {

namespace fs = std::filesystem;
namespace input = platform::input;

constexpr uint32_t SEED = 7;
constexpr double FRAME_TIME = 0.0625;
constexpr int MAX_FRAMES = 4000;  // 250 s of race; one lap takes about 75

using KeyLine = std::vector<int>;

bool Finished() {
  return finalPlace >= 1 && finalPlace <= 17;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HeadlessRaceTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    platform::clock::SetScriptedTime(500.0);
    ShellTimer(TIMER_STOP);
    if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    previous = fs::current_path();
    folder = shell_testing::SampleWorldFolder("headless_race");
    report = folder / "report.txt";
    setenv("ZEPHRIN_SEED", std::to_string(SEED).c_str(), 1);
    setenv("ZEPHRIN_RACE_REPORT", report.c_str(), 1);
    fs::current_path(folder);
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

  // A one-lap single race on the first track from the seed, flown by the
  // routine (recording its keys) or from `script` when one is given.
  int Fly(std::vector<KeyLine>& keys, const std::vector<KeyLine>* script) {
    SeedRandom(SEED);
    gameMode = MODE_SINGLE_RACE;
    currentTrack = 1;
    ShowTrackChoice();
    gameSettings.lapCount = 1;
    OnStartRace(nullptr);
    int frame = 0;
    for (; frame < MAX_FRAMES && !Finished(); ++frame) {
      input::ClearKeysForTesting();
      KeyLine line;
      if (script)
        line = size_t(frame) < script->size() ? (*script)[size_t(frame)] : KeyLine{};
      else if (!playerRiders.empty() && !pathPoints.empty())
        line = SteeringKeys(*playerRiders[0]);
      for (const int key : line) input::SetKeyDownForTesting(key, true);
      keys.push_back(line);
      platform::clock::AdvanceScriptedTime(FRAME_TIME);
      gameApp.DrawFrame();
    }
    input::ClearKeysForTesting();
    return frame;
  }

  fs::path previous, folder, report;
  bool created = false;
};

TEST_F(HeadlessRaceTest, TheSteeredRaceFinishesAndItsScriptFliesItAgainToTheSameReport) {
  ASSERT_TRUE(created);
  std::vector<KeyLine> steered;
  const int frames = Fly(steered, nullptr);
  ASSERT_TRUE(Finished()) << "the rider stalled: " << frames << " frames";
  const std::string first = ReadFile(report);
  EXPECT_NE(first.find("laps 1 of 1\n"), std::string::npos) << first;
  EXPECT_NE(first.find("place " + std::to_string(finalPlace) + "\n"), std::string::npos) << first;
  fs::remove(report);

  std::vector<KeyLine> replayed;
  Fly(replayed, &steered);
  ASSERT_TRUE(Finished()) << "the script did not fly the race again";
  EXPECT_EQ(ReadFile(report), first);
  EXPECT_EQ(replayed, steered);
}

}  // namespace
