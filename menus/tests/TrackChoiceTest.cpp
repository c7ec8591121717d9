#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TrackInfo.h"
#include "menus/TrackChoice.h"
#include "menus/tests/ScreenTestSupport.h"
#include "race/RaceFinish.h"
#include "race/RaceState.h"

namespace {

class TrackChoiceTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::filesystem::create_directories(world / "cfg");
    for (int track = 1; track <= TRACK_COUNT; ++track) {
      TrackInfo info;
      std::snprintf(info.trackName, sizeof info.trackName, "Track%d", track);
      std::snprintf(info.countryName, sizeof info.countryName, "Land%d", track);
      info.trackLength = 2000 + track;
      info.openingYear = 1900 + track;
      info.bestTime3[0] = 1, info.bestTime3[1] = 2, info.bestTime3[2] = 3;
      info.bestTime4[0] = 4, info.bestTime4[1] = 5, info.bestTime4[2] = 6;
      info.bestTime5[0] = 10, info.bestTime5[1] = 59, info.bestTime5[2] = 99;
      std::snprintf(info.bestName3, sizeof info.bestName3, "Novice%d", track);
      std::snprintf(info.bestName4, sizeof info.bestName4, "Expert%d", track);
      std::snprintf(info.bestName5, sizeof info.bestName5, "Master%d", track);
      ASSERT_TRUE(info.Save("cfg\\track" + std::to_string(track) + ".inf"));
      WriteList("track" + std::to_string(track) + ".int", "onFree preview" + std::to_string(track));
    }
    gameMode = MODE_NONE;
    currentTrack = 1;
  }
  void TearDown() override {
    gameMode = MODE_NONE;
    currentTrack = 1;
    ScreenTest::TearDown();
  }

  static MenuScreen& Choice() { return Screen(SCREEN_TRACK_CHOICE); }
  static const TrackChoiceElements& Shown() { return TrackChoiceShown(); }
  // Name, country, length, opening year, best result.
  static std::string Info(size_t line) { return Shown().info.at(line)->text; }
  static std::string Laps() { return Shown().laps->text; }
  // The panel's name line and the preview's picture name.
  static std::string ShownName() { return Info(0); }
  static std::string Preview() { return Shown().preview->onFreeImages.at(0); }

  // A saved profile whose track order is reversed: stage k flies 18 - k.
  static void SaveReversedProfile(int32_t stagesDone, int32_t skill) {
    playerProfiles.clear();
    PlayerProfile& p = AddProfile("Champ", 100);
    p.stagesDone = stagesDone;
    p.playerSkill = skill;
    for (int i = 0; i < TRACK_COUNT; ++i) p.trackOrder[i] = TRACK_COUNT - i;
    ASSERT_TRUE(SavePlayerProfiles());
  }
};

TEST_F(TrackChoiceTest, TrackArrowsWrapAndRefreshPreviewAndPanel) {
  currentTrack = 17;
  OnTraining(nullptr);
  EXPECT_EQ(currentScreen, SCREEN_TRACK_CHOICE);
  ASSERT_EQ(Choice().widgets.size(), 11u);
  EXPECT_EQ(ShownName(), "Name: Track17");
  EXPECT_EQ(Preview(), "preview17");
  Press(Shown().nextTrack);
  EXPECT_EQ(currentTrack, 1);
  EXPECT_EQ(ShownName(), "Name: Track1");
  EXPECT_EQ(Preview(), "preview1");
  Press(Shown().prevTrack);
  EXPECT_EQ(currentTrack, 17);
  EXPECT_EQ(Info(1), "Country: Land17");
  EXPECT_EQ(Info(2), "Length: 2.017 miles");
  EXPECT_EQ(Info(3), "Opening year: 1917");
  // The panel keeps the measures of its captions.
  EXPECT_EQ(Shown().info[4]->measuredWidth, fontList[1]->TextWidth("Best result : ", 1.0f, 1.0f));
}

TEST_F(TrackChoiceTest, LapsArrowsWrapAndSaveAtOnce) {
  const struct {
    int32_t laps;
    Widget* TrackChoiceElements::*arrow;
    int32_t shown;
  } cases[] = {{9, &TrackChoiceElements::moreLaps, 1},
               {1, &TrackChoiceElements::fewerLaps, 9},
               {0, &TrackChoiceElements::moreLaps, 1},
               {0, &TrackChoiceElements::fewerLaps, 9},
               {4, &TrackChoiceElements::moreLaps, 5}};
  for (const auto& c : cases) {
    gameSettings.lapCount = c.laps;
    OnSingleRace(nullptr);
    EXPECT_EQ(Laps(), std::to_string(c.laps));
    Press(Shown().*c.arrow);
    EXPECT_EQ(gameSettings.lapCount, c.shown);
    EXPECT_EQ(Laps(), std::to_string(c.shown));
    gameSettings.lapCount = 77;
    LoadSettings();
    EXPECT_EQ(gameSettings.lapCount, c.shown);
  }
}

TEST_F(TrackChoiceTest, TheBestResultFollowsTheOptionsSkill) {
  const char* const expected[] = {"Best result: 01:02:03 (3 laps) Novice4",
                                  "Best result: 04:05:06 (4 laps) Expert4",
                                  "Best result: 10:59:99 (5 laps) Master4"};
  currentTrack = 4;
  for (int32_t skill = 0; skill < 3; ++skill) {
    gameSettings.skillLevel = skill;
    OnTraining(nullptr);
    EXPECT_EQ(Info(4), expected[skill]);
  }
}

TEST_F(TrackChoiceTest, ChampionshipShowsTheStageOfTheTrackOrderAndItsSkillsLaps) {
  const int32_t lapsOfSkill[] = {3, 4, 5};
  for (int32_t skill = 0; skill < 3; ++skill) {
    SaveReversedProfile(4, skill);
    gameSettings.lapCount = 9;
    OnChampionship(nullptr);
    EXPECT_EQ(currentTrack, 5);
    EXPECT_EQ(ShownTrackNumber(), 13);
    EXPECT_EQ(Choice().widgets.size(), 3u);  // no arrows
    EXPECT_EQ(Preview(), "preview13");
    EXPECT_EQ(ShownName(), "Name: Track13");
    EXPECT_TRUE(ShowsLabel(SCREEN_TRACK_CHOICE, "Phase : 5"));
    EXPECT_EQ(Laps(), std::to_string(lapsOfSkill[skill]));
    gameSettings.lapCount = 0;
    LoadSettings();
    EXPECT_EQ(gameSettings.lapCount, lapsOfSkill[skill]);
  }
  // A single race afterwards offers the championship's laps.
  OnSingleRace(nullptr);
  EXPECT_EQ(Laps(), "5");
}

TEST_F(TrackChoiceTest, AFinishedChampionshipShowsStageOne) {
  SaveReversedProfile(17, 0);
  LoadPlayerProfiles();
  OnChampionship(nullptr);
  EXPECT_EQ(currentTrack, 1);
  EXPECT_EQ(ShownName(), "Name: Track17");
}

TEST_F(TrackChoiceTest, StartFliesTheStagesTrackOfTheOrder) {
  SaveReversedProfile(2, 0);
  LoadPlayerProfiles();
  gameMode = MODE_CHAMPIONSHIP;
  currentTrack = 3;
  EXPECT_EQ(ShownTrackNumber(), playerProfiles[0].trackOrder[2]);
  gameMode = MODE_TRAINING;
  currentTrack = 7;
  EXPECT_EQ(ShownTrackNumber(), 7);
}

TEST_F(TrackChoiceTest, NewChampionshipYesRestartsAndSavesNoChangesNothing) {
  SaveReversedProfile(6, 0);
  LoadPlayerProfiles();
  playerProfiles[0].championshipTime = 4242.0f;
  ASSERT_TRUE(SavePlayerProfiles());
  OnChampionship(nullptr);
  Press(Button(SCREEN_TRACK_CHOICE, "New championship"));
  EXPECT_EQ(currentScreen, SCREEN_NEW_CHAMPIONSHIP_CONFIRM);
  EXPECT_TRUE(
      ShowsLabel(SCREEN_NEW_CHAMPIONSHIP_CONFIRM, "Do you want to start new championship?"));
  Press(Button(SCREEN_NEW_CHAMPIONSHIP_CONFIRM, "No"));
  EXPECT_EQ(currentScreen, SCREEN_TRACK_CHOICE);
  EXPECT_EQ(currentTrack, 7);

  playerProfiles[0].failedAttempts = 2;
  Press(Button(SCREEN_TRACK_CHOICE, "New championship"));
  Press(Button(SCREEN_NEW_CHAMPIONSHIP_CONFIRM, "Yes"));
  EXPECT_EQ(currentScreen, SCREEN_TRACK_CHOICE);
  EXPECT_EQ(currentTrack, 1);
  EXPECT_EQ(playerProfiles[0].failedAttempts, 0) << "no attempt at the new first stage failed";
  EXPECT_EQ(gameMode, MODE_CHAMPIONSHIP);
  LoadPlayerProfiles();
  const PlayerProfile& p = playerProfiles[0];
  EXPECT_EQ(p.stagesDone, 0);
  EXPECT_EQ(p.championshipTime, 0.0f) << "the abandoned stages count no more";
  int32_t sorted[TRACK_COUNT];
  std::copy(std::begin(p.trackOrder), std::end(p.trackOrder), sorted);
  std::sort(std::begin(sorted), std::end(sorted));
  for (int i = 0; i < TRACK_COUNT; ++i) EXPECT_EQ(sorted[i], i + 1);
  EXPECT_EQ(ShownName(), "Name: Track" + std::to_string(p.trackOrder[0]));
}

TEST_F(TrackChoiceTest, WithoutAProfileNewChampionshipSavesNothing) {
  OnChampionship(nullptr);
  EXPECT_EQ(currentTrack, 1);
  EXPECT_EQ(ShownName(), "Name: Track1");
  Press(Button(SCREEN_TRACK_CHOICE, "New championship"));
  Press(Button(SCREEN_NEW_CHAMPIONSHIP_CONFIRM, "Yes"));
  EXPECT_TRUE(playerProfiles.empty());
  EXPECT_FALSE(std::filesystem::exists(world / "players.dat"));
  EXPECT_TRUE(std::filesystem::exists(world / "state0.dat"));  // the laps are saved
}

TEST_F(TrackChoiceTest, ChoosingAKindOfPlayAbandonsAPausedRace) {
  for (auto action : {OnTraining, OnSingleRace, OnChampionship}) {
    racePaused = 1;
    action(nullptr);
    EXPECT_EQ(racePaused, 0);
  }
}

}  // namespace
