/*
 * Checks what the end of a race settles: the track record, the prize, the championship stage with
 * its total time, and the text report. The first tests call single functions with plain values.
 * FinishTest runs FinishRace as a whole on one profile and reads the saved files back. Race state
 * is global and loading replaces the profiles in memory, so the tests set what they need before
 * each finish and check unsaved values before reloading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Random.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "data/TextFields.h"
#include "data/TrackInfo.h"
#include "hub/testing/Globals.h"
#include "menus/widgets/MenuScreen.h"
#include "race/RaceFinish.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/tests/TrackFolder.h"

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
    // Each case needs a new one, since BeatRecord writes the time and name into it when the record
    // falls.
    TrackInfo info;
    std::memcpy(info.bestTime4, c.stored, sizeof c.stored);
    // 3:07.05 is 18705 hundredths, so the average is 6235, or 1:02.35, while 3:07.08 gives 6236.
    // The stored record is minutes, seconds and hundredths, and an equal 6235 leaves it standing.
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
  // An average of 100 hundredths, one second, beats the default record. Reading the name back
  // stops at its terminator, so a length of 49 shows that it was both cut and closed.
  ASSERT_TRUE(BeatRecord(info, 0, 100.0f, name.c_str()));
  EXPECT_EQ(std::string(info.bestName3), std::string(49, 'x'));
}

TEST(RaceFinish, AnHourCountsAndThePrizeFallsWithThePlace) {
  EXPECT_FLOAT_EQ(RaceHundredths({1.0f, 2.0f, 0.0f, 0.0f}), 372000.0f);
  EXPECT_FLOAT_EQ(RaceHundredths({0, 0, 0, 0.35f}), 35.0f) << "in 32-bit floats";
  // Each place pays 500 less than the one before, down to nothing from place 6 on.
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
  std::vector<std::unique_ptr<RivalRider>> keptRivals;
  // Riders already in the global list are set aside and moved back at the end, so the report lists
  // just the two added here.
  keptRivals.swap(rivalRiders);
  RivalRider& first = *rivalRiders.emplace_back(std::make_unique<RivalRider>());
  RivalRider& second = *rivalRiders.emplace_back(std::make_unique<RivalRider>());
  first.lapsDone = 3;
  first.place = 0;
  second.lapsDone = 2;
  second.place = 16;
  const RaceClock keptRace = raceClock, keptLap = lapClock, keptBest = bestLap;
  // Places are held from 0 and reported from 1, clocks as whole hundredths: the best lap of
  // 60.0625 s is 6006.25 hundredths and appears as 6006.
  raceClock = {0, 3, 7, 0.5f};
  lapClock = {0, 1, 2, 0.25f};
  bestLap = {0, 1, 0, 0.0625f};
  SeedRandom(123456789u);
  EXPECT_EQ(RaceReport(player),
            "place 3\nlaps 3 of 3\nrace clock 18750\nlap clock 6225\nbest lap 6006\n"
            "rival 1 laps 3 place 1\nrival 2 laps 2 place 17\nrandom 123456789\n");
  rivalRiders = std::move(keptRivals);
  raceClock = keptRace;
  lapClock = keptLap;
  bestLap = keptBest;
}

// The finish over a small fixture: one saved profile in a folder of its
// own, the record of the race's track loaded, the race's clock.
class FinishTest : public TrackFolderTest {
 protected:
  // The reset has to come before the settings and the profile, which it would otherwise undo. The
  // save at the end gives tests that reload a file that matches memory.
  void SetUp() override {
    TrackFolderTest::SetUp();
    shell_testing::ResetGlobals();
    gameSettings.soundOn = 0;
    PlayerProfile& profile = playerProfiles.emplace_back();
    SetTextField(profile.playerName, "Ann");
    profile.balance = 100;
    profile.championshipTime = 5000.0f;
    SavePlayerProfiles();
    gameMode = MODE_CHAMPIONSHIP;
  }
  void TearDown() override { shell_testing::ResetGlobals(); }

  // The finish of the player at `place` (from 1) after a race of `clock`.
  static void Finish(int32_t place, const RaceClock& clock) {
    PlayerRider player;
    // The rider holds its place from 0. Below, finalPlace is emptied before the finish so that the
    // result of an earlier case cannot pass for this one's.
    player.place = place - 1;
    player.lapsDone = player.totalLaps = gameSettings.lapCount;
    raceClock = clock;
    finalPlace = NO_INDEX;
    FinishRace(player);
  }
  // The profile as "players.dat" holds it now.
  static PlayerProfile Saved() {
    // Loading replaces playerProfiles, so a change in memory that was not saved is lost here.
    LoadPlayerProfiles();
    return playerProfiles.empty() ? PlayerProfile() : playerProfiles[0];
  }
};

// A stage counts in championship mode when the place is at most 5 or two attempts have already
// failed. Then the stage and track move on, the total becomes 5000 + 18750 = 23750 and the
// failures return to 0; otherwise a championship finish adds a failure. Single races pay by place
// without qualifying, and training pays nothing even for place 1.
TEST_F(FinishTest, TheChampionshipQualifiesInTheFirstFiveOrAtTheThirdAttempt) {
  struct Case {
    const char* what;
    int32_t mode, place, failedBefore;
    int32_t stagesDone, trackAfter, failedAfter, paid;
    bool qualified;
  };
  // Every case flies stage 5 after four stages done.
  const Case cases[] = {
      {"championship, place 3", MODE_CHAMPIONSHIP, 3, 0, 5, 6, 0, 1500, true},
      {"championship, place 5", MODE_CHAMPIONSHIP, 5, 0, 5, 6, 0, 500, true},
      {"place 8, first attempt", MODE_CHAMPIONSHIP, 8, 0, 4, 5, 1, 0, false},
      {"place 9, second attempt", MODE_CHAMPIONSHIP, 9, 1, 4, 5, 2, 0, false},
      {"place 12, third attempt", MODE_CHAMPIONSHIP, 12, 2, 5, 6, 0, 0, true},
      {"place 6, third attempt", MODE_CHAMPIONSHIP, 6, 2, 5, 6, 0, 0, true},
      {"single race, place 1", MODE_SINGLE_RACE, 1, 0, 4, 5, 0, 2500, false},
      {"single race, place 17", MODE_SINGLE_RACE, 17, 0, 4, 5, 0, 0, false},
      {"training, place 1", MODE_TRAINING, 1, 0, 4, 5, 0, 0, false},
  };
  const RaceClock race = {0, 3, 7, 0.5f};
  for (const Case& c : cases) {
    playerProfiles[0].stagesDone = 4;
    playerProfiles[0].balance = 100;
    playerProfiles[0].championshipTime = 5000.0f;
    SavePlayerProfiles();
    gameMode = c.mode;
    currentTrack = 5;
    playerProfiles[0].failedAttempts = c.failedBefore;
    Finish(c.place, race);
    EXPECT_EQ(finalPlace, c.place) << c.what;
    EXPECT_EQ(finishQualified, c.qualified ? 1 : 0) << c.what;
    EXPECT_EQ(currentTrack, c.trackAfter) << c.what;
    // Checked before Saved(), which reloads the profiles and would replace this one.
    EXPECT_EQ(playerProfiles[0].failedAttempts, c.failedAfter) << c.what;
    const PlayerProfile saved = Saved();
    EXPECT_EQ(saved.stagesDone, c.stagesDone) << c.what;
    EXPECT_EQ(saved.balance, 100 + c.paid) << c.what << ": paid and saved";
    EXPECT_FLOAT_EQ(saved.championshipTime, c.qualified ? 5000.0f + 18750.0f : 5000.0f) << c.what;
  }
}

TEST_F(FinishTest, TheRecordIsWrittenToTheRacesTrackOnlyWhenStrictlyBeaten) {
  struct Case {
    const char* what;
    int32_t lapCount, skill;
    RaceClock race;
    int32_t stored[3];
    bool beaten;
    int32_t written[3];
  };
  // 1:02:00 is 3720 seconds, so over three laps the average is 1240 seconds, or 20:40. A lap count
  // of 0 divides by one, which leaves 1:02.35 whole.
  const Case cases[] = {
      {"1:02.35 a lap against 1:02.40", 3, 0, {0, 3, 7, 0.05f}, {1, 2, 40}, true, {1, 2, 35}},
      {"1:02.35 a lap against 1:02.35", 3, 0, {0, 3, 7, 0.05f}, {1, 2, 35}, false, {}},
      {"expert, 1:02.35 against 1:02.40", 3, 1, {0, 3, 7, 0.05f}, {1, 2, 40}, true, {1, 2, 35}},
      {"an hour and two minutes over 3 laps", 3, 2, {1, 2, 0, 0}, {30, 0, 0}, true, {20, 40, 0}},
      {"a lap count of 0 races one lap", 0, 0, {0, 1, 2, 0.35f}, {1, 2, 40}, true, {1, 2, 35}},
  };
  for (const Case& c : cases) {
    // With the file of the case before gone, its presence afterwards shows that this case wrote
    // it.
    std::filesystem::remove(world / "cfg" / "track12.inf");
    gameSettings.lapCount = c.lapCount;
    gameSettings.skillLevel = c.skill;
    trackInfo = TrackInfo();
    SetTextField(trackInfo.trackName, "Twelve");
    // Indexed by skill level, from 0 to 2.
    int32_t* records[3] = {trackInfo.bestTime3, trackInfo.bestTime4, trackInfo.bestTime5};
    std::memcpy(records[c.skill], c.stored, sizeof c.stored);
    // Set again for each case because qualifying moves it on. It is the stage, while
    // raceTrackNumber names the file, so track12.inf may appear and track5.inf must not.
    currentTrack = 5;
    raceTrackNumber = 12;  // the fifth stage of the profile's order
    Finish(1, c.race);
    EXPECT_EQ(std::filesystem::exists(world / "cfg" / "track12.inf"), c.beaten) << c.what;
    EXPECT_FALSE(std::filesystem::exists(world / "cfg" / "track5.inf")) << c.what;
    if (!c.beaten) continue;
    TrackInfo saved;
    saved.Load("cfg\\track12.inf");
    const int32_t* written[3] = {saved.bestTime3, saved.bestTime4, saved.bestTime5};
    const char* names[3] = {saved.bestName3, saved.bestName4, saved.bestName5};
    for (int skill = 0; skill < 3; ++skill) {
      if (skill != c.skill) {
        // The default minutes rise by 3 with each skill level, so this also tells an untouched
        // record from one written to the wrong level.
        EXPECT_EQ(written[skill][0], TrackInfo().bestTime3[0] + 3 * skill) << c.what;
        continue;
      }
      EXPECT_EQ(written[skill][0], c.written[0]) << c.what;
      EXPECT_EQ(written[skill][1], c.written[1]) << c.what;
      EXPECT_EQ(written[skill][2], c.written[2]) << c.what;
      EXPECT_STREQ(names[skill], "Ann") << c.what;
    }
    EXPECT_STREQ(saved.trackName, "Twelve") << c.what << ": the record is written whole";
  }
}

TEST_F(FinishTest, TheLastStageWritesTheTopTenLineWithTheWholeTotalThenClearsIt) {
  gameSettings.skillLevel = 1;
  playerProfiles[0].stagesDone = 16;
  SavePlayerProfiles();
  currentTrack = 17;
  // Stage 17 is the last: its 372000 hundredths join the 5000 from SetUp, and the sum of 377000 is
  // the key of the table line. The profile's total ends at 0, so the line has to take the sum
  // before it is cleared.
  Finish(2, {1, 2, 0, 0});
  EXPECT_EQ(currentTrack, 18) << "past the last stage";
  const PlayerProfile saved = Saved();
  EXPECT_EQ(saved.stagesDone, 17);
  EXPECT_EQ(saved.championshipTime, 0.0f);
  EXPECT_EQ(saved.balance, 100 + 2000);
  TableFile table;
  table.Load("table.dat");
  // Asserted before the lines below use begin(), which must not be dereferenced on an empty table.
  ASSERT_EQ(table.entries.size(), 1u);
  EXPECT_EQ(table.entries.begin()->first, 5000 + 372000) << "the hour counts";
  EXPECT_EQ(table.entries.begin()->second.column1, "2000-Feb-21") << "whatever the day";
  EXPECT_EQ(table.entries.begin()->second.column2, "Ann");
  EXPECT_EQ(table.entries.begin()->second.column3, "1");
}

TEST_F(FinishTest, WithoutACurrentProfileTheFinishCountsOnAStandInThatSavesNothing) {
  playerProfiles.clear();
  SavePlayerProfiles();
  gameSettings.currentPlayer = 0;
  ResetRaceStandIn();
  RaceProfile().stagesDone = 16;
  currentTrack = 17;
  Finish(1, {0, 3, 7, 0.05f});
  EXPECT_EQ(finalPlace, 1);
  EXPECT_EQ(currentTrack, 18) << "the stand-in qualifies like any";
  EXPECT_EQ(RaceProfile().stagesDone, 17) << "ESC then leads to the TOP 10";
  LeaveFinishedChampionship();
  EXPECT_EQ(currentScreen, SCREEN_TOP_TEN);
  // Saved() stands to the left of the && so that the reload happens before playerProfiles is
  // looked at.
  EXPECT_TRUE(Saved().stagesDone == 0 && playerProfiles.empty()) << "no profile is made up";
  ResetRaceStandIn();
  EXPECT_EQ(RaceProfile().stagesDone, 0) << "the next race's stand-in";
  EXPECT_FALSE(std::filesystem::exists(world / "table.dat"))
      << "no TOP 10 line for a player who is not there";
  // This test does not set raceTrackNumber, so the file's number comes from the value the reset
  // gave it.
  EXPECT_TRUE(std::filesystem::exists(world / "cfg" / "track1.inf"))
      << "the default record's holder takes the track record";
}

}  // namespace
