// The starting grid over stand-in riders that record what the grid does to
// them, on a straight track along +x.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Random.h"
#include "race/RaceGlobals.h"
#include "race/RiderGrid.h"
#include "race/TrackLoading.h"

namespace {

// The grid functions accept any rider type with the members they use, so these plain structs can
// take the place of real models and need no device.
struct StandInModel {
  ObjectFrame frame;
  std::string animation;
  int skinFamily = 0;
  void PlayAnimation(const std::string& name) { animation = name; }
  int SetSkinFamily(int family) { return skinFamily = family; }
};

struct StandInPlayer {
  StandInPlayer(const char* className, const char* riderFile, const char* broomFile, Vec3 at,
                platform::gfx::Device*)
      : className(className), riderFile(riderFile), broomFile(broomFile) {
    riderModel.frame.position = at;
    broomModel.frame.position = at;
    // Copied before the grid turns riderModel.frame, so the test can tell whether the grid leaves
    // the travel frame unturned.
    travelFrame = riderModel.frame;
  }
  std::string className, riderFile, broomFile;
  StandInModel riderModel, broomModel;
  ObjectFrame travelFrame;
};

struct StandInRival {
  StandInRival(const char* className, const char* riderFile, Vec3 at, platform::gfx::Device*)
      : className(className), riderFile(riderFile) {
    riderModel.frame.position = at;
  }
  std::string className, riderFile;
  StandInModel riderModel;
  ObjectFrame aiFrame;
  // The grid gives AI points 3 to 10, so a 30 left over would show that it was never set.
  int aiPoint = 30;
  int rubberBandKind = 0;
};

// Supplies 20 AI points along +x, 1000 apart, and owns the riders that the grid builds.
class RiderGridTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<Vec3> points;
    for (int i = 0; i < 20; ++i) points.push_back({i * 1000.0f, 100.0f, 0.0f});
    aiPoints = TrackFrames(points);
  }
  void TearDown() override {
    players.clear();
    rivals.clear();
    // This global points into players[0], which has just been destroyed, so it must not outlive
    // the list.
    racingPlayerFrame = nullptr;
    aiPoints.clear();
  }
  std::vector<std::unique_ptr<StandInPlayer>> players;
  std::vector<std::unique_ptr<StandInRival>> rivals;
};

TEST_F(RiderGridTest, EachBroomGivesItsModelAndSkin) {
  struct Case {
    int broom;
    const char* model;
    int skin;  // 0: the constructed one
  };
  // Brooms 1 and 2 share one model and 3 and 4 the other; the second of each pair takes skin 1,
  // and the first keeps the skin it was built with.
  for (const Case& c : {Case{1, "broom1.mdl", 0}, Case{2, "broom1.mdl", 1},
                        Case{3, "broom2.mdl", 0}, Case{4, "broom2.mdl", 1}}) {
    // Each case starts from an empty grid, so the four riders counted below come from this call
    // alone.
    TearDown();
    players.clear();
    SetUp();
    BuildPlayerRiders(players, c.broom, nullptr);
    ASSERT_EQ(players.size(), 4u);
    EXPECT_EQ(players[0]->broomFile, c.model) << "broom " << c.broom;
    EXPECT_EQ(players[0]->broomModel.skinFamily, c.skin) << "broom " << c.broom;
    EXPECT_EQ(players[1]->broomFile, "broom1.mdl");
    EXPECT_EQ(players[2]->broomFile, "broom1.mdl");
    EXPECT_EQ(players[3]->broomFile, "broom2.mdl");
  }
}

TEST_F(RiderGridTest, PlayerFacesAlongTheTrackAtPointZeroWithItsTravelFrameUnturned) {
  BuildPlayerRiders(players, 1, nullptr);
  const StandInPlayer& player = *players[0];
  EXPECT_EQ(player.className, "boy_class");
  EXPECT_EQ(player.riderFile, "boy1.mdl");
  EXPECT_EQ(player.riderModel.animation, "fly1");
  EXPECT_NEAR(player.riderModel.frame.right.x, 1.0f, 1e-5f) << "towards AI point 2";
  EXPECT_NEAR(player.riderModel.frame.up.y, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(player.travelFrame.right.x, 1.0f) << "the constructor's copy, at rest";
  EXPECT_FLOAT_EQ(player.travelFrame.forward.z, 1.0f);
  EXPECT_EQ(racingPlayerFrame, &players[0]->riderModel.frame);
  // Riders 1 to 3 belong to the menus: they stay at the origin and no animation is started for
  // them.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(players[size_t(i)]->riderModel.animation, "") << "menu riders are not posed";
    EXPECT_FLOAT_EQ(players[size_t(i)]->riderModel.frame.position.Length(), 0.0f);
  }
}

TEST_F(RiderGridTest, RivalsStandInRowsOfTwoAcrossTheTrack) {
  SeedRandom(1);
  BuildRivalRiders(rivals, nullptr);
  ASSERT_EQ(rivals.size(), 16u);
  // The two of a row stand 200 to either side of the track's middle.
  EXPECT_FLOAT_EQ(
      Distance(rivals[0]->riderModel.frame.position, rivals[1]->riderModel.frame.position), 400.0f);
  for (int k = 1; k <= 16; ++k) {
    SCOPED_TRACE("rival " + std::to_string(k));
    const StandInRival& rival = *rivals[size_t(k - 1)];
    // Two rivals share a row and the first pair stands farthest ahead: rivals 1 and 2 give row 8,
    // rivals 15 and 16 give 8 - 7 = 1. The row is also the index of the AI point they stand
    // beside.
    const int row = 8 - (k - 1) / 2;
    const Vec3 at = rival.riderModel.frame.position;
    EXPECT_FLOAT_EQ(at.x, row * 1000.0f);
    // In a track frame the right axis lies across the track, while a rider's right axis is its
    // heading. Its sign is taken from the frame, so odd rivals are expected on whichever side it
    // points to.
    const float side = aiPoints[size_t(row)].right.z * 200.0f;
    EXPECT_NEAR(std::fabs(side), 200.0f, 1e-3f) << "the track's right axis lies across it";
    EXPECT_FLOAT_EQ(at.z, k % 2 == 1 ? side : -side);
    EXPECT_EQ(rival.aiPoint, row + 2);
    EXPECT_EQ(rival.rubberBandKind, k <= 5 ? 1 : 0);
    if (k == 4) {
      EXPECT_EQ(rival.riderModel.skinFamily, 1);
    } else {
      EXPECT_GE(rival.riderModel.skinFamily, 1);
      EXPECT_LE(rival.riderModel.skinFamily, 7);
    }
    // The rival stands 200 off the middle and aims at a point two rows ahead, so its heading is
    // slightly slanted, not parallel to the track.
    Vec3 heading = aiPoints[size_t(row + 2)].position.Minus(at);
    heading.Normalize();
    EXPECT_NEAR(rival.riderModel.frame.right.Dot(heading), 1.0f, 1e-5f) << "towards its AI point";
    EXPECT_NEAR(rival.riderModel.frame.up.y, 1.0f, 1e-5f);
    EXPECT_EQ(rival.aiFrame.right.x, rival.riderModel.frame.right.x) << "a copy, turns included";
    EXPECT_EQ(rival.aiFrame.position.z, at.z);
  }
}

TEST_F(RiderGridTest, SkinsAreDrawnRightAfterEachRivalSavingRivalFour) {
  SeedRandom(7);
  std::vector<int> expected;
  // The draw gives 0..6, so skins run from 1 to 7. Rival 4 has the fixed skin 1 and uses up no
  // draw; one extra draw anywhere in the building would shift the skins that follow.
  for (int k = 1; k <= 16; ++k) expected.push_back(k == 4 ? 1 : RandomInt(0, 7) + 1);
  SeedRandom(7);
  BuildRivalRiders(rivals, nullptr);
  for (int k = 1; k <= 16; ++k)
    EXPECT_EQ(rivals[size_t(k - 1)]->riderModel.skinFamily, expected[size_t(k - 1)]) << k;
}

}  // namespace
