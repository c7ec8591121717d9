#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/TrackInfo.h"
#include "race/RaceFinish.h"
#include "race/Riders.h"
#include "shell/Random.h"

namespace {

TEST(RaceFinish, ARecordFallsOnlyToAStrictlyShorterAverageLap) {
  struct Case {
    const char* what;
    int32_t stored[3];
    RaceClock race;  // three laps
    bool beaten;
  };
  // 1:02.35 a lap over three laps is 3:07.05 of race.
  const Case cases[] = {
      {"1:02.35 against 1:02.40", {1, 2, 40}, {0, 3, 7, 0.05f}, true},
      {"1:02.35 against 1:02.35", {1, 2, 35}, {0, 3, 7, 0.05f}, false},
      {"1:02.36 against 1:02.35", {1, 2, 35}, {0, 3, 7, 0.08f}, false},
  };
  for (const Case& c : cases) {
    TrackInfo info;
    std::memcpy(info.bestTime4, c.stored, sizeof c.stored);
    const float average = RaceHundredths(c.race) / 3.0f;
    EXPECT_EQ(BeatRecord(info, 1, average, "Ann"), c.beaten) << c.what;
    if (c.beaten) {
      EXPECT_EQ(info.bestTime4[0], 1) << c.what;
      EXPECT_EQ(info.bestTime4[1], 2) << c.what;
      EXPECT_EQ(info.bestTime4[2], 35) << c.what;
      EXPECT_STREQ(info.bestName4, "Ann");
      EXPECT_EQ(info.bestTime3[0], TrackInfo().bestTime3[0]) << "only the expert record";
    }
  }
}

TEST(RaceFinish, TheHolderKeepsFortyNineCharactersOfALongName) {
  TrackInfo info;
  const std::string name(199, 'x');
  ASSERT_TRUE(BeatRecord(info, 0, 100.0f, name.c_str()));
  EXPECT_EQ(std::string(info.bestName3), std::string(49, 'x'));
}

TEST(RaceFinish, AnHourCountsAndThePrizeFallsWithThePlace) {
  EXPECT_FLOAT_EQ(RaceHundredths({1.0f, 2.0f, 0.0f, 0.0f}), 372000.0f);
  EXPECT_FLOAT_EQ(RaceHundredths({0, 0, 0, 0.35f}), 35.0f) << "in 32-bit floats";
  const int32_t prizes[] = {2500, 2000, 1500, 1000, 500, 0, 0};
  for (int place = 1; place <= 7; ++place)
    EXPECT_EQ(PlacePrize(place), prizes[place - 1]) << "place " << place;
  EXPECT_EQ(PlacePrize(17), 0);
}

TEST(RaceFinish, TheReportHoldsThePlacesLapsClocksAndTheGeneratorState) {
  PlayerRider player;
  player.place = 2;
  player.lapsDone = 3;
  player.totalLaps = 3;
  RivalRider first, second;
  first.lapsDone = 3;
  first.place = 0;
  second.lapsDone = 2;
  second.place = 16;
  const std::vector<RivalRider*> keptRivals = rivalRiders;
  const RaceClock keptRace = raceClock, keptLap = lapClock, keptBest = bestLap;
  rivalRiders = {&first, &second};
  raceClock = {0, 3, 7, 0.5f};
  lapClock = {0, 1, 2, 0.25f};
  bestLap = {0, 1, 0, 0.0625f};
  SeedRandom(123456789u);
  EXPECT_EQ(RaceReport(player),
            "place 3\nlaps 3 of 3\nrace clock 18750\nlap clock 6225\nbest lap 6006\n"
            "rival 1 laps 3 place 1\nrival 2 laps 2 place 17\nrandom 123456789\n");
  rivalRiders = keptRivals;
  raceClock = keptRace;
  lapClock = keptLap;
  bestLap = keptBest;
}

}  // namespace
