#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "data/BroomInfo.h"
#include "data/SkillFactors.h"
#include "data/TableFile.h"
#include "data/TextFields.h"
#include "data/TrackInfo.h"
#include "platform/testing/TestFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Describe(const TrackInfo& t) {
  std::string s = std::string(t.trackName) + "|" + t.countryName + "|" +
                  std::to_string(t.trackLength) + "|" + std::to_string(t.openingYear);
  for (const auto* time : {&t.bestTime3, &t.bestTime4, &t.bestTime5})
    for (int32_t n : *time) s += "|" + std::to_string(n);
  return s + "|" + t.bestName3 + "|" + t.bestName4 + "|" + t.bestName5;
}

std::string Describe(const BroomInfo& b) {
  return std::string(b.broomName) + "|" + std::to_string(b.topSpeed) + "|" +
         std::to_string(b.acceleration) + "|" + std::to_string(b.braking) + "|" +
         std::to_string(b.controllability) + "|" + std::to_string(b.price);
}

class RecordsTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::testing::FreshTestFolder("records_");
    fs::create_directories(dir_ / "cfg");
  }
  // A stored name with its backslash, inside the test's folder.
  std::string Stored(const std::string& leaf) { return (dir_ / "cfg").string() + "\\" + leaf; }

  fs::path dir_;
};

TEST_F(RecordsTest, TrackInfoLoadsItsSixteenFields) {
  const TrackInfo defaults;
  EXPECT_EQ(Describe(defaults), "noname|nocountry|1|2|3|4|5|6|7|8|9|10|11|noname1|noname2|noname3");
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"every field", "Ring\tLand\t2500\t1999\t1\t2\t3\tAnn\t4\t5\t6\tBob\t7\t8\t9\tCy\t",
       "Ring|Land|2500|1999|1|2|3|4|5|6|7|8|9|Ann|Bob|Cy"},
      {"an empty holder keeps the default",
       "Ring\tLand\t2500\t1999\t1\t2\t3\tAnn\t4\t5\t6\t\t7\t8\t9\tCy\t",
       "Ring|Land|2500|1999|1|2|3|4|5|6|7|8|9|Ann|noname2|Cy"},
      {"a short file leaves nothing of the track before", "Short\t",
       "Short|nocountry|1|2|3|4|5|6|7|8|9|10|11|noname1|noname2|noname3"},
      {"text fields are cut to fit", std::string(60, 'x') + "\t" + std::string(49, 'y'),
       std::string(49, 'x') + "|" + std::string(49, 'y') +
           "|1|2|3|4|5|6|7|8|9|10|11|noname1|noname2|noname3"},
  };
  TrackInfo info;
  for (const Case& c : cases) {
    ASSERT_TRUE(TableFile().WriteText(Stored("track3.inf"), c.text));
    info.Load(Stored("track3.inf"));
    EXPECT_EQ(Describe(info), c.expected) << c.what;
  }
  info.Load(Stored("missing.inf"));
  EXPECT_EQ(Describe(info), Describe(defaults)) << "a missing file gives the defaults";
}

TEST_F(RecordsTest, TrackInfoRoundTripsInTheStoredLayout) {
  TrackInfo info;
  SetTextField(info.trackName, "Misty\tMoor");
  SetTextField(info.countryName, "Scotland");
  info.trackLength = 3125;
  info.openingYear = 1888;
  info.bestTime3[0] = 1;
  info.bestTime4[1] = 42;
  info.bestTime5[2] = 99;
  SetTextField(info.bestName3, "Ann");
  const std::string longName = "A very long holder name that does not fit in the field at all";
  const std::string cutName = longName.substr(0, 49);
  SetTextField(info.bestName4, longName);
  SetTextField(info.bestName5, "Cy\n");
  ASSERT_TRUE(info.Save(Stored("track1.inf")));
  std::string text;
  ASSERT_TRUE(TableFile().ReadText(Stored("track1.inf"), text));
  EXPECT_EQ(text, "Misty Moor\tScotland\t3125\t1888\t1\t4\t5\tAnn\t6\t42\t8\t" + cutName +
                      "\t9\t10\t99\tCy \t");
  TrackInfo back;
  back.Load(Stored("track1.inf"));
  EXPECT_EQ(Describe(back),
            "Misty Moor|Scotland|3125|1888|1|4|5|6|42|8|9|10|99|Ann|" + cutName + "|Cy ");
}

TEST_F(RecordsTest, BroomInfoLoadsSixFieldsAfterItsDefaults) {
  BroomInfo info;
  EXPECT_EQ(Describe(info), "noname|1|2|3|4|5");
  ASSERT_TRUE(TableFile().WriteText(Stored("broom2.inf"), "Swift\t300\t20\t15\t12\t4000"));
  info.Load(Stored("broom2.inf"));
  EXPECT_EQ(Describe(info), "Swift|300|20|15|12|4000");
  ASSERT_TRUE(TableFile().WriteText(Stored("broom3.inf"), "Gale\t\t30"));
  info.Load(Stored("broom3.inf"));
  EXPECT_EQ(Describe(info), "Gale|1|30|3|4|5") << "an empty or missing field keeps the default";

  SetTextField(info.broomName, std::string(60, 'b'));
  ASSERT_TRUE(info.Save(Stored("broom4.inf")));
  BroomInfo back;
  back.Load(Stored("broom4.inf"));
  EXPECT_EQ(Describe(back), std::string(51, 'b') + "|1|30|3|4|5");
}

TEST_F(RecordsTest, StoredTextsHoldEachFieldInItsPlace) {
  // Values that all differ, so that two fields swapped in both the writer and
  // the reader show, as they would with the files of an existing game.
  const std::string trackText =
      "Ring\tLand\t2500\t1999\t11\t12\t13\tAnn\t14\t15\t16\tBob\t17\t18\t19\tCy\t";
  TrackInfo track;
  SetTextField(track.trackName, "Ring");
  SetTextField(track.countryName, "Land");
  track.trackLength = 2500;
  track.openingYear = 1999;
  const int32_t times[3][3] = {{11, 12, 13}, {14, 15, 16}, {17, 18, 19}};
  std::copy(times[0], times[0] + 3, track.bestTime3);
  std::copy(times[1], times[1] + 3, track.bestTime4);
  std::copy(times[2], times[2] + 3, track.bestTime5);
  SetTextField(track.bestName3, "Ann");
  SetTextField(track.bestName4, "Bob");
  SetTextField(track.bestName5, "Cy");

  const std::string broomText = "Swift\t300\t20\t15\t12\t4000\t";
  BroomInfo broom;
  SetTextField(broom.broomName, "Swift");
  broom.topSpeed = 300;
  broom.acceleration = 20;
  broom.braking = 15;
  broom.controllability = 12;
  broom.price = 4000;

  std::string text;
  ASSERT_TRUE(track.Save(Stored("track1.inf")));
  ASSERT_TRUE(TableFile().ReadText(Stored("track1.inf"), text));
  EXPECT_EQ(text, trackText) << "track information written";
  ASSERT_TRUE(broom.Save(Stored("broom1.inf")));
  ASSERT_TRUE(TableFile().ReadText(Stored("broom1.inf"), text));
  EXPECT_EQ(text, broomText) << "broom information written";

  ASSERT_TRUE(TableFile().WriteText(Stored("track2.inf"), trackText));
  TrackInfo trackBack;
  trackBack.Load(Stored("track2.inf"));
  EXPECT_EQ(Describe(trackBack), Describe(track)) << "track information read";
  ASSERT_TRUE(TableFile().WriteText(Stored("broom2.inf"), broomText));
  BroomInfo broomBack;
  broomBack.Load(Stored("broom2.inf"));
  EXPECT_EQ(Describe(broomBack), Describe(broom)) << "broom information read";
}

TEST(SkillFactors, FollowTheSkillLevel) {
  struct Case {
    int level;
    float rivalSpeed, redRing, stunTime;
  };
  SkillFactors factors;
  EXPECT_EQ(factors.rivalSpeedFactor, 1.0f);
  EXPECT_EQ(factors.redRingFactor, 1.0f);
  EXPECT_EQ(factors.stunTimeFactor, 1.0f);
  for (const Case& c :
       {Case{0, 1.2f, 1.0f, 1.0f}, Case{1, 1.4f, 0.75f, 0.75f}, Case{3, 1.4f, 0.75f, 0.75f},
        Case{2, 1.6f, 0.5f, 0.5f}, Case{-1, 1.6f, 0.5f, 0.5f}}) {
    factors.SetLevel(c.level);
    EXPECT_EQ(factors.rivalSpeedFactor, c.rivalSpeed) << "level " << c.level;
    EXPECT_EQ(factors.redRingFactor, c.redRing) << "level " << c.level;
    EXPECT_EQ(factors.stunTimeFactor, c.stunTime) << "level " << c.level;
  }
}

}  // namespace
