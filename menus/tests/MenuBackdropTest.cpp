/*
 * Checks the pieces that drift behind the menus. ResetMenuBackdrop gives six pieces random anchors
 * and velocities, and gameApp.DrawMenuBackdrop moves, bounces and turns them once a frame. A piece
 * names a primitive of menuFigures[0] by its partIndex, and that primitive's mesh frame holds the
 * actual position and spin. BackdropMesh makes this link and gives null when the primitive is not
 * there, so the tests change the number of primitives to see such pieces skipped.
 */
#include <gtest/gtest.h>

#include "core/Random.h"
#include "menus/MenuBackdrop.h"
#include "menus/tests/ScreenTestSupport.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "scene/Figure.h"

namespace {

class MenuBackdropTest : public testing::Test {
 protected:
  void SetUp() override {
    menuFigures.assign(1, Figure{});
    // The highest part index is 24, so 25 primitives are the fewest that give all six pieces a
    // mesh.
    menuFigures[0].primitives.resize(25);
  }
  void TearDown() override {
    menuFigures.clear();
    menuBackdropParts.clear();
  }
  // Dereferences the lookup, so it may be used only while the part exists in the figure.
  static StaticMesh& Mesh(int part) { return *BackdropMesh(menuBackdropParts[size_t(part)]); }
};

TEST_F(MenuBackdropTest, ResetDrawsEachAnchorYFirstAndEachVelocityYFirst) {
  SeedRandom(1234);
  ResetMenuBackdrop();
  // The same seed again, so the loop below draws the very numbers the reset drew. One draw more,
  // fewer or in another order inside the reset would shift all that follow.
  SeedRandom(1234);
  const int parts[] = {24, 16, 0, 5, 22, 15};
  const float anchorX[] = {-1200, -1200, -1200, 400, 400, 400};
  const float anchorY[] = {-700, -300, 100, -700, -300, 100};
  ASSERT_EQ(menuBackdropParts.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    // The declarations of one line are carried out from left to right, so y is drawn before x.
    // Swapping them would break the match with the reset.
    const float ry = float(RandomInt(0, 600)), rx = float(RandomInt(0, 600));
    const float vy = float(RandomInt(0, 300)) - 150, vx = float(RandomInt(0, 300)) - 150;
    const BackdropPart& part = menuBackdropParts[i];
    EXPECT_EQ(part.partIndex, parts[i]);
    EXPECT_TRUE(SameVec(part.anchor, {anchorX[i] + rx, anchorY[i] + ry, -1000.0f})) << i;
    EXPECT_TRUE(SameVec(part.velocity, {vx, vy, 0.0f})) << i;
    EXPECT_TRUE(SameVec(Mesh(int(i)).frame.position, part.anchor)) << i;
  }
}

TEST_F(MenuBackdropTest, AnchorsStayInTheirSquaresOverManyResets) {
  for (int n = 0; n < 200; ++n) {
    ResetMenuBackdrop();
    const BackdropPart& first = menuBackdropParts[0];
    EXPECT_GE(first.anchor.x, -1200.0f);
    // The upper bound of RandomInt is not reached: -1200 + 599 = -601, and for the velocity 299 -
    // 150 = 149.
    EXPECT_LE(first.anchor.x, -601.0f);
    EXPECT_GE(first.anchor.y, -700.0f);
    EXPECT_LE(first.anchor.y, -101.0f);
    for (const BackdropPart& part : menuBackdropParts) {
      EXPECT_GE(part.velocity.x, -150.0f);
      EXPECT_LE(part.velocity.y, 149.0f);
    }
  }
}

TEST_F(MenuBackdropTest, APieceBouncesOffTheEdgeOfItsSquareTheFrameAfterPassingIt) {
  ResetMenuBackdrop();
  for (BackdropPart& part : menuBackdropParts) part.velocity.Set(149.0f, -150.0f, 0.0f);
  const BackdropPart& part = menuBackdropParts[0];
  const float frame = 0.0625f;
  int frames = 0;
  // The frame limit ends the loop should the piece never pass the edge.
  while (Mesh(0).frame.position.x <= part.anchor.x + 500.0f && frames < 1000) {
    gameApp.DrawMenuBackdrop(frame);
    ++frames;
  }
  // 500 / 149 = 3.36 s: the 54th frame of 1/16 s passes the edge.
  EXPECT_EQ(frames, 54);
  gameApp.DrawMenuBackdrop(frame);
  EXPECT_EQ(part.velocity.x, -149.0f);
  // The bounce starts from the edge and not from the overshoot: the piece is put at 500, the
  // velocity turns, and one step back gives 500 - 149 / 16 = 490.6875 from the anchor.
  EXPECT_FLOAT_EQ(Mesh(0).frame.position.x, part.anchor.x + 500.0f - 149.0f * frame);
  EXPECT_EQ(part.velocity.y, 150.0f);  // y passed its lower edge in the same frame
}

TEST_F(MenuBackdropTest, PiecesSpinAStepAFrameExceptTheFifth) {
  ResetMenuBackdrop();
  const Vec3 forward0 = Mesh(0).frame.forward;
  const Vec3 forward4 = Mesh(4).frame.forward;
  // A frame of no time moves nothing, yet the piece turns: the spin goes by frames and not by
  // seconds.
  gameApp.DrawMenuBackdrop(0.0f);
  EXPECT_FALSE(SameVec(Mesh(0).frame.forward, forward0));
  EXPECT_TRUE(SameVec(Mesh(4).frame.forward, forward4));
  // A reset puts the pieces back on their anchors and keeps their spin.
  const Vec3 spun = Mesh(0).frame.forward;
  ResetMenuBackdrop();
  EXPECT_TRUE(SameVec(Mesh(0).frame.forward, spun));
}

TEST_F(MenuBackdropTest, AMenuSceneWithoutThePartsIsSkipped) {
  // Part 5 exists from 6 primitives on, while part 24 is absent at all three sizes.
  for (size_t count : {size_t(0), size_t(6), size_t(20)}) {
    menuFigures[0].primitives.assign(count, Primitive{});
    ResetMenuBackdrop();
    EXPECT_EQ(menuBackdropParts.size(), 6u);
    gameApp.DrawMenuBackdrop(0.25f);
    if (count > 5) {
      EXPECT_NE(BackdropMesh(menuBackdropParts[3]), nullptr);  // part 5
      EXPECT_TRUE(
          SameVec(menuFigures[0].primitives[5].mesh.frame.position,
                  menuBackdropParts[3].anchor.Plus(menuBackdropParts[3].velocity.Times(0.25f))));
    }
    EXPECT_EQ(BackdropMesh(menuBackdropParts[0]), nullptr);  // part 24
  }
  // With no figure at all, even menuFigures[0] may not be touched.
  menuFigures.clear();
  ResetMenuBackdrop();
  gameApp.DrawMenuBackdrop(0.25f);
  EXPECT_EQ(BackdropMesh(menuBackdropParts[0]), nullptr);
}

}  // namespace
