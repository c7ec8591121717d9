/*
 * Checks the race HUD in two ways: by the texts HudTexts makes from a HudState and the places
 * RadarPosition gives, without a device, and by the pixels they cover on a real back buffer. The
 * state tests start from Racing() and change what they need; some read the texts by index, so
 * their order counts. The drawing test builds fonts and sprites on a device and draws one text at
 * a time to measure its ink. HUD places are in virtual units and ink is in pixels, so places are
 * scaled before the two are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/GameSettings.h"
#include "hub/testing/GameDevice.h"
#include "platform/testing/ImpactWidths.h"
#include "race/RaceHud.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/tests/TrackFolder.h"
#include "scene/ScreenSprite.h"
#include "shell/TextureFont.h"
#include "shell/TextureNameList.h"

namespace {

// Searching backwards from position 0 can match only at the very start, so this is a starts-with
// test: "lap :" does not find "lap time".
bool Shows(const std::vector<HudText>& texts, const std::string& start) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const HudText& t) { return t.text.rfind(start, 0) == 0; });
}

// A race in its first lap. The place counts from 0, so 4 is shown as 5, whereas finalPlace is
// shown as it stands.
HudState Racing() {
  HudState s;
  s.lapsDone = 0;
  s.totalLaps = 3;
  s.lapCount = 3;
  s.place = 4;
  return s;
}

TEST(RaceHud, DuringTheRaceThePlaceLapAndTimesShowWithTheHintsOnceDue) {
  HudState s = Racing();
  // Hours, minutes, seconds and a fraction of a second. As a float 0.35 lies just below 0.35, so
  // multiplying by 100 in double and cutting would print 34 instead of 35.
  s.lapClock = {0.0f, 1.0f, 2.0f, 0.35f};
  std::vector<HudText> texts = HudTexts(s);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "place :  5 / 17");
  EXPECT_EQ(texts[1].text, "lap :  1 / 3 ");
  EXPECT_EQ(texts[2].text, "lap time           : 01:02:35 ") << "hundredths in floats";
  EXPECT_EQ(texts[3].text, "race time        : 00:00:00 ");
  EXPECT_FALSE(Shows(texts, "best lap time")) << "before the first lap";
  EXPECT_FALSE(Shows(texts, "Y o u   m a y"));
  // One lap done is enough for the best lap line to appear.
  s.lapsDone = 1;
  s.speedHint = s.fireHint = true;
  s.wrongWay = s.blink = true;
  texts = HudTexts(s);
  EXPECT_TRUE(Shows(texts, "best lap time : "));
  EXPECT_TRUE(Shows(texts, "WRONG WAY"));
  EXPECT_TRUE(Shows(texts, "Y o u   m a y   p r e s s   ' Z '  k e y"));
  EXPECT_TRUE(Shows(texts, "Y o u   m a y   p r e s s   S p a c e   b a r"));
  for (const HudText& t : texts) {
    if (t.text.rfind("Y o u", 0) == 0) {
      EXPECT_FLOAT_EQ(t.scale, 0.8f);
    }
  }
}

TEST(RaceHud, TheLapLineCountsTheLapsTheRaceFlies) {
  // A lap count of 0, from a damaged settings file, races one lap.
  for (const int32_t setting : {0, 1, 5}) {
    gameSettings.lapCount = setting;
    PlayerRider player;
    // Both the rider and the HUD take their count from RaceLapCount, so a setting of 0 reads "1 /
    // 1" and the race can still end.
    player.totalLaps = RaceLapCount();
    const HudState state = HudStateNow(player);
    EXPECT_EQ(state.lapCount, RaceLapCount()) << "setting " << setting;
    EXPECT_TRUE(Shows(HudTexts(state), "lap :  1 / " + std::to_string(RaceLapCount()) + " "))
        << "setting " << setting;
  }
  // The settings are global, so the defaults are put back for the tests that follow.
  gameSettings = GameSettings();
}

TEST(RaceHud, AfterTheFinishThePlaceBlinksAndOnlyANonQualifyingFinishIsToldToFlyAgain) {
  struct Case {
    bool championship, qualified;
    int32_t place;
    bool flyAgain;
  };
  // The two flags decide, not the place: twelfth but qualified is not told to fly again, and
  // neither is ninth in a single race. Only a championship race without qualifying is.
  for (const Case& c : {Case{true, false, 8, true}, Case{true, true, 12, false},
                        Case{true, true, 3, false}, Case{false, false, 9, false}}) {
    HudState s = Racing();
    s.lapsDone = s.totalLaps;
    s.finalPlace = c.place;
    s.championship = c.championship;
    s.qualified = c.qualified;
    s.blink = true;
    // Set although the race is over, to show that the finish hides the warning and the hints even
    // while their flags are on.
    s.wrongWay = s.speedHint = true;
    const std::vector<HudText> texts = HudTexts(s);
    EXPECT_EQ(texts[0].text, " " + std::to_string(c.place) + "   P L A C E ");
    EXPECT_EQ(Shows(texts, "Y o u   h a v e   t o   f l y"), c.flyAgain) << "place " << c.place;
    EXPECT_TRUE(Shows(texts, "p r e s s   E S C   t o   c o n t i n u e"));
    EXPECT_FALSE(Shows(texts, "place :")) << "the place and lap texts go at the finish";
    EXPECT_FALSE(Shows(texts, "WRONG WAY"));
    EXPECT_FALSE(Shows(texts, "Y o u   m a y"));
  }
}

TEST(RaceHud, TheRadarRunsRightToLeftAlongXAndDownAlongZ) {
  const Vec3 origin = RadarPosition({0, 0, 0}, 300.0f, 300.0f);
  EXPECT_FLOAT_EQ(origin.x, 980.0f);
  EXPECT_FLOAT_EQ(origin.z, 540.0f);
  // 38400 world units become 200 on the radar, 192 to one: x falls from 980 to 780 while z grows
  // from 540 to 740. The middle of the map is therefore (880, 640).
  const Vec3 far = RadarPosition({38400.0f, 0, 38400.0f}, 300.0f, 300.0f);
  EXPECT_FLOAT_EQ(far.x, 780.0f);
  EXPECT_FLOAT_EQ(far.z, 740.0f);
}

// The HUD as it is drawn on an 800 x 600 back buffer: its texts in the
// game's fonts and its panels and radar where the device reset puts them.
class RaceHudDrawTest : public TrackFolderTest {
 protected:
  // The virtual screen is 1000 x 750: 800 / 1000 and 600 / 750 both give 0.8, so one factor serves
  // both axes.
  static constexpr float SCALE = 0.8f;  // back-buffer pixels per virtual unit

  void SetUp() override {
    TrackFolderTest::SetUp();
    if (!gameDevice.Create(800, 600)) GTEST_SKIP() << "no display (run under xvfb-run)";
    for (TextureFont* font : fontList) {
      font->CreateGlyphs(gameApp.device.get());
      font->CreateBuffers();
    }
    screenScaleX = screenScaleY = SCALE;
    CreateHudSprites(gameApp.device.get());
  }
  // Also runs after a skipped SetUp, hence the check for a device. Sprites, fonts and textures
  // were made on the device and are let go before it is destroyed.
  void TearDown() override {
    hudImages.clear();
    rivalRadarDots.clear();
    hudDecorations.clear();
    if (gameApp.device) {
      for (TextureFont* font : fontList) {
        font->ReleaseBuffers();
        font->ReleaseGlyphs();
      }
      ReleaseTextureLists();
    }
    gameDevice.Destroy();
    screenScaleX = screenScaleY = 1.0f;
    TrackFolderTest::TearDown();
  }

  // The text alone, in white on black where the HUD draws it, and its ink.
  GameDevice::InkBox InkOf(const HudText& t) {
    // Clearing for each text leaves only its own ink to measure.
    gameApp.device->Clear(platform::gfx::CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    gameApp.device->BeginScene();
    fontList[size_t(t.font)]->DrawAligned(t.x * SCALE, t.y * SCALE, t.scale, t.scale, 0xFFFFFFFF,
                                          t.text.c_str(), t.alignment, 0);
    gameApp.device->EndScene();
    // A fatal assertion cannot be used in a function that returns a value, so a failed capture is
    // only recorded.
    EXPECT_TRUE(gameDevice.Capture());
    return gameDevice.Ink();
  }
  // A sprite's position is its centre, with z running down the screen. Centred at x 880 with a
  // half width of 100, it spans pixels 624 to 784.
  static GameDevice::InkBox BoxOf(const ScreenSprite& s) {
    return {int32_t(std::lround((s.position.x - s.halfWidth) * SCALE)),
            int32_t(std::lround((s.position.z - s.halfHeight) * SCALE)),
            int32_t(std::lround((s.position.x + s.halfWidth) * SCALE)),
            int32_t(std::lround((s.position.z + s.halfHeight) * SCALE))};
  }
  // Ink that just touches the panel's edge still counts as inside.
  static bool Inside(const GameDevice::InkBox& ink, const GameDevice::InkBox& panel) {
    return ink.left >= panel.left && ink.right <= panel.right && ink.top >= panel.top &&
           ink.bottom <= panel.bottom;
  }

  GameDevice gameDevice;
};

TEST_F(RaceHudDrawTest, TheTextsKeepApartAndTheTimesStayInsideTheirPanels) {
  // At their widest: the last place, the ninth of nine laps, clocks of two
  // digits each, every hint and the wrong-way warning; then a finish that
  // did not qualify.
  HudState racing = Racing();
  // Counted from 0, so this shows as 17; likewise 8 laps done show as lap 9.
  racing.place = 16;
  racing.lapsDone = 8;
  racing.totalLaps = racing.lapCount = 9;
  racing.lapClock = racing.raceClock = racing.bestLap = {0.0f, 48.0f, 58.0f, 0.88f};
  racing.wrongWay = racing.blink = racing.speedHint = racing.fireHint = true;
  // The copy keeps the warning and hint flags, so the finish is laid out with everything switched
  // on.
  HudState finished = racing;
  finished.lapsDone = finished.totalLaps;
  finished.finalPlace = 17;
  finished.championship = true;
  ASSERT_GE(hudDecorations.size(), 2u);
  ASSERT_FALSE(hudImages.empty());
  // The indexes rely on the order in which CreateHudSprites fills the lists: the times panel, then
  // the lap panel, and the radar as the first image.
  const GameDevice::InkBox timesPanel = BoxOf(*hudDecorations[0]);
  const GameDevice::InkBox lapPanel = BoxOf(*hudDecorations[1]);
  const GameDevice::InkBox radar = BoxOf(*hudImages[0]);
  for (const HudState& state : {racing, finished}) {
    const std::vector<HudText> texts = HudTexts(state);
    std::vector<GameDevice::InkBox> inks;
    for (const HudText& t : texts) inks.push_back(InkOf(t));
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string& text = texts[i].text;
      // Starting at i + 1 compares each pair once and no text with itself.
      for (size_t j = i + 1; j < texts.size(); ++j) {
        EXPECT_FALSE(inks[i].Overlaps(inks[j]))
            << "\"" << text << "\" runs into \"" << texts[j].text << "\"";
      }
      // The texts aligned left are the ones that belong to a panel: the lap line has its own, the
      // rest share the times panel.
      if (texts[i].alignment == TEXT_ALIGN_LEFT) {
        const bool lap = text.rfind("lap :", 0) == 0;
        EXPECT_TRUE(Inside(inks[i], lap ? lapPanel : timesPanel))
            << "\"" << text << "\" leaves its panel";
      }
      // The layout lets the longest hint run some 40 units into the radar's
      // box in Impact itself; a face of about Impact's width runs no further.
      if (text.rfind("Y o u   m a y", 0) == 0 && inks[i].Overlaps(radar)) {
        // The scale divides the width: at 0.8 a hint is 1.25 times as wide as at 1.
        const double width = platform::testing::ImpactWidth(text, 16.0) / texts[i].scale;
        // The hint is centred on x, so half its width lies to the right; a twentieth of the width
        // is allowed on top. For a width of 400 that is 200 + 20 pixels.
        EXPECT_LE(inks[i].right, texts[i].x * SCALE + width / 2 + width / 20)
            << "\"" << text << "\" runs further into the radar than Impact would";
      }
    }
  }
}

}  // namespace
