#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "race/RaceHud.h"

namespace {

bool Shows(const std::vector<HudText>& texts, const std::string& start) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const HudText& t) { return t.text.rfind(start, 0) == 0; });
}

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
  s.lapClock = {0.0f, 1.0f, 2.0f, 0.35f};
  std::vector<HudText> texts = HudTexts(s);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "place :  5 / 17");
  EXPECT_EQ(texts[1].text, "lap :  1 / 3 ");
  s.lapCount = 0;
  EXPECT_EQ(HudTexts(s)[1].text, "lap :  1 / 1 ") << "a lap count of 0 races one lap";
  s.lapCount = 3;
  EXPECT_EQ(texts[2].text, "lap time           : 01:02:35 ") << "hundredths in floats";
  EXPECT_EQ(texts[3].text, "race time        : 00:00:00 ");
  EXPECT_FALSE(Shows(texts, "best lap time")) << "before the first lap";
  EXPECT_FALSE(Shows(texts, "Y o u   m a y"));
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

TEST(RaceHud, AfterTheFinishThePlaceBlinksAndOnlyANonQualifyingFinishIsToldToFlyAgain) {
  struct Case {
    bool championship, qualified;
    int32_t place;
    bool flyAgain;
  };
  for (const Case& c : {Case{true, false, 8, true}, Case{true, true, 12, false},
                        Case{true, true, 3, false}, Case{false, false, 9, false}}) {
    HudState s = Racing();
    s.lapsDone = s.totalLaps;
    s.finalPlace = c.place;
    s.championship = c.championship;
    s.qualified = c.qualified;
    s.blink = true;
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
  const Vec3 far = RadarPosition({38400.0f, 0, 38400.0f}, 300.0f, 300.0f);
  EXPECT_FLOAT_EQ(far.x, 780.0f);
  EXPECT_FLOAT_EQ(far.z, 740.0f);
}

}  // namespace
