// A race of the sample world flown headless at a fixed frame time by a
// steering routine: A held (Z instead while the aim lies far off the
// heading, for a tighter turn), left or right towards a path point ahead, up
// or down towards a height above it, each with a dead zone. The keys it held
// make a key script; the same race started again from the same seed and
// flown from that script gives the same report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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
constexpr int AHEAD = 4;          // path points
constexpr float TURN_DEAD_ZONE = 0.1f;
constexpr float WIDE_TURN = 0.5f;
constexpr float FLIGHT_HEIGHT = 150.0f;  // above the path, clear of its hills
constexpr float HEIGHT_CAP = 940.0f;     // under the ceiling
constexpr float PITCH_DEAD_ZONE = 0.05f;
constexpr float MAX_PITCH = 0.4f;

using KeyLine = std::vector<int>;

// The keys the routine holds for the player's rider now. Lap progress needs
// the last path point passed within reach, so it is aimed at before the
// points past the start line.
KeyLine Steer(const PlayerRider& p) {
  const ObjectFrame& f = p.riderModel.frame;
  const int last = static_cast<int>(pathPoints.size()) - 1;
  const int aim = p.pathPoint == last ? AHEAD % (last + 1) : std::min(p.pathPoint + AHEAD, last);
  const Vec3& target = pathPoints[size_t(aim)].position;
  const Vec3 d = target.Minus(f.position);
  const float flat = std::sqrt(d.x * d.x + d.z * d.z) + 1.0f;
  // The frame's right axis is the heading; above 0 the aim lies to the left.
  const float side = (f.right.x * d.z - f.right.z * d.x) / flat;
  KeyLine keys{std::fabs(side) > WIDE_TURN ? 'Z' : 'A'};
  if (side > TURN_DEAD_ZONE) keys.push_back(input::VK_LEFT);
  if (side < -TURN_DEAD_ZONE) keys.push_back(input::VK_RIGHT);
  // With the keys unswapped, UP raises the nose.
  const float climb = std::fmin(target.y + FLIGHT_HEIGHT, HEIGHT_CAP) - f.position.y;
  const float wanted = std::clamp(climb / flat, -MAX_PITCH, MAX_PITCH);
  if (f.right.y < wanted - PITCH_DEAD_ZONE) keys.push_back(input::VK_UP);
  if (f.right.y > wanted + PITCH_DEAD_ZONE) keys.push_back(input::VK_DOWN);
  return keys;
}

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
        line = Steer(*playerRiders[0]);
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

// The digit keys step the five translucent states, one step each time the key
// delay has run out: '1' the alpha operation, '2' the colour operation, '3'
// and '4' the source and destination blend, each 0 to 26, and '5' the alpha
// comparison, 1 to 8. Held through a whole cycle, every value a key reaches,
// in Direct3D's lists or not, draws its race frame without a GL error.
TEST_F(HeadlessRaceTest, TheDigitKeysWholeCyclesOfTheTranslucentStatesDrawWithoutAGlError) {
  ASSERT_TRUE(created);
  SeedRandom(SEED);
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
