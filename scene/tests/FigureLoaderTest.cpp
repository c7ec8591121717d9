/*
 * Loads figures from tree texts and compares the parts, frames and timers with values worked out
 * by hand: what an instance overrides, what a short or missing key yields, and how group, wall and
 * chaos box keys place the parts. A test writes its definitions and a Figure1 block as one text,
 * and the fixture's Load parses it and returns the figure. Definitions and meshes land in global
 * caches that several tests inspect, so those tests count on starting from empty ones. The wall
 * tests also share the random generator with the loader: they seed it, load, seed it again and
 * replay the layout in a plain model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "race/GameApp.h"
#include "scene/Figure.h"
#include "scene/tests/FigureFixture.h"

namespace {

class FigureLoaderTest : public FigureFixture {};

// A definition with a value for every shared key.
const char* const GATE = R"(
gate = {
  Xmodel = "cube.x"
  Pos = [1 2 3]
  Scale = [2 2 2]
  Dynamic = { RotateVector = [0 1 0] RotateAngleVector = 90 Move = [0 3 4 100 2] }
  Collision = { Move = [2 1 1 3] Rotate = [5 0.5 2] }
}
)";

// Reads every key from three places: the part without overrides, the part with them, and the
// cached definition, which must be unchanged after prim2 was built from it.
TEST_F(FigureLoaderTest, InstanceKeysOverrideTheDefinitionForThatPartOnly) {
  // prim1 takes the definition as it is; prim2 overrides every key.
  const Figure f = Load(std::string(GATE) + R"(
Figure1 = {
  Scale = [1 1 1]
  prim1 = { PrimitiveName = "gate" }
  prim2 = { PrimitiveName = "gate" Pos = [7 8 9] Scale = [3 3 3]
            Dynamic = { RotateAngleVector = 180 Move = [1 0 0 50 4] }
            Collision = { Move = [4 3 2 1] Rotate = [9 8 7] } }
})");
  // Asserts rather than expects, since the loop below indexes two parts and the first cache entry.
  ASSERT_EQ(f.primitives.size(), 2u);
  ASSERT_EQ(primitiveCache.size(), 1u) << "one reading of the definition";
  // One key, how to read it back from a primitive, and the texts expected for the definition's
  // value and for the instance's.
  struct Case {
    const char* key;
    std::function<std::string(const Primitive&)> value;
    std::string definition, instance;
  };
  // Joins the values into one string, so that keys with different numbers of fields fit one table.
  // std::to_string writes six decimals, so smaller differences go unseen.
  auto text = [](auto... v) {
    std::string s;
    ((s += std::to_string(v) + " "), ...);
    return s;
  };
  // Angles are expected as degrees times 0.01745f, so 90 gives 1.5705 and not exactly half of pi.
  const Case cases[] = {
      {".Pos",
       [&](const Primitive& p) {
         const Vec3& h = p.homeFrame.position;
         return text(h.x, h.y, h.z);
       },
       text(1.0f, 2.0f, 3.0f), text(7.0f, 8.0f, 9.0f)},
      {".Scale", [&](const Primitive& p) { return text(p.mesh.scale.x, p.mesh.baseScale.z); },
       text(2.0f, 2.0f), text(3.0f, 3.0f)},
      {".Dynamic.RotateAngleVector", [&](const Primitive& p) { return text(p.rotateVectorSpeed); },
       text(90 * 0.01745f), text(180 * 0.01745f)},
      {".Dynamic.Move",
       [&](const Primitive& p) {
         // The direction 0 3 4 is divided by its length 5 to give 0, 0.6, 0.8, read here in the
         // order y, z, x. The numbers 100 and 2 are speed and period, and the timer starts at a
         // full period.
         return text(p.moveDirection.y, p.moveDirection.z, p.moveDirection.x, p.moveSpeed,
                     p.movePeriod, p.moveTimer);
       },
       text(0.6f, 0.8f, 0.0f, 100.0f, 2.0f, 2.0f), text(0.0f, 0.0f, 1.0f, 50.0f, 4.0f, 4.0f)},
      {".Collision.Move",
       [&](const Primitive& p) {
         return text(p.pushFactor, p.pushFriction, p.driftTime, p.returnTime);
       },
       text(2.0f, 1.0f, 1.0f, 3.0f), text(4.0f, 3.0f, 2.0f, 1.0f)},
      {".Collision.Rotate",
       [&](const Primitive& p) { return text(p.spinRate, p.spinDamping, p.spinTime); },
       text(5.0f, 0.5f, 2.0f), text(9.0f, 8.0f, 7.0f)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value(f.primitives[0]), c.definition) << c.key << " without an instance value";
    EXPECT_EQ(c.value(f.primitives[1]), c.instance) << c.key << " with an instance value";
    EXPECT_EQ(c.value(primitiveCache[0]), c.definition) << c.key << ": the cache keeps its own";
  }
  EXPECT_EQ(f.primitives[1].mesh.mesh, f.primitives[0].mesh.mesh) << "the parts share one mesh";
  EXPECT_EQ(meshCacheCount, 1);
  EXPECT_EQ(f.primitives[0].name, "gate");
}

// An instance neither inherits the definition's 90 degrees nor adds to them: prim1 ends at 0,
// prim2 at 45 and prim3 at 180 rather than 270.
TEST_F(FigureLoaderTest, ADefinitionsTurnNeverReachesItsInstances) {
  const Figure f = Load(R"(
post = { Xmodel = "cube.x" Scale = [1 1 1] Rotate = [0 1 0 90] }
Figure1 = {
  Scale = [1 1 1]
  prim1 = { PrimitiveName = "post" }
  prim2 = { PrimitiveName = "post" Rotate = [0 1 0 45] }
  prim3 = { PrimitiveName = "post" Rotate = [0 1 0 180] }
})");
  ASSERT_EQ(f.primitives.size(), 3u);
  // The cached definition is turned (about +y, forward goes to -x); the
  // instances start again unturned.
  EXPECT_NEAR(primitiveCache[0].homeFrame.forward.x, -1.0f, 1e-3f);
  ExpectNear(f.primitives[0].homeFrame.forward, {0, 0, 1}, 1e-6f, "without .Rotate");
  auto angle = [](const Primitive& p) {
    return std::atan2(p.localFrame.right.z, p.localFrame.right.x);
  };
  // About +y, right (1, 0, 0) turns toward (0, 0, 1).
  EXPECT_NEAR(angle(f.primitives[1]), 0.78525f, 1e-5f) << "45 degrees, not 135";
  // 180 * 0.01745 is 3.141, just short of pi, so atan2 still returns it as a positive angle;
  // slightly past pi it would read as about -3.14.
  EXPECT_NEAR(angle(f.primitives[2]), 3.141f, 1e-5f) << "degrees times 0.01745";
  ExpectNear(f.primitives[1].mesh.frame.right, f.primitives[1].homeFrame.right, 0, "mesh frame");
}

// A vector key with too few numbers counts as absent as a whole; the numbers it does have are not
// used. What replaces it depends on where it stands: an instance falls back to its definition, a
// definition or group key to zero.
TEST_F(FigureLoaderTest, AVectorOfTheWrongCountTakesTheDefault) {
  const Figure f = Load(R"(
pad = { Xmodel = "cube.x" Pos = [5 6 7] Scale = [1 2] Dynamic = { Move = [1 0 0 9] } }
Figure1 = {
  Scale = [1 1 1] Position = [1 2]
  prim1 = { PrimitiveName = "pad" Pos = [1 2] Collision = { Move = [1 2 3] } }
})");
  ASSERT_EQ(f.primitives.size(), 1u);
  const Primitive& p = f.primitives[0];
  ExpectNear(p.homeFrame.position, {5, 6, 7}, 0, "two numbers for .Pos: the definition's");
  ExpectNear(p.mesh.scale, {0, 0, 0}, 0, "two numbers for a definition's .Scale: zero");
  EXPECT_EQ(p.movePeriod, 0.0f) << "four numbers for .Dynamic.Move";
  EXPECT_EQ(p.pushFactor, 0.0f) << "three numbers for .Collision.Move";
  ExpectNear(f.frame.position, {0, 0, 0}, 0, "two numbers for .Position");
}

// Parts are read from prim1 upward until a number is missing, so prim4 behind the gap is not
// loaded.
TEST_F(FigureLoaderTest, InstancesStopAtTheFirstMissingNumber) {
  const std::string defs = R"(box = { Xmodel = "cube.x" Scale = [1 1 1] Pos = [10 20 30] } )";
  const Figure gap = Load(defs + R"(
Figure1 = { prim1 = { PrimitiveName = "box" } prim2 = { PrimitiveName = "box" }
            prim4 = { PrimitiveName = "box" } })");
  EXPECT_EQ(gap.primitives.size(), 2u) << "prim1, prim2 and prim4 give two parts";
  // A missing group .Scale counts as 0 0 0, and the definition's 10 20 30 times 0 is the origin.
  // Tests that check a part's own .Pos therefore give the group a .Scale.
  for (const Primitive& p : gap.primitives)
    ExpectNear(p.homeFrame.position, {0, 0, 0}, 0, "without group .Scale every part at 0");
  // Loading sets harmful to 1, while a new figure holds 0; the last check of this test relies on
  // that difference.
  EXPECT_EQ(gap.harmful, 1);

  const Figure none =
      Load(defs + "Figure1 = { Position = [1 2 3] prim2 = { PrimitiveName = \"box\" } }");
  EXPECT_TRUE(none.primitives.empty()) << "no prim1, no parts";
  ExpectNear(none.frame.position, {1, 2, 3}, 0, "group keys of a figure without parts");

  // Loaded directly and not through Load, which starts from a fresh figure: the type 7 set
  // beforehand shows whether anything was written.
  Figure untouched;
  untouched.type = 7;
  // This parse has to replace the tree of the loads above, or their Figure1 block would still be
  // found.
  tree.Parse(defs + "\n");
  LoadFigure(untouched, "Figure1", tree, gameApp.device.get());
  EXPECT_EQ(untouched.type, 7) << "a missing figure block changes nothing";
  EXPECT_EQ(untouched.harmful, 0);
}

// The group's .Scale multiplies part positions axis by axis, 10 20 30 by 2 1 1 giving 20 20 30,
// but not mesh sizes. The group's .Position and .Rotate go into the figure's own frame and leave
// the parts' home frames alone.
TEST_F(FigureLoaderTest, GroupKeysPlaceTurnScaleAndSetTheFiguresMotions) {
  const Figure f = Load(R"(
box = { Xmodel = "cube.x" Scale = [1.5 1.5 1.5] }
Figure1 = {
  Position = [100 200 300] Type = 0 Rotate = [0 1 0 90] Scale = [2 1 1]
  DrotateVector = [0 1 0] DrotateAngleVector = 10 Dmove = [2 0 0 50 4] Dscale = [1 1 1 2]
  Interpolate = 1
  prim1 = { PrimitiveName = "box" Pos = [10 20 30] }
})");
  ASSERT_EQ(f.primitives.size(), 1u);
  const Primitive& p = f.primitives[0];
  ExpectNear(p.mesh.frame.position, {20, 20, 30}, 0, "group .Scale 2 1 1: mesh position");
  ExpectNear(p.localFrame.position, {20, 20, 30}, 0, "local position");
  ExpectNear(p.homeFrame.position, {20, 20, 30}, 0, "home position");
  ExpectNear(p.mesh.scale, {1.5f, 1.5f, 1.5f}, 0, "mesh sizes stay as they are");
  ExpectNear(f.frame.position, {100, 200, 300}, 0, "position");
  EXPECT_NEAR(f.frame.right.z, std::sin(90 * 0.01745f), 1e-6f);
  EXPECT_FLOAT_EQ(f.drotateSpeed, 10 * 0.01745f);
  // A part's .Dynamic.Move has its direction normalised, but .Dmove keeps its length, so 2 0 0
  // stays 2 0 0.
  ExpectNear(f.dmoveVector, {2, 0, 0}, 0, "the move vector is not normalised");
  EXPECT_EQ(f.dmoveTimer, 4.0f);
  EXPECT_EQ(f.dscaleTimer, 2.0f);
  EXPECT_EQ(f.interpolate, 1);
  // The rest frame has to be taken after .Position and .Rotate are applied, so it matches the
  // turned and placed frame.
  ExpectNear(f.restFrame.position, f.frame.position, 0, "rest frame");
  EXPECT_FLOAT_EQ(f.restFrame.right.z, f.frame.right.z);
}

// A wall figure of `parts` bricks, all at the figure's origin, with the
// wall keys `keys`.
std::string WallText(int parts, const std::string& keys) {
  // The bricks have no .Pos, so a part that gets no cell stays at the origin, where the tests look
  // for it.
  std::string text =
      R"(brick = { Xmodel = "cube.x" Scale = [1 1 1] } Figure1 = { Type = 1 )" + keys;
  // Counts from 1 without a gap, because the loader stops at the first missing number.
  for (int i = 1; i <= parts; ++i)
    text += " prim" + std::to_string(i) + " = { PrimitiveName = \"brick\" }";
  return text + " }";
}

// The wall's layout as the rule says it, written plainly: each part in turn
// draws a column and a row until no other part stands at that cell.
std::vector<Vec3> WallByTheRule(std::vector<Vec3> at, int columns, int rows, float sizeX,
                                float sizeY) {
  // Integer division drops the remainder: 1000 over 45 columns gives cells 22 wide, which cover
  // 990. The sign of the size is dropped here but kept in the position below.
  const int cellWidth = int(std::abs(std::trunc(sizeX))) / columns;
  const int cellHeight = int(std::abs(std::trunc(sizeY))) / rows;
  for (size_t i = 0; i < at.size(); ++i) {
    // Ends only when a draw hits a free cell, so callers must not pass more parts than the grid
    // has cells.
    for (;;) {
      // Column before row, and both drawn anew after a clash: each draw advances the generator, so
      // another order or number of draws would change every later cell.
      const int column = RandomInt(0, columns);
      const int row = RandomInt(0, rows);
      // Column 0 stands at minus half the size: 20 columns on 1000 run from -500 to 450 in steps
      // of 50.
      const float x = -sizeX / 2 + float(column * cellWidth);
      const float y = -sizeY / 2 + float(row * cellHeight);
      bool taken = false;
      // Parts not yet placed count too, at their starting place. On the 20 x 20 wall the origin is
      // the cell of column 10 and row 10, so it stays taken until the last part's turn. Comparing
      // floats exactly works because equal cells come from the same arithmetic.
      for (size_t j = 0; j < at.size(); ++j) taken |= j != i && at[j].x == x && at[j].y == y;
      if (!taken) {
        at[i] = {x, y, 0};
        break;
      }
    }
  }
  return at;
}

// Full and nearly full walls lay their parts out as the rule does, however
// many draws the last free cells take, and leave the generator where the
// rule leaves it.
TEST_F(FigureLoaderTest, NearlyFullWallsDrawUntilAFreeCellComesUp) {
  struct Case {
    int side;
    float size;
  };
  for (const Case c : {Case{20, 1000}, Case{45, 1000}, Case{64, 640}}) {
    const std::string keys = "ChaosBox = [" + std::to_string(c.size) + " " +
                             std::to_string(c.size) + " 0] WallWidth = " + std::to_string(c.side) +
                             " WallHeight = " + std::to_string(c.side);
    // A full wall and one with three cells to spare. On the full 64 x 64 wall the last part has
    // one free cell among 4096, so it may take thousands of draws.
    for (const int parts : {c.side * c.side, c.side * c.side - 3}) {
      for (const uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(parts) + " parts on " + std::to_string(c.side) + " x " +
                     std::to_string(c.side) + ", seed " + std::to_string(seed));
        SeedRandom(seed);
        const Figure f = Load(WallText(parts, keys));
        // Read before the generator is seeded again for the replay, which would overwrite it.
        const uint32_t after = RandomState();
        SeedRandom(seed);
        const std::vector<Vec3> want =
            WallByTheRule(std::vector<Vec3>(size_t(parts)), c.side, c.side, c.size, c.size);
        EXPECT_EQ(after, RandomState()) << "the later draws differ";
        ASSERT_EQ(f.primitives.size(), want.size());
        // Counts the misplaced parts, so that a wrong wall gives one failure and not thousands.
        size_t differ = 0;
        for (size_t i = 0; i < want.size(); ++i) {
          const Vec3& got = f.primitives[i].homeFrame.position;
          differ += got.x != want[i].x || got.y != want[i].y;
        }
        EXPECT_EQ(differ, 0u) << "parts off the rule's cells";
      }
    }
  }
}

// A wall whose only free cells lie in rows the draw never reaches (past the
// raw value's 32768): the part without a cell it can draw stays in place, and
// the layout ends.
TEST_F(FigureLoaderTest, AWallWithNoFreeCellTheDrawReachesEnds) {
  // Rows 2 high at -1e9, where a float's step is 64: the 32768 rows the draw
  // reaches stand at 1025 heights.
  const std::string keys = "ChaosBox = [0 2000000000 0] WallWidth = 1 WallHeight = 1000000000";
  ::testing::internal::CaptureStderr();
  // One part more than there are heights, in a single column. The 1025 heights lie near -1e9, so
  // the part left over at 0 adds a value of its own and makes 1026.
  const Figure f = Load(WallText(1026, keys));
  const std::string said = ::testing::internal::GetCapturedStderr();
  std::set<float> heights;
  for (const Primitive& p : f.primitives) heights.insert(p.homeFrame.position.y);
  EXPECT_EQ(heights.size(), 1026u);
  EXPECT_TRUE(heights.contains(0.0f)) << "the last part stays at the figure's origin";
  EXPECT_NE(said.find("Figure1"), std::string::npos) << said;
}

TEST_F(FigureLoaderTest, WallPartsTakeDistinctCellsOfTheGrid) {
  const auto wall = WallText;
  const std::string grid = "ChaosBox = [1000 500 0] WallWidth = 10 WallHeight = 5";
  // 20 parts leave cells free; 50 fill the 10 x 5 grid exactly.
  for (int parts : {20, 50}) {
    const Figure f = Load(wall(parts, grid));
    std::set<std::pair<float, float>> cells;
    for (const Primitive& p : f.primitives) {
      const Vec3& at = p.homeFrame.position;
      cells.insert({at.x, at.y});
      // Cells are 1000 / 10 = 100 wide and 500 / 5 = 100 high. Adding back half the size makes
      // each valid coordinate a multiple of 100, with x from -500 to 400 and y from -250 to 150.
      EXPECT_EQ(std::fmod(at.x + 500, 100.0f), 0.0f) << at.x;
      EXPECT_GE(at.x, -500.0f);
      EXPECT_LE(at.x, 400.0f);
      EXPECT_EQ(std::fmod(at.y + 250, 100.0f), 0.0f) << at.y;
      EXPECT_GE(at.y, -250.0f);
      EXPECT_LE(at.y, 150.0f);
      EXPECT_EQ(at.z, 0.0f);
      ExpectNear(p.mesh.frame.position, at, 0, "mesh position");
      ExpectNear(p.localFrame.position, at, 0, "local position");
    }
    EXPECT_EQ(cells.size(), size_t(parts)) << "parts share a cell";
  }

  // More parts than cells, and grids of no width, end: the parts without a
  // free cell stay where their instances put them.
  ::testing::internal::CaptureStderr();
  const Figure over = Load(wall(51, grid));
  const Figure narrow = Load(wall(3, "ChaosBox = [50 500 0] WallWidth = 0 WallHeight = -2"));
  // 5 / 1000 is 0 in whole numbers, so all cells fall on one point and only one part can take it;
  // the check is that the layout ends.
  const Figure collapsed = Load(wall(12, "ChaosBox = [5 5 0] WallWidth = 1000 WallHeight = 1000"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  std::set<std::pair<float, float>> cells;
  for (const Primitive& p : over.primitives)
    cells.insert({p.homeFrame.position.x, p.homeFrame.position.y});
  EXPECT_EQ(cells.size(), 51u) << "every cell is taken, and one part is left over";
  // The rows stand at -250, -150, -50, 50 and 150, so the origin is no cell and can only be the
  // part left over.
  EXPECT_TRUE(cells.contains({0.0f, 0.0f})) << "the part left over stays at the figure's origin";
  EXPECT_NE(said.find("Figure1"), std::string::npos) << said;
  // Width 0 and height -2 both count as 1, so the only cell starts at -50 / 2 and -500 / 2, and
  // the first part gets it.
  ExpectNear(narrow.primitives[0].homeFrame.position, {-25, -250, 0}, 0, "one cell of 50 x 500");
  EXPECT_EQ(collapsed.primitives.size(), 12u);
}

TEST_F(FigureLoaderTest, ChaosBoxPartsLieInsideTheBox) {
  const std::string defs = R"(bit = { Xmodel = "cube.x" Scale = [1 1 1] } )";
  auto box = [&](const std::string& keys) {
    std::string text = defs + "Figure1 = { Type = 2 " + keys;
    for (int i = 1; i <= 30; ++i)
      text += " prim" + std::to_string(i) + " = { PrimitiveName = \"bit\" Pos = [5 5 5] }";
    return text + " }";
  };
  const Figure f = Load(box("ChaosBox = [200 200 200]"));
  std::set<float> xs;
  for (const Primitive& p : f.primitives) {
    const Vec3& at = p.homeFrame.position;
    for (float c : {at.x, at.y, at.z}) {
      // A size of 200 gives whole numbers from -100 up to 99; the upper edge itself is not drawn.
      EXPECT_GE(c, -100.0f);
      EXPECT_LE(c, 99.0f);
      EXPECT_EQ(c, std::floor(c));
    }
    ExpectNear(p.mesh.frame.position, at, 0, "mesh position");
    ExpectNear(p.localFrame.position, at, 0, "local position");
    xs.insert(at.x);
  }
  EXPECT_GT(xs.size(), 10u) << "the points are spread";

  // Without .ChaosBox, or with sizes below 1, nothing is spread.
  for (const char* keys : {"", "ChaosBox = [0.5 -20 1e39]"}) {
    // The parts' own 5 5 5 does not show, because the group has no .Scale. The size 1e39 is beyond
    // a float's range and must spread nothing either.
    const Figure flat = Load(box(keys));
    for (const Primitive& p : flat.primitives)
      ExpectNear(p.homeFrame.position, {0, 0, 0}, 0, std::string("chaos box ") + keys);
  }
}

TEST_F(FigureLoaderTest, CachedDefinitionsAreFoundByTheirExactName) {
  EXPECT_EQ(FindCachedPrimitive("gate"), 1) << "an empty cache gives 1";
  Load(std::string(GATE) + R"(Figure1 = { prim1 = { PrimitiveName = "gate" } }
Figure2 = { prim1 = { PrimitiveName = "gate" Pos = [9 9 9] } })");
  // Uses the tree that Load has just parsed, so Figure2 must find the definition already cached
  // and not add a second entry.
  Figure second;
  LoadFigure(second, "Figure2", tree, gameApp.device.get());
  ASSERT_EQ(primitiveCache.size(), 1u);
  EXPECT_EQ(FindCachedPrimitive("gate"), 0);
  // A miss gives 1 here and for the empty cache above. Neither is a valid index, so the result has
  // to be checked against the cache before use.
  EXPECT_EQ(FindCachedPrimitive("Gate"), 1) << "names differing in case are different";
  EXPECT_EQ(second.primitives[0].mesh.mesh, primitiveCache[0].mesh.mesh);

  // A name longer than the game's 55 characters is kept whole.
  const std::string longName(80, 'q');
  const Figure f = Load(longName + R"( = { Xmodel = "cube.x" Scale = [1 1 1] }
Figure1 = { prim1 = { PrimitiveName = ")" +
                        longName + R"(" } })");
  ASSERT_EQ(f.primitives.size(), 1u);
  EXPECT_EQ(f.primitives[0].name, longName);
}

using FigureLoaderDeathTest = FigureLoaderTest;

TEST_F(FigureLoaderDeathTest, AMissingDefinitionEndsTheGameWithItsName) {
  // In this style the child process runs the test binary again up to the death test, instead of
  // going on from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* cases[] = {
      R"(Figure1 = { prim1 = { PrimitiveName = "nothing" } })",
      R"(Figure1 = { prim1 = { Pos = [1 2 3] } })",  // no name: the empty one
  };
  const char* named[] = {"nothing", ""};
  for (int i = 0; i < 2; ++i) {
    // The pattern may match anywhere in the child's stderr, and the exit code must be 1 as well.
    EXPECT_EXIT(Load(cases[i]), testing::ExitedWithCode(1),
                std::string("Error read primitive    ") + named[i])
        << cases[i];
  }
}

}  // namespace
