// A race frame of the sample world after the countdown, read back from the
// game's own device: a picture that a blank or broken frame cannot pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/Random.h"
#include "hub/testing/InProcessGame.h"
#include "menus/TrackChoice.h"
#include "platform/Clock.h"
#include "platform/emu/Input.h"
#include "platform/emu/gfx/System.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "shell/ShellTimer.h"
#include "shell/testing/SampleWorld.h"

namespace {

namespace fs = std::filesystem;
namespace input = platform::input;

constexpr double FRAME_TIME = 0.0625;
// Start's device reset seeds the generator with the calendar's seconds, and
// the rivals fly by it: at some seconds one of them comes between the camera
// and the rider. A scripted calendar gives every run the same race.
constexpr int64_t CALENDAR_SECONDS = 946684800;  // 2000-01-01
constexpr int COUNTDOWN_FRAMES = 104;            // 6.5 s: the countdown is over
constexpr int SECOND = 16;                       // frames

struct Rect {
  uint32_t left, top, right, bottom;  // right and bottom outside
};

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;

  const uint8_t* At(uint32_t x, uint32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
  template <typename Test>
  size_t Count(const Rect& r, Test test) const {
    size_t n = 0;
    for (uint32_t y = r.top; y < r.bottom; ++y)
      for (uint32_t x = r.left; x < r.right; ++x) n += test(At(x, y)) ? 1 : 0;
    return n;
  }
  // How many different colours (to 4 bits a channel) the rectangle shows.
  size_t Colours(const Rect& r) const {
    std::set<int> seen;
    for (uint32_t y = r.top; y < r.bottom; ++y)
      for (uint32_t x = r.left; x < r.right; ++x) {
        const uint8_t* p = At(x, y);
        seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | p[2] >> 4);
      }
    return seen.size();
  }
  double Brightness(const Rect& r) const {
    double sum = 0;
    Count(r, [&](const uint8_t* p) {
      sum += p[0] + p[1] + p[2];
      return true;
    });
    return sum / 3.0 / double((r.right - r.left) * (r.bottom - r.top));
  }
};

bool Red(const uint8_t* p) {
  return p[0] > 180 && p[1] < 70 && p[2] < 70;
}

class RaceScreenshotTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    platform::clock::SetScriptedTime(500.0);
    platform::clock::SetScriptedCalendar(CALENDAR_SECONDS);
    ShellTimer(TIMER_STOP);
    if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    workingFolder.Enter(world = shell_testing::SampleWorldFolder("race_screenshot"));
    created = gameApp.Create() == platform::S_OK;
    ShellTimer(TIMER_START);
  }

  void TearDown() override {
    if (workingFolder.Left().empty()) return;
    shell_testing::EndInProcessGame(created);
    platform::clock::ClearScripted();
  }

  // A single race on the first track, as the track choice starts it (its
  // device reset seeds the generator again, from the calendar).
  static void StartRace() {
    SeedRandom(7);
    gameMode = MODE_SINGLE_RACE;
    currentTrack = 1;
    ShowTrackChoice();
    OnStartRace(nullptr);
  }

  void Fly(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      input::scripted::ReleaseKeys();
      input::scripted::HoldKey('A', true);
      platform::clock::AdvanceScriptedTime(FRAME_TIME);
      gameApp.DrawFrame();
    }
    input::scripted::ReleaseKeys();
  }

  // The frame as it stands drawn again, read back before it is presented,
  // and saved beside the test's world to be looked at.
  Picture Capture(const std::string& name) {
    Picture picture;
    gameApp.OnDraw();
    gameApp.device->ReadBackBuffer(&picture.rgb, &picture.width, &picture.height);
    gameApp.device->SaveScreenshot((world / name).string());
    gameApp.device->Present();
    return picture;
  }

  bool created = false;
};

// Pixels that differ between two pictures of one size, and where they lie.
struct Difference {
  size_t count = 0;
  double x = 0, y = 0;  // their centre

  Difference(const Picture& a, const Picture& b, const Rect& r) {
    for (uint32_t py = r.top; py < r.bottom; ++py)
      for (uint32_t px = r.left; px < r.right; ++px) {
        const uint8_t *p = a.At(px, py), *q = b.At(px, py);
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 24) continue;
        ++count;
        x += px;
        y += py;
      }
    if (count) x /= double(count), y /= double(count);
  }
};

size_t Area(const Rect& r) {
  return size_t(r.right - r.left) * (r.bottom - r.top);
}

// On the 800 x 600 back buffer (the HUD's places are given on a virtual
// 1000 x 750 screen).
constexpr Rect WHOLE{0, 0, 800, 600};
constexpr Rect SKY{220, 40, 780, 130};
constexpr Rect GROUND{200, 380, 600, 480};
constexpr Rect RADAR{632, 440, 776, 584};      // the map round (880, 640), 100 each way
constexpr Rect MAGIC_BAR{52, 10, 168, 22};     // from 60 to 60 + 2 x 100 / 1.3 at full power
constexpr Rect RIDER_TOP{350, 100, 450, 240};  // his head and hands from the chase camera
constexpr Rect CLOCK_TEXTS{8, 528, 215, 585};  // race time, lap time and place, from 15 across

// The rider's face and hands, lit or in shade.
bool Skin(const uint8_t* p) {
  return p[0] > 150 && p[0] > p[1] + 20 && p[1] > p[2] + 10 && p[2] > 70;
}

bool Green(const uint8_t* p) {
  return p[1] > p[0] + 40 && p[1] > p[2] + 40;
}

TEST_F(RaceScreenshotTest, AfterTheCountdownTheFrameShowsTheSceneTheRiderAndTheHud) {
  ASSERT_TRUE(created);
  StartRace();
  Fly(COUNTDOWN_FRAMES);
  ASSERT_EQ(gameState, STATE_RACE);
  ASSERT_FALSE(playerRiders.empty());
  ASSERT_FALSE(raceTimers[RACE_TIMER_START].remaining > 0.0f) << "the countdown is over";
  const Picture frame = Capture("race.png");
  ASSERT_EQ(frame.width, 800u);
  ASSERT_EQ(frame.height, 600u);

  for (const Rect& scene : {SKY, GROUND}) {
    EXPECT_GT(frame.Brightness(scene), 40.0) << "black at " << scene.left << ", " << scene.top;
    EXPECT_GT(frame.Colours(scene), 12u) << "flat at " << scene.left << ", " << scene.top;
  }

  // The rider: what leaves the picture when his models are not drawn.
  PlayerRider& player = *playerRiders[0];
  player.riderModel.visible = player.broomModel.visible = 0;
  const Picture noRider = Capture("no-rider.png");
  player.riderModel.visible = player.broomModel.visible = 1;
  const Difference rider(frame, noRider, WHOLE);
  EXPECT_GT(rider.count, 1500u) << "the rider is drawn";
  EXPECT_NEAR(rider.x, 400.0, 60.0) << "the rider is near the centre";
  EXPECT_NEAR(rider.y, 260.0, 80.0) << "the rider is near the centre";

  // The HUD: what leaves the picture when it is not drawn.
  ScreenSpriteList images;
  std::swap(images, hudImages);
  const Picture noHud = Capture("no-hud.png");
  std::swap(images, hudImages);
  EXPECT_GT(Difference(frame, noHud, RADAR).count, Area(RADAR) / 2) << "the radar is drawn";
  EXPECT_GT(frame.Count(MAGIC_BAR, Green), Area(MAGIC_BAR) * 3 / 4) << "the full magic bar";
  EXPECT_GT(frame.Count(CLOCK_TEXTS, Red), 300u) << "the red texts";
  EXPECT_LT(noHud.Count(CLOCK_TEXTS, Red), 10u) << "the red is the texts'";

  // The chase camera sees the rider's back: his face shows when the camera
  // stands as far ahead of him, looking back.
  const ObjectFrame chase = camera;
  const Vec3& at = player.riderModel.frame.position;
  ObjectFrame ahead;  // turned from rest, so that it stays upright
  ahead.position = at.Plus(at.Minus(chase.position));
  ahead.TurnTowards(ahead.forward, at);
  camera = ahead;
  const Picture front = Capture("ahead.png");
  camera = chase;
  const size_t backSkin = frame.Count(RIDER_TOP, Skin), faceSkin = front.Count(RIDER_TOP, Skin);
  EXPECT_GT(faceSkin, 150u) << "the face is drawn";
  EXPECT_GT(faceSkin, 2 * backSkin)
      << backSkin << " skin pixels from behind, " << faceSkin << " from ahead";

  Fly(SECOND);
  const Picture later = Capture("race-later.png");
  EXPECT_GT(Difference(frame, later, WHOLE).count, Area(WHOLE) / 10) << "a second later";
}

// The digit keys of a race step the five translucent states through their
// cycles, into values outside Direct3D's lists too. '1' steps the alpha operation, '2' the colour
// operation, '3' and '4' the source and destination blend, each 0 to 26, and '5' the alpha
// comparison, 1 to 8, one step each time the key delay has run out. Held through a whole cycle,
// every value a key reaches, listed or not, draws its race frame without a GL error.
TEST_F(RaceScreenshotTest, TheDigitKeysWholeCyclesOfTheTranslucentStatesDrawWithoutAGlError) {
  ASSERT_TRUE(created);
  StartRace();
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
    input::scripted::HoldKey(c.key, true);
    for (int frames = 0; frames < 4 * c.length; ++frames) {
      const uint32_t error = frame();
      reached.insert(*c.value);
      EXPECT_EQ(error, 0u) << "value " << *c.value;
      if (reached.size() == size_t(c.length) && *c.value == start) break;
    }
    input::scripted::HoldKey(c.key, false);
    EXPECT_EQ(reached.size(), size_t(c.length)) << "values the key stepped through";
    EXPECT_EQ(*c.value, start) << "the cycle comes round";
  }
}

}  // namespace
