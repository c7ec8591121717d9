/*
 * Checks how a race's world is set up: the profile and broom it reads, the least number of AI
 * points, and where red rings, trees and flags are placed. The functions under test take their
 * input from globals such as pathPoints, gameMode, raceTrackNumber and playerProfiles, and leave
 * their results in others such as redRings and treeSprites. A test therefore fills the globals,
 * calls the function and reads the lists back. The fixture resets the globals before and after
 * each test, so tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/SkillFactors.h"
#include "hub/testing/Globals.h"
#include "menus/ScreenKit.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/TrackConfig.h"
#include "race/TrackLoading.h"
#include "race/tests/FlatGround.h"
#include "scene/Terrain.h"
#include "shell/TextureNameList.h"

namespace {

// Points 200 apart along +x at height 300, turned into frames by TrackFrames. All share one z, so
// a ring's place along the path shows in x alone.
std::vector<ObjectFrame> StraightPath(int count) {
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i)
    points.push_back({1037.0f + i * 200.0f, 300.0f, 5041.0f});  // off the samples
  return TrackFrames(points);
}

class RaceWorldTest : public testing::Test {
 protected:
  void SetUp() override { shell_testing::ResetGlobals(); }
  // Trees are released before their list is cleared, and terrain and texture lists go before the
  // globals are reset.
  void TearDown() override {
    for (auto& tree : treeSprites) tree->Release();
    treeSprites.clear();
    trackTerrain.reset();
    ReleaseTextureLists();
    shell_testing::ResetGlobals();
  }
};

TEST_F(RaceWorldTest, TheRaceReadsAStandInProfileWhenNoneIsCurrent) {
  ResetRaceStandIn();
  EXPECT_EQ(RaceProfile().schoolIndex, 1) << "no players.dat";
  RaceProfile().stagesDone = 9;
  EXPECT_EQ(RaceProfile().stagesDone, 9) << "the race's stand-in keeps what it is given";
  EXPECT_EQ(ShownProfile().stagesDone, 0) << "while the menus show the default record";
  EXPECT_TRUE(playerProfiles.empty()) << "the stand-in joins no list";
  ResetRaceStandIn();
  EXPECT_EQ(RaceProfile().stagesDone, 0) << "until the next race's";

  playerProfiles.emplace_back().schoolIndex = 6;
  gameSettings.currentPlayer = 0;
  EXPECT_EQ(RaceProfile().schoolIndex, 6);
  EXPECT_EQ(&RaceProfile(), &playerProfiles[0]);
  gameSettings.currentPlayer = 3;
  EXPECT_EQ(RaceProfile().schoolIndex, 1) << "currentPlayer naming none";

  struct Case {
    int32_t stored, flown;
  };
  // Brooms 1 to 4 are flown as stored; values outside that range, such as 0, 5 and -2, become
  // broom 1.
  for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{4, 4}, Case{0, 1}, Case{5, 1}, Case{-2, 1}}) {
    PlayerProfile profile;
    profile.currentBroom = c.stored;
    EXPECT_EQ(RaceBroom(profile), c.flown) << "broom " << c.stored;
  }
}

using RaceWorldDeathTest = RaceWorldTest;

// The suite has its own name because GoogleTest runs suites ending in DeathTest before the others;
// the alias keeps the same fixture.
TEST_F(RaceWorldDeathTest, ATrackShortOfElevenAiPointsIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Eleven points are just enough, so this call has to return. The two below exit with code 255,
  // each in a child process.
  RequireGridPoints(11);
  EXPECT_EXIT(RequireGridPoints(10), testing::ExitedWithCode(255), "at least 11");
  EXPECT_EXIT(RequireGridPoints(0), testing::ExitedWithCode(255), "AI points");
}

TEST_F(RaceWorldTest, RedRingsByModeSkillAndHomeTrackEachOnAPathPoint) {
  pathPoints = StraightPath(51);
  struct Case {
    const char* what;
    int32_t mode, skill, track, school;
    size_t rings;
  };
  // Skill 0, 1 and 2 give 5, 4 and 3 rings. Training has none, and neither has a race whose track
  // number equals the profile's school.
  const Case cases[] = {
      {"training", MODE_TRAINING, 0, 3, 1, 0},
      {"novice", MODE_SINGLE_RACE, 0, 3, 1, 5},
      {"expert", MODE_SINGLE_RACE, 1, 3, 1, 4},
      {"master", MODE_SINGLE_RACE, 2, 3, 1, 3},
      {"home track", MODE_SINGLE_RACE, 0, 3, 3, 0},
      {"championship, away", MODE_CHAMPIONSHIP, 0, 9, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gameMode = c.mode;
    skillFactors.SetLevel(c.skill);
    raceTrackNumber = c.track;
    playerProfiles.clear();
    playerProfiles.emplace_back().schoolIndex = c.school;
    PlaceRedRings();
    ASSERT_EQ(redRings.size(), c.rings);
    for (const ObjectFrame& ring : redRings) {
      // Only x and z are compared; the ring's height is not checked.
      const bool onPoint =
          std::any_of(pathPoints.begin(), pathPoints.end(), [&](const ObjectFrame& p) {
            return p.position.x == ring.position.x && p.position.z == ring.position.z;
          });
      EXPECT_TRUE(onPoint) << "a ring at " << ring.position.x << " is off the path";
    }
  }
  // Novice on 51 points: k = 10, rings at 10 i - 3, the first wrapped to 48.
  gameMode = MODE_SINGLE_RACE;
  skillFactors.SetLevel(0);
  PlaceRedRings();
  const float expected[5] = {48, 7, 17, 27, 37};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(redRings[size_t(i)].position.x, pathPoints[size_t(expected[i])].position.x);
  }
  EXPECT_NEAR(redRings[1].forward.x, -1.0f, 1e-5f) << "its axis along the track";
  pathPoints.clear();
  PlaceRedRings();
  EXPECT_TRUE(redRings.empty()) << "no path points, no rings";
}

TEST_F(RaceWorldTest, TheHomeTrackTestUsesTheTrackTheRaceWasBuiltFor) {
  // Championship stage 3 of the order 5, 12, 9 flies track 9; the finish then
  // moves the stage on, and the track stays the one the race was set up for.
  gameMode = MODE_CHAMPIONSHIP;
  PlayerProfile& profile = playerProfiles.emplace_back();
  profile.trackOrder[0] = 5;
  profile.trackOrder[1] = 12;
  profile.trackOrder[2] = 9;
  profile.schoolIndex = 9;
  currentTrack = 3;
  // The number is fixed here while currentTrack is 3: entry 2 of the order, 9. Working it out
  // again after the move to stage 4 would read entry 3 instead, and the home track would be
  // missed.
  raceTrackNumber = RaceTrackNumber();
  EXPECT_EQ(raceTrackNumber, 9);
  EXPECT_EQ(TrackFileName(raceTrackNumber), "cfg\\track9.crp");
  currentTrack = 4;
  pathPoints = StraightPath(30);
  PlaceRedRings();
  EXPECT_TRUE(redRings.empty()) << "track 9 is the school's home track";
}

TEST_F(RaceWorldTest, TreesAreOfPlantedKindsAroundTheirPointsAndStandOnTheGround) {
  pathPoints = StraightPath(12);
  trackConfig.TreeName1 = "empty";
  trackConfig.TreeName2 = "pine";
  trackConfig.TreeSizeX2 = 30.0f;
  trackConfig.TreeSizeY2 = 40.0f;
  trackConfig.TreeName3 = "empty";
  SeedRandom(11);
  // The first tree's draws: kinds until one is planted, then dz, then dx.
  int kind = RandomInt(1, 4);
  while (kind != 2) kind = RandomInt(1, 4);
  // RandomInt leaves out its upper bound, so 0..29 gives offsets from -1500 to 1400 in steps of
  // 100. The draws have to keep the order of PlantTrees, z before x.
  const float dz = float(RandomInt(0, 30) * 100 - 1500);
  const float dx = float(RandomInt(0, 30) * 100 - 1500);
  // The same seed again, so PlantTrees repeats the draws made above and the first tree's place can
  // be predicted.
  SeedRandom(11);
  testing::internal::CaptureStderr();
  PlantTrees(nullptr);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(treeSprites.size(), 48u) << "four per path point";
  EXPECT_FLOAT_EQ(treeSprites[0]->frame.position.x, pathPoints[0].position.x + dx);
  EXPECT_FLOAT_EQ(treeSprites[0]->frame.position.z, pathPoints[0].position.z + dz);
  for (size_t i = 0; i < treeSprites.size(); ++i) {
    const SpriteParticle& tree = *treeSprites[i];
    // Trees are stored point by point, four to each, so tree i belongs to path point i / 4.
    const Vec3 offset = tree.frame.position.Minus(pathPoints[i / 4].position);
    for (float d : {offset.x, offset.z}) {
      EXPECT_GE(d, -1500.0f);
      EXPECT_LE(d, 1400.0f);
      EXPECT_EQ(std::fmod(d, 100.0f), 0.0f);
    }
    ASSERT_EQ(tree.frameNames.size(), 1u);
    EXPECT_EQ(tree.frameNames[0], "pine.tga") << "no empty kind is planted";
    EXPECT_FLOAT_EQ(tree.halfHeight, 40.0f);
  }

  MakeFlatGround();
  SetTreesOnGround();
  // The ground lies at 100, and the tree's centre is raised by nine tenths of its half height: 100
  // + 36 = 136.
  EXPECT_FLOAT_EQ(treeSprites[5]->frame.position.y, 100.0f + 0.9f * 40.0f);
}

TEST_F(RaceWorldTest, FlagsComeDownOnTheGroundWithinReachAndKeepTheirHeightOffTheField) {
  MakeFlatGround();
  // Over ground at 100 these are 500 above, 2200 above and, with a negative x, outside the field.
  // Only the first is moved.
  const Vec3 places[] = {{2037, 600, 3041}, {2037, 2300, 3041}, {-800, 600, 3041}};
  for (const Vec3& at : places) {
    trackFlags.push_back(std::make_unique<AnimatedModel>());
    trackFlags.back()->frame.position = at;
  }
  SetFlagsOnTerrain();
  EXPECT_FLOAT_EQ(trackFlags[0]->frame.position.y, 100.0f) << "500 above the ground";
  EXPECT_FLOAT_EQ(trackFlags[1]->frame.position.y, 2300.0f) << "more than 2000 above it";
  EXPECT_FLOAT_EQ(trackFlags[2]->frame.position.y, 600.0f) << "off the field";
  trackFlags.clear();
}

TEST_F(RaceWorldTest, ThreeEmptyTreeKindsPlantNoTrees) {
  pathPoints = StraightPath(12);
  trackConfig.TreeName1 = trackConfig.TreeName2 = trackConfig.TreeName3 = "empty";
  PlantTrees(nullptr);
  EXPECT_TRUE(treeSprites.empty());
}

}  // namespace
