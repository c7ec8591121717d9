/*
 * Checks where PlaceTrackFigures puts figures and their parts along a path, and how PointAlongPath
 * walks it. The paths are straight and evenly spaced, so the expected positions follow from the
 * spacing. The tests of placement fill the globals pathPoints and trackFigures, call
 * PlaceTrackFigures and read the changed figures back; where the drawn point matters, the random
 * generator is seeded just before the call. The fixture resets the globals before each test and
 * empties the lists after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/Random.h"
#include "hub/testing/Globals.h"
#include "race/FigurePlacement.h"
#include "race/RaceGlobals.h"
#include "race/TrackLoading.h"
#include "race/tests/FlatGround.h"
#include "scene/Figure.h"
#include "scene/Terrain.h"
#include "shell/TextureNameList.h"

namespace {

// A straight path along +x near z 5000, `spacing` apart, over a flat field;
// off the terrain's sample points, where a vertical hit test finds no cell.
std::vector<ObjectFrame> StraightPath(int count, float spacing = 100.0f, float y = 300.0f) {
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i) points.push_back({1037.0f + i * spacing, y, 5041.0f});
  // TrackFrames closes the track, so the last point faces back along the whole line to the first.
  return TrackFrames(points);
}

Figure FigureWithParts(std::initializer_list<float> restZ) {
  Figure figure;
  for (float z : restZ) {
    // All three frames start at the same offset, so a test can tell which of them the placement
    // moved. The z is the part's distance along the path: negative lies ahead, positive behind.
    Primitive& part = figure.primitives.emplace_back();
    part.homeFrame.position = {20.0f, 30.0f, z};
    part.localFrame.position = part.homeFrame.position;
    part.mesh.frame.position = part.homeFrame.position;
  }
  figure.dscaleVector = {1.0f, 1.0f, 1.0f};  // as the loader leaves a figure without a pulse
  return figure;
}

class FigurePlacementTest : public testing::Test {
 protected:
  void SetUp() override { shell_testing::ResetGlobals(); }
  void TearDown() override {
    // These lists are global and would carry over into the next test.
    trackFigures.clear();
    pathPoints.clear();
    trackTerrain.reset();
    ReleaseTextureLists();
  }
};

TEST_F(FigurePlacementTest, EachFigureStandsInItsOwnShareFacingThePreviousPointLevel) {
  pathPoints = StraightPath(300, 10.0f);
  // The path climbs: the figure still faces back level.
  for (size_t i = 0; i < pathPoints.size(); ++i) pathPoints[i].position.y = float(i) * 5.0f;
  trackFigures.assign(3, Figure());
  SeedRandom(1);
  PlaceTrackFigures();
  // These values hang on the seed and on the number and order of random draws in
  // PlaceTrackFigures. The bounds below are looser: each figure has a share of 100 points and
  // stands in the last 66 of it, such as 134 to 199 for figure 1.
  const int expected[3] = {75, 187, 298};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("figure " + std::to_string(i));
    const Figure& figure = trackFigures[size_t(i)];
    EXPECT_EQ(figure.placementIndex, expected[i]);
    EXPECT_GE(figure.placementIndex, i * 100 + 34);
    EXPECT_LE(figure.placementIndex, i * 100 + 99);
    EXPECT_FLOAT_EQ(figure.frame.position.x, pathPoints[size_t(expected[i])].position.x);
    EXPECT_NEAR(figure.frame.forward.x, -1.0f, 1e-5f) << "towards the previous point";
    // The path rises 5 for every 10 units, so an aim straight at the previous point would give a y
    // of about -0.45.
    EXPECT_NEAR(figure.frame.forward.y, 0.0f, 1e-5f) << "level";
    EXPECT_EQ(figure.restFrame.position.x, figure.frame.position.x);
  }
}

// The walks of 150 cover one and a half segments. The drawn point must therefore lie at least two
// points from either end, or a walk would turn round onto the closing segment and the signs below
// would fail.
TEST_F(FigurePlacementTest, InterpolatedPartsLieAlongThePathFacingEachOther) {
  pathPoints = StraightPath(60);
  trackFigures.push_back(FigureWithParts({0.0f, -150.0f, 150.0f}));
  trackFigures[0].interpolate = 1;
  PlaceTrackFigures();
  const Figure& figure = trackFigures[0];
  const std::vector<Primitive>& parts = figure.primitives;
  EXPECT_FLOAT_EQ(parts[0].homeFrame.position.x, 20.0f) << "under one unit: the offset stays";
  EXPECT_NEAR(parts[1].homeFrame.position.x, 150.0f, 1e-3f) << "ahead, along the path";
  EXPECT_NEAR(parts[1].homeFrame.position.z, 0.0f, 1e-3f) << "on the path line";
  EXPECT_NEAR(parts[2].homeFrame.position.x, -150.0f, 1e-3f) << "behind";
  for (const Primitive& part : parts) {
    EXPECT_EQ(part.localFrame.position.x, part.homeFrame.position.x);
    EXPECT_NEAR(part.homeFrame.up.y, 1.0f, 1e-4f) << "upright";
  }
  EXPECT_GT(parts[0].homeFrame.forward.x, 0.9f) << "the first faces the second";
  // The second part stands at 150 and the third at -150, so they look at each other along x.
  EXPECT_NEAR(parts[1].homeFrame.forward.x, -1.0f, 1e-4f) << "the second faces the third";
  EXPECT_NEAR(parts[2].homeFrame.forward.x, 1.0f, 1e-4f) << "the last faces its predecessor";
  EXPECT_NEAR(parts[1].localFrame.forward.x, -1.0f, 1e-4f) << "both rest frames turn";
}

TEST_F(FigurePlacementTest, WalksAlongThePathWrapAtBothEnds) {
  // Ten points 100 apart: the closing segment from point 9 to 0 is 900 long.
  const std::vector<ObjectFrame> path = StraightPath(10);
  struct Case {
    int anchor;
    float length;
    bool backwards;
    float x;
  };
  // Each x is given without the path's start offset of 37. From point 1, 250 back uses 100 to
  // reach point 0 and the other 150 on the closing segment towards point 9, ending at 1150. From
  // point 8, 1000 on uses 100 to reach point 9 and 900 to come back to point 0, at 1000.
  for (const Case& c : {Case{1, 250.0f, true, 1150.0f}, Case{8, 1000.0f, false, 1000.0f},
                        Case{3, 50.0f, false, 1350.0f}, Case{0, 100.0f, true, 1100.0f}}) {
    EXPECT_NEAR(PointAlongPath(path, c.anchor, c.length, c.backwards).x, c.x + 37.0f, 1e-2f)
        << "from " << c.anchor << (c.backwards ? " back " : " on ") << c.length;
  }
}

// Segments of length 0 never use up the 150 units, so a walk that waited for them to run out would
// loop forever. It must give up and return the shared position.
TEST_F(FigurePlacementTest, AWalkOverALapOfZeroLengthSegmentsEnds) {
  std::vector<ObjectFrame> path(5);
  for (ObjectFrame& point : path) point.position = {7.0f, 8.0f, 9.0f};
  EXPECT_FLOAT_EQ(PointAlongPath(path, 2, 150.0f, false).x, 7.0f);
  EXPECT_FLOAT_EQ(PointAlongPath(path, 2, 150.0f, true).z, 9.0f);
}

TEST_F(FigurePlacementTest, APathShortOfTwoPointsAFigureKeepsTheFirstFiguresItHasRoomFor) {
  struct Case {
    int points, figures;
    size_t kept;
  };
  // A figure needs two points, so 6 points keep 3 of 5 figures, 5 points keep 2, and a single
  // point keeps none.
  for (const Case& c : {Case{6, 5, 3}, Case{5, 5, 2}, Case{1, 2, 0}, Case{0, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.figures) + " figures");
    pathPoints = StraightPath(c.points);
    trackFigures.assign(size_t(c.figures), Figure());
    // The wall width serves only as a tag that shows which figures survived.
    for (int i = 0; i < c.figures; ++i) trackFigures[size_t(i)].wallWidth = i;
    testing::internal::CaptureStderr();
    PlaceTrackFigures();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("left out"), std::string::npos) << said;
    ASSERT_EQ(trackFigures.size(), c.kept);
    for (size_t i = 0; i < c.kept; ++i) {
      EXPECT_EQ(trackFigures[i].wallWidth, int(i)) << "the first ones stay";
      EXPECT_LT(trackFigures[i].placementIndex, c.points);
      // Index 0 is ruled out because a figure faces the point before its own.
      EXPECT_GE(trackFigures[i].placementIndex, 1);
    }
  }
}

TEST_F(FigurePlacementTest, FiguresRestOnTheGroundByTheirBoxAndKeepTheirHeightOffIt) {
  MakeFlatGround();
  pathPoints = StraightPath(40);
  // The second figure's share (points 27 to 39) lies far off the field.
  for (size_t i = 26; i < pathPoints.size(); ++i)
    pathPoints[i].position = {-50000.0f - float(i), 700.0f, 5000.0f};
  trackFigures.assign(2, Figure());
  SeedRandom(3);
  PlaceTrackFigures();
  // The path lies at 300 and the field at 100, so the figure has come down to the ground. It has
  // no parts, hence the box of 0.
  EXPECT_FLOAT_EQ(trackFigures[0].frame.position.y, 100.0f) << "a box of 0 rests at the ground";
  EXPECT_FLOAT_EQ(trackFigures[0].restFrame.position.y, 100.0f);
  EXPECT_FLOAT_EQ(trackFigures[1].frame.position.y, 700.0f) << "off the field: its own height";
}

}  // namespace
