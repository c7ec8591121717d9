/*
 * Checks the terrain's arithmetic without a device: finding the cell under a point, laying out
 * vertices, choosing the cells to draw, hitting the ground and reading height maps. A test makes
 * the terrain, may overwrite its heights or heightScale, and then calls BuildMesh(nullptr), which
 * fills the vertices but reports failure because it cannot make buffers. BuildMesh has to follow a
 * change of heights, since the vertices hold the scaled heights from when it ran. WorldToCell and
 * VisibleCells need no more than Make.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/ObjectFrame.h"
#include "platform/Resources.h"
#include "scene/Terrain.h"
#include "shell/TextureNameList.h"

namespace {

// A terrain made without a device: everything but the vertex buffers.
class TerrainTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseTextureLists(); }

  void Make(int sizeX, int sizeZ, float cell, float heightScale, float textureScale = 6.0f) {
    testing::internal::CaptureStderr();  // the pictures cannot load without a device
    ASSERT_EQ(
        terrain.Init(sizeX, sizeZ, cell, cell, heightScale, "grass.bmp", textureScale, nullptr),
        platform::S_OK);
    testing::internal::GetCapturedStderr();
  }

  Terrain terrain;
};

ObjectFrame CameraAt(float x, float z, Vec3 forward) {
  ObjectFrame camera;
  camera.position.Set(x, 500.0f, z);
  camera.forward = forward;
  return camera;
}

}  // namespace

TEST_F(TerrainTest, WorldToCellDividesByTheWholeCellSize) {
  Make(128, 128, 300.0f, 5.0f);
  struct Case {
    float x, z;
    int cellX, cellZ;
  };
  // The quotient is cut toward zero: 1250 / 300 = 4.17 gives 4. The axes are judged apart, so one
  // can be outside while the other has its cell. 1e30 and NaN fit no int and count as outside.
  const Case cases[] = {
      {450, 1250, 1, 4},           {-100, 50, 0, 0},  // between -300 and 0: still cell 0
      {38200, 0, CELL_OUTSIDE, 0},                    // cell 127 is past the last, 126
      {38099, 38099, 126, 126},    {-300, 0, CELL_OUTSIDE, 0},
      {0, 1e30f, 0, CELL_OUTSIDE}, {std::nanf(""), 0, CELL_OUTSIDE, 0},
  };
  for (const Case& c : cases) {
    int x = -1, z = -1;
    terrain.WorldToCell({c.x, 0, c.z}, x, z);
    EXPECT_EQ(x, c.cellX) << c.x << ", " << c.z;
    EXPECT_EQ(z, c.cellZ) << c.x << ", " << c.z;
  }
  // The size is cut to a whole number first: 300.9 divides like 300.
  Make(128, 128, 300.9f, 5.0f);
  // The x of 601 tells the two sizes apart: 601 / 300 gives 2, while 601 / 300.9 = 1.997 would
  // give 1.
  int x = 0, z = 0;
  terrain.WorldToCell({601, 0, 600}, x, z);
  EXPECT_EQ(x, 2);
}

// The x size is good and the z size bad, yet afterwards x is outside too: a refused Init leaves
// the whole terrain without cells. NaN compares false with any number, so a bare size < 1 would
// let it pass.
TEST_F(TerrainTest, CellSizesBelowOneAreRefusedAndLeaveNothingToHitOrDraw) {
  for (float bad : {0.5f, 0.0f, -300.0f, std::nanf("")}) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::Failed(terrain.Init(128, 128, 300, bad, 5, "grass.bmp", 6, nullptr)))
        << bad;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("TerraZ must be at least 1"), std::string::npos) << said;
    int x = 0, z = 0;
    terrain.WorldToCell({450, 0, 450}, x, z);
    EXPECT_EQ(x, CELL_OUTSIDE);
    Vec3 hit{1, 2, 3};
    EXPECT_FALSE(HitTerrain({450, 0, 450}, &terrain, {450, 2000, 450}, {450, -2000, 450}, hit));
    EXPECT_TRUE(platform::Failed(terrain.BuildMesh(nullptr)));
  }
  Vec3 hit;
  EXPECT_FALSE(HitTerrain({}, nullptr, {0, 1, 0}, {0, -1, 0}, hit)) << "no terrain";
}

// 128 samples a side make 127 cells, and 2 x 127 x 127 = 32258 triangles. The first buffer gets 63
// x 127 x 2 = 16002 of them, the second 64 x 127 x 2 = 16256. Both counts are set although
// BuildMesh fails.
TEST_F(TerrainTest, CountsAndTheSplitBetweenTheTwoBuffers) {
  Make(128, 128, 300.0f, 5.0f);
  EXPECT_EQ(terrain.triangleCount, 32258);
  EXPECT_EQ(terrain.vertices.size(), 6u * 127 * 127);
  EXPECT_EQ(terrain.heights.size(), 128u * 128);
  EXPECT_TRUE(platform::Failed(terrain.BuildMesh(nullptr))) << "no device, no buffers";
  EXPECT_EQ(terrain.firstBufferTriangles, 16002.0f) << "the first 63 rows of cells";
  EXPECT_EQ(terrain.secondBufferTriangles, 16256.0f) << "the last 64";
  EXPECT_FALSE(terrain.firstBuffer);
}

TEST_F(TerrainTest, BuildMeshLaysSixVerticesPerCellWithShadeAndBothTextureSets) {
  // 3 rows of 4 samples; heights chosen for the shade: 0, 255 x 5 = 1275
  // (grey 250), and with scale 5.4: 1376.9 (grey 255) and 1377 (wraps to 0).
  Make(3, 4, 100.0f, 5.0f, 4.0f);
  // Row i, column j sits at i * 4 + j, so the 255 at index 10 is row 2, column 2: corner D of cell
  // (1, 1), the last of its six vertices.
  const uint8_t heights[12] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 255, 110};
  std::memcpy(terrain.heights.data(), heights, 12);
  terrain.BuildMesh(nullptr);
  ASSERT_EQ(terrain.vertices.size(), 6u * 2 * 3);
  // Cell (0, 1): A = (0, 1), B = (0, 2), C = (1, 1), then C, B, D = (1, 2).
  const TerrainVertex* cell = terrain.CellTriangles(0, 1);
  const int samples[6][2] = {{0, 1}, {0, 2}, {1, 1}, {1, 1}, {0, 2}, {1, 2}};
  for (int k = 0; k < 6; ++k) {
    const auto [i, j] = samples[k];
    EXPECT_EQ(cell[k].x, i * 100.0f) << k;
    EXPECT_EQ(cell[k].z, j * 100.0f) << k;
    EXPECT_EQ(cell[k].y, heights[i * 4 + j] * 5.0f) << k;
  }
  // The expected greys fit 175 + height / 17 cut to a whole number: height 0 gives 175, and 1275
  // gives 175 + 75 = 250.
  EXPECT_EQ(terrain.CellTriangles(1, 1)[5].y, 1275.0f);
  EXPECT_EQ(terrain.CellTriangles(1, 1)[5].diffuse, 0xFFFAFAFAu) << "grey 250 at 1275";
  EXPECT_EQ(terrain.CellTriangles(0, 0)[0].diffuse, 0xFFAFAFAFu) << "grey 175 at 0";
  // The detail picture once per cell.
  const float detail[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(cell[k].detailU, detail[k][0]) << k;
    EXPECT_EQ(cell[k].detailV, detail[k][1]) << k;
  }

  Make(2, 2, 100.0f, 5.4f);
  // Index 2 is row 1, column 0: corner C of the one cell. 1377 / 17 = 81 takes the shade to 256,
  // one more than eight bits hold; with scale 5.399 the height is 1376.7 and the shade 255.
  terrain.heights = {0, 0, 255, 0};
  terrain.BuildMesh(nullptr);
  EXPECT_FLOAT_EQ(terrain.CellTriangles(0, 0)[2].y, 1377.0f);
  EXPECT_EQ(terrain.CellTriangles(0, 0)[2].diffuse, 0xFF000000u) << "the shade wraps at 1377";
  terrain.heightScale = 5.399f;
  terrain.BuildMesh(nullptr);
  EXPECT_EQ(terrain.CellTriangles(0, 0)[2].diffuse, 0xFFFFFFFFu) << "255 just below";
}

TEST_F(TerrainTest, TheTerrainPictureRepeatsEveryScaleCells) {
  struct Case {
    float scale;
    std::vector<float> v;  // at A of the cells of a row
  };
  const Case cases[] = {
      // Above 0.99 the coordinate goes back to 0 before the step.
      {4.0f, {0, 0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.25f}},
      {6.0f, {0, 1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f, 1.0f, 1 / 6.0f, 2 / 6.0f}},
  };
  for (const Case& c : cases) {
    const int cells = int(c.v.size());
    Make(cells + 1, cells + 1, 100.0f, 1.0f, c.scale);
    terrain.BuildMesh(nullptr);
    for (int j = 0; j < cells; ++j) {
      const TerrainVertex* t = terrain.CellTriangles(0, j);
      EXPECT_NEAR(t[0].v, c.v[size_t(j)], 1e-5) << "scale " << c.scale << " cell " << j;
      EXPECT_NEAR(t[1].v, c.v[size_t(j)] + 1 / c.scale, 1e-5) << "B";
      EXPECT_EQ(t[0].u, 0.0f) << "row 0 starts at u 0";
      EXPECT_NEAR(t[2].u, 1 / c.scale, 1e-6) << "C";
      // The rows follow the same rule in u, and v starts over in each row.
      const TerrainVertex* down = terrain.CellTriangles(j, 0);
      EXPECT_NEAR(down[0].u, c.v[size_t(j)], 1e-5) << "scale " << c.scale << " row " << j;
      EXPECT_EQ(down[0].v, 0.0f);
    }
  }
}

TEST_F(TerrainTest, RenderDrawsTheCellsAheadOfTheCamera) {
  Make(128, 128, 300.0f, 5.0f);
  // 18150 / 300 = 60.5, the middle of cell 60.
  const float centre = 60 * 300.0f + 150.0f;
  const float d = std::sqrt(0.5f);
  struct Case {
    const char* what;
    ObjectFrame camera;
    int firstRow, lastRow, firstColumn, lastColumn;
  };
  // Along the view the range goes from 1 cell behind to 40 ahead, and across it 40 to both sides;
  // a diagonal view takes 40 all round. Near the corner, in cell (1, 126), the field cuts it: 1 -
  // 40 becomes 0 and 126 + 1 becomes 126.
  const Case cases[] = {
      {"along +x", CameraAt(centre, centre, {1, 0, 0}), 59, 100, 20, 100},
      {"along -x", CameraAt(centre, centre, {-1, 0, 0}), 20, 61, 20, 100},
      {"along +z", CameraAt(centre, centre, {0, 0, 1}), 20, 100, 59, 100},
      {"along -z", CameraAt(centre, centre, {0, 0, -1}), 20, 100, 20, 61},
      {"diagonally", CameraAt(centre, centre, {d, 0, d}), 20, 100, 20, 100},
      {"near a corner", CameraAt(450, 38000, {0, 0, 1}), 0, 41, 125, 126},
  };
  for (const Case& c : cases) {
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    terrain.VisibleCells(c.camera, r0, r1, c0, c1);
    EXPECT_EQ(r0, c.firstRow) << c.what;
    EXPECT_EQ(r1, c.lastRow) << c.what;
    EXPECT_EQ(c0, c.firstColumn) << c.what;
    EXPECT_EQ(c1, c.lastColumn) << c.what << " (the last column is not drawn)";
  }
  int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
  terrain.VisibleCells(CameraAt(-5000, centre, {1, 0, 0}), r0, r1, c0, c1);
  EXPECT_GT(r0, r1) << "off the field nothing is drawn";
}

TEST_F(TerrainTest, HitFindsTheGroundAroundThePositionsCellOnly) {
  // A slope rising along x by 10 a row: the ground at x is x / 100 x 10 x 2.
  Make(128, 128, 100.0f, 2.0f);
  for (int i = 0; i < 128; ++i)
    for (int j = 0; j < 128; ++j) terrain.heights[size_t(i) * 128 + size_t(j)] = uint8_t(i);
  terrain.BuildMesh(nullptr);
  // Row i has height i, doubled by the scale: at x 5050 the ground is 50.5 x 2 = 101.
  auto ground = [](float x) { return x / 100.0f * 2.0f; };
  struct Case {
    const char* what;
    Vec3 position;
    Vec3 through;  // a vertical segment through this point
    bool hits;
  };
  // The search covers the position's cell, here (50, 50), and the cells around it, so x 5120 in
  // row 51 is found and 5250 in row 52 is not. At the edges it stops with the field, which ends at
  // 127 x 100 = 12700.
  const Case cases[] = {
      {"under the position", {5050, 0, 5030}, {5050, 0, 5030}, true},
      {"a neighbouring cell", {5050, 0, 5030}, {5120, 0, 4950}, true},
      {"two cells off", {5050, 0, 5030}, {5250, 0, 5030}, false},
      {"along the first row", {50, 0, 5030}, {10, 0, 5130}, true},
      {"in the last corner", {12690, 0, 12690}, {12610, 0, 12650}, true},
      {"past the last corner", {12690, 0, 12690}, {12750, 0, 12650}, false},
  };
  for (const Case& c : cases) {
    Vec3 hit{-1, -1, -1};
    const bool hits = HitTerrain(c.position, &terrain, c.through.Plus({0, 2000, 0}),
                                 c.through.Minus({0, 2000, 0}), hit);
    EXPECT_EQ(hits, c.hits) << c.what;
    if (hits) {
      EXPECT_NEAR(hit.x, c.through.x, 1e-2) << c.what;
      EXPECT_NEAR(hit.y, ground(c.through.x), 1e-2) << c.what;
    } else {
      EXPECT_EQ(hit.x, -1.0f) << c.what << ": a miss leaves the point alone";
    }
  }
  Vec3 hit{-1, -1, -1};
  EXPECT_FALSE(HitTerrain({-500, 0, 50}, &terrain, {50, 100, 50}, {50, -100, 50}, hit))
      << "a position off the field";
  EXPECT_EQ(hit.x, -1.0f);
}

TEST_F(TerrainTest, HitGivesTheCrossingNearestThePositionNotTheStart) {
  // A ridge along z at row 5, 100 high, in a flat field.
  Make(16, 16, 100.0f, 1.0f);
  for (int j = 0; j < 16; ++j) terrain.heights[5 * 16 + size_t(j)] = 100;
  terrain.BuildMesh(nullptr);
  // A level segment at height 50 crosses the ridge's two slopes, at x 450
  // and x 550.
  const Vec3 start{350, 50, 520}, end{640, 50, 520};
  // The positions lie in rows 4 and 5, so both slopes are within reach each time and the distance
  // decides: along x the crossings are 30 and 130 away from 420, but 140 and 40 away from 590.
  Vec3 hit;
  ASSERT_TRUE(HitTerrain({420, 0, 520}, &terrain, start, end, hit));
  EXPECT_NEAR(hit.x, 450.0f, 1e-2);
  ASSERT_TRUE(HitTerrain({590, 0, 520}, &terrain, start, end, hit));
  EXPECT_NEAR(hit.x, 550.0f, 1e-2) << "nearer the position than the start's crossing";
}

TEST_F(TerrainTest, HeightsAreTheGreyLevelsOfTheHeightMap) {
  // The maps are 8-bit bitmaps whose palette entry k is the grey 255 - k:
  // read the indices straight from the resource's bytes.
  auto indexAt = [](uint32_t resource, int row, int column) {
    // Bytes 10 to 13 of a bitmap file give the offset of its pixels. Rows are stored bottom first,
    // so row 0 is the last one; 128 bytes is a multiple of 4, so rows carry no padding.
    const auto bytes = platform::FindResource(resource);
    uint32_t offset = 0;
    std::memcpy(&offset, bytes.data() + 10, 4);
    return bytes[offset + size_t(127 - row) * 128 + size_t(column)];  // rows from the bottom
  };
  Make(128, 128, 300.0f, 5.0f);
  struct Case {
    const char* name;
    uint32_t resource;
  };
  // Names are matched exactly: an unknown one and one that differs in case both get the map of
  // resource 1000, and heightMapName still keeps the name asked for.
  for (const Case c : {Case{"02-sepang.bmp", 2000}, Case{"17-suzuka.bmp", 17000},
                       Case{"no such map", 1000}, Case{"02-Sepang.bmp", 1000}}) {
    ASSERT_FALSE(platform::FindResource(c.resource).empty()) << c.resource;
    ASSERT_EQ(terrain.LoadHeightMap(c.name, nullptr), platform::S_OK) << c.name;
    EXPECT_EQ(terrain.heightMapName, c.name);
    // Counted, so that a wrong map fails once and not up to 16384 times.
    int differing = 0;
    for (int i = 0; i < 128; ++i)
      for (int j = 0; j < 128; ++j)
        differing +=
            terrain.heights[size_t(i) * 128 + size_t(j)] != 255 - indexAt(c.resource, i, j);
    EXPECT_EQ(differing, 0) << c.name;
  }
}
