/*
 * Checks that the track number follows gameMode, currentTrack and the current profile, all globals
 * set before the call, and that a race clock adds up to hundredths of a second.
 */
#include <gtest/gtest.h>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "race/RaceState.h"

namespace {

TEST(RaceTrackNumber, IsTheProfilesOrderEntryInTheChampionshipElseTheTrack) {
  playerProfiles.assign(2, PlayerProfile());
  gameSettings.currentPlayer = 1;
  playerProfiles[1].trackOrder[0] = 5;
  playerProfiles[1].trackOrder[1] = 12;
  playerProfiles[1].trackOrder[2] = 9;
  playerProfiles[1].trackOrder[16] = 4;
  struct Case {
    int32_t mode;
    int32_t track;
    int32_t number;
  };
  // Stage n reads trackOrder[n - 1] with the index held to 0..16, so stage 0 gives entry 0 and
  // stage 18 gives entry 16.
  const Case cases[] = {
      {MODE_CHAMPIONSHIP, 3, 9},  {MODE_CHAMPIONSHIP, 1, 5},
      {MODE_CHAMPIONSHIP, 17, 4}, {MODE_CHAMPIONSHIP, 18, 4},  // after the last stage
      {MODE_CHAMPIONSHIP, 0, 5},  {MODE_TRAINING, 3, 3},
      {MODE_SINGLE_RACE, 12, 12}, {MODE_NONE, 1, 1},
  };
  for (const Case& c : cases) {
    gameMode = c.mode;
    currentTrack = c.track;
    EXPECT_EQ(RaceTrackNumber(), c.number) << "mode " << c.mode << ", track " << c.track;
  }
}

TEST(RaceTrackNumber, WithoutACurrentProfileTheDefaultOrderCounts) {
  playerProfiles.clear();
  gameMode = MODE_CHAMPIONSHIP;
  currentTrack = 6;
  EXPECT_EQ(RaceTrackNumber(), 6);
}

TEST(RaceClock, CountsHundredthsOfASecond) {
  const RaceClock clock{1.0f, 2.0f, 3.0f, 0.5f};
  // 0.5 s gives 50, 3 s give 300, 2 min give 2 * 6000 and 1 h gives 360000.
  EXPECT_EQ(clock.Hundredths(), 50.0f + 300.0f + 12000.0f + 360000.0f);
}

}  // namespace
