/*
 * Checks how a track's text files become race state: numbers into points, points into oriented
 * frames, and those into blue rings, flags and figures. The parsing and placement tests call
 * functions on values alone. The loading tests write small files under relative paths, set the
 * globals that name them, call one loader and then look at the global lists it fills. Those lists
 * and the model and mesh caches outlive a single test, so the flag, light and figure tests empty
 * them when done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TrackFolder.h"
#include "platform/testing/FileCosts.h"
#include "race/PathSearch.h"
#include "race/PointFile.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/TrackLimits.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/ModelCache.h"
#include "scene/StaticMesh.h"
#include "scene/tests/FigureFixture.h"
#include "scene/tests/ModelFixture.h"

namespace {

// Builds a straight path along +x with its points 100 apart, so a frame's x tells its index: point
// 33 lies at 3300. It is called with 0 and 1 points too, so TrackFrames has to accept such short
// lists.
std::vector<ObjectFrame> PathOf(size_t n) {
  std::vector<Vec3> points;
  for (size_t i = 0; i < n; ++i) points.push_back({float(i) * 100.0f, 0.0f, 0.0f});
  return TrackFrames(points);
}

// The angle in radians. Rounding can carry the cosine of two parallel vectors just past 1, where
// acos gives NaN, so it is clamped first. Neither vector may have length zero.
float AngleBetween(const Vec3& a, const Vec3& b) {
  return std::acos(std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0f, 1.0f));
}

// The three numbers differ, so swapping any two axes would fail one of the checks.
TEST(PointFile, PointsAreWrittenZYX) {
  const std::vector<Vec3> points = ParsePointFile("30 20 10");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].x, 10.0f);
  EXPECT_EQ(points[0].y, 20.0f);
  EXPECT_EQ(points[0].z, 30.0f);
}

TEST(PointFile, ReadingStopsAtThePointNotReadWhole) {
  struct Case {
    const char* text;
    size_t points;
  };
  // A point counts only when all three of its numbers read cleanly. After the x nothing is taken
  // up again, although six whole numbers follow. The semicolon spoils the 3 it touches, so that
  // point is lost as well. Signs, exponents, a missing leading digit, tabs and CR LF are all
  // accepted.
  const Case cases[] = {
      {"", 0},
      {"1 2 3\n4 5 6\n", 2},
      {"1 2 3\n4 5", 1},
      {"1 2 3 x 5 6 7 8 9", 1},
      {"1 2 3\t-4.5e2 +5 .6\r\n", 2},
      {"1 2 3;", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePointFile(c.text).size(), c.points) << c.text;
}

// `count` points of a point file, or `count` entries of a lights file.
std::string PointsText(size_t count) {
  std::string text;
  // Read as z, y, x, entry i becomes the point (1, 0, i), so a point's z is its index. The search
  // test below relies on this.
  for (size_t i = 0; i < count; ++i) text += std::to_string(i) + " 0 1\n";
  return text;
}

TEST(PointFile, ReadsAtMostTheLimit) {
  // A file of exactly the limit is not over it; one more point is. The flag separates a full file
  // from a cut one, which the size of the result cannot do.
  for (size_t count : {MAX_TRACK_POINTS, MAX_TRACK_POINTS + 1, 5 * MAX_TRACK_POINTS}) {
    bool over = false;
    const std::vector<Vec3> points = ParsePointFile(PointsText(count), &over);
    EXPECT_EQ(points.size(), std::min(count, MAX_TRACK_POINTS)) << count;
    EXPECT_EQ(over, count > MAX_TRACK_POINTS) << count;
  }
}

TEST(TrackFrames, ALevelLoopKeepsUpVerticalAndRightAcrossTheTrack) {
  // A square loop, each point facing the next.
  const std::vector<ObjectFrame> frames =
      TrackFrames({{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}, {0, 0, 1000}});
  ASSERT_EQ(frames.size(), 4u);
  // The direction of travel at each point. The last entry closes the loop: from (0, 0, 1000) back
  // to (0, 0, 0).
  const Vec3 along[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
  for (size_t i = 0; i < 4; ++i) {
    const ObjectFrame& f = frames[i];
    // A frame's forward looks back against the travel, so it is negated before being compared.
    EXPECT_NEAR(f.forward.Negated().Dot(along[i]), 1.0f, 1e-5f) << "point " << i;
    EXPECT_NEAR(f.up.y, 1.0f, 1e-5f) << "point " << i;
    // Right must be square to the track here and, in the next check, level; together they leave
    // only its sign open, which the cross product settles.
    EXPECT_NEAR(f.right.Dot(along[i]), 0.0f, 1e-5f) << "point " << i;
    EXPECT_NEAR(f.right.y, 0.0f, 1e-5f) << "point " << i;
    // Not mirrored: right = up x forward, as at rest.
    const Vec3 r = f.up.Cross(f.forward);
    EXPECT_NEAR(r.Dot(f.right), 1.0f, 1e-5f) << "point " << i;
  }
}

TEST(TrackFrames, ASlopeTiltsUpByTheClimbWhileRightStaysAcross) {
  const std::vector<ObjectFrame> frames = TrackFrames({{0, 0, 0}, {1000, 100, 0}});
  const ObjectFrame& f = frames[0];
  const Vec3 along{1000, 100, 0};
  EXPECT_NEAR(AngleBetween(f.forward.Negated(), along), 0.0f, 1e-3f);
  // The expected tilt is 0.141 rad, while the slope itself climbs by atan(100 / 1000), about
  // 0.0997. The two figures are not interchangeable.
  EXPECT_NEAR(AngleBetween(f.up, {0, 1, 0}), 0.141f, 1e-3f);
  EXPECT_NEAR(f.right.Dot(along), 0.0f, 1e-3f);
}

TEST(BlueRings, StandEvenlyAlongThePathFacingThePointBefore) {
  struct Case {
    size_t points;
    float count;
    std::vector<size_t> at;
  };
  // The expected places are whole parts of k * points / count, for as long as they stay on the
  // path. With 100 points and 2.5 rings the step is 40, giving 0, 40 and 80, while 120 is off the
  // end; a fractional count therefore gives one ring more than its whole part. With 3 rings, 66.67
  // becomes 66.
  const Case cases[] = {
      {100, 3.0f, {0, 33, 66}},
      {100, 2.5f, {0, 40, 80}},
      {100, 1.0f, {0}},
      {10, 10.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {10, 25.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // more than n counts as n
      {10, 0.0f, {}},
      {10, -2.0f, {}},
      {10, std::nanf(""), {}},
      {1, 1.0f, {}},  // ring 0 faces point 1
      {0, 2.0f, {}},
  };
  for (const Case& c : cases) {
    const std::vector<ObjectFrame> path = PathOf(c.points);
    const std::vector<ObjectFrame> rings = PlaceBlueRings(path, c.count);
    ASSERT_EQ(rings.size(), c.at.size()) << c.points << " points, " << c.count << " rings";
    for (size_t k = 0; k < rings.size(); ++k) {
      EXPECT_EQ(rings[k].position.x, path[c.at[k]].position.x) << "ring " << k;
      // Ring 0 has no point before it and looks ahead to point 1 instead, which is why a path of
      // one point gets no ring.
      const size_t facing = k == 0 ? 1 : c.at[k] - 1;
      const Vec3 to = path[facing].position.Minus(rings[k].position);
      // With a forward of length 1, the dot product reaches the full distance only when the ring
      // looks straight at the target.
      EXPECT_NEAR(rings[k].forward.Dot(to), to.Length(), 1e-2f) << "ring " << k;
    }
  }
}

using LoadPathAndRingsTest = TrackFolderTest;

TEST_F(LoadPathAndRingsTest, ReadsTwoCopiesOfThePointsAndPlacesTheBlueRings) {
  std::string text;
  // Written z, y, x: point i lies at (i * 1000, 300, 0).
  for (int i = 0; i < 10; ++i) text += "0 300 " + std::to_string(i * 1000) + "\n";
  WriteText("POINTS/course.txt", text);
  trackConfig.AIpoints = "course.txt";
  trackConfig.NumBlueRings = 2.0f;
  // Stale red rings, put in so the check at the end can show that loading empties the list.
  redRings.assign(3, ObjectFrame());
  LoadPathAndRings();
  ASSERT_EQ(aiPoints.size(), 10u);
  ASSERT_EQ(pathPoints.size(), 10u);
  EXPECT_EQ(aiPoints[4].position.x, 4000.0f);
  EXPECT_EQ(pathPoints[4].position.y, 300.0f);
  EXPECT_NEAR(pathPoints[9].forward.x, 1.0f, 1e-5f) << "the last point faces back to the first";
  aiPoints[0].position.x = 5.0f;
  EXPECT_EQ(pathPoints[0].position.x, 0.0f) << "the two lists are copies";
  ASSERT_EQ(blueRings.size(), 2u);
  // Two rings on ten points stand five points apart, so the second is at point 5, x = 5000.
  EXPECT_EQ(blueRings[1].position.x, 5000.0f);
  EXPECT_TRUE(redRings.empty());

  // Loading again over filled lists shows that a missing file leaves them empty and does not keep
  // the previous track's path.
  trackConfig.AIpoints = "missing.txt";
  LoadPathAndRings();
  EXPECT_TRUE(pathPoints.empty());
  EXPECT_TRUE(blueRings.empty());
}

TEST_F(LoadPathAndRingsTest, APointFilePastTheLimitIsReadUpToItAndSaysSo) {
  WriteText("POINTS/long.txt", PointsText(MAX_TRACK_POINTS + 1));
  trackConfig.AIpoints = "long.txt";
  trackConfig.NumBlueRings = 2.0f;
  testing::internal::CaptureStderr();
  LoadPathAndRings();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(aiPoints.size(), MAX_TRACK_POINTS);
  EXPECT_EQ(pathPoints.size(), MAX_TRACK_POINTS);
  const std::string limit = std::to_string(MAX_TRACK_POINTS);
  // The warning names the file with a backslash, although the test writes it with a forward slash.
  EXPECT_NE(said.find("POINTS\\long.txt holds more than " + limit + " points: only the first " +
                      limit + " are used"),
            std::string::npos)
      << said;
}

// A path of 10000 points, as long as a point file can be: NO_INDEX is no
// point's index, and the search it asks for looks at every point.
TEST_F(LoadPathAndRingsTest, TheSearchOfEveryPointLooksAtEveryPointOfTheLongestPath) {
  WriteText("POINTS/long.txt", PointsText(10000));
  trackConfig.AIpoints = "long.txt";
  trackConfig.NumBlueRings = 2.0f;
  testing::internal::CaptureStderr();
  LoadPathAndRings();
  testing::internal::GetCapturedStderr();
  ASSERT_FALSE(pathPoints.empty());
  // The last index has to stay below NO_INDEX, or a real point could be taken for the request to
  // search everything.
  EXPECT_LT(pathPoints.size() - 1, size_t(NO_INDEX));
  // Point i has z = i, so the nearest index is known beforehand. The targets lie in the middle,
  // near the start and near the end, so a search of one stretch of the path would miss some.
  for (const int32_t nearest : {5000, 2, 9990})
    EXPECT_EQ(FindNearestPathPoint({1.0f, 0.0f, float(nearest)}, NO_INDEX), nearest);
}

using TrackFileSizesTest = TrackFolderTest;

TEST_F(TrackFileSizesTest, APointOrLightsFilePastItsByteLimitIsNotReadAtAll) {
  struct Case {
    const char* file;  // as the layer names it
    size_t limit;
    const char* what;
    std::string text;  // one point or one light
    std::function<size_t()> load;
  };
  const Case cases[] = {
      {"POINTS/sized.txt", MAX_POINT_FILE_SIZE, "a point file", "1 2 3\n",
       [] { return ReadPointFile("sized.txt").size(); }},
      {"lights1.txt", MAX_LIGHTS_FILE_SIZE, "the lights file",
       "Ambient 255\nL 3 D 1 1 1 1 S 0 0 0 0 A 0 0 0 0 P 0 -1 0 Dir 0 -1 0 R 1 F 0 A0 1 A1 0 A2 "
       "0 T 0 Ph 0\n",
       [] {
         // Emptied first, so the count returned belongs to this load alone.
         trackLights.clear();
         LoadLights("lights1.txt", nullptr);
         return trackLights.size();
       }},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // Spaces fill the file to exactly its limit without adding an entry, which shows that the
    // limit itself is still allowed.
    text.resize(c.limit, ' ');
    WriteText(c.file, text);
    EXPECT_EQ(c.load(), 1u) << c.file << " of its limit's size";
    std::filesystem::resize_file(c.file, c.limit + 1);
    testing::internal::CaptureStderr();
    // The counter runs on through the whole process, so only its growth across the load says
    // anything. Growth under 65536 bytes shows that the file was refused without reading its
    // contents.
    const uint64_t before = platform::testing::BytesReadSoFar();
    EXPECT_EQ(c.load(), 0u) << c.file << " past its limit";
    EXPECT_LT(platform::testing::BytesReadSoFar() - before, 65536u) << c.file << " was read";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.file) + " is larger than the " +
                                                          std::to_string(c.limit) + " bytes " +
                                                          c.what + " may hold: it is not read.\n");
  }
  trackLights.clear();
}

using LoadFlagsTest = TrackFolderTest;

TEST_F(LoadFlagsTest, EveryOtherPointGetsAFlagAndTheSecondHalfSkinOne) {
  std::filesystem::create_directories("model");
  content::mdl::Model flag = modeltest::SmallModel();
  // Flags of the second half take skin 1, so the model needs a second family.
  flag.skins = {{0}, {0}};  // two skin families
  modeltest::WriteModelFiles("flag1.mdl", flag);
  std::string text;
  // Point i lies at (i, 5, i * 10). Taking every other one of seven leaves x = 1, 3, 5 and 7, and
  // the last two of these get skin 1.
  for (int i = 1; i <= 7; ++i) text += std::to_string(i * 10) + " 5 " + std::to_string(i) + "\n";
  WriteText("POINTS/flags.txt", text);
  trackConfig.FlagPoints = "flags.txt";
  // Drops models cached by earlier tests, so flag1.mdl comes from the file just written.
  ReleaseModelCache();
  trackFlags.clear();
  LoadFlags(nullptr);
  ASSERT_EQ(trackFlags.size(), 4u);
  const float x[] = {1, 3, 5, 7};
  const int skin[] = {0, 0, 1, 1};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(trackFlags[i]->frame.position.x, x[i]) << "flag " << i;
    EXPECT_EQ(trackFlags[i]->frame.position.z, x[i] * 10) << "flag " << i;
    EXPECT_EQ(trackFlags[i]->skinFamily, skin[i]) << "flag " << i;
    EXPECT_EQ(trackFlags[i]->className, "flag_class");
  }
  trackFlags.clear();
  ReleaseModelCache();
}

// Sets up one cube mesh, a track file and a menu file that both build figures from it, and an
// empty mesh cache for the loads to fill.
class LoadFiguresTest : public TrackFolderTest {
 protected:
  void SetUp() override {
    TrackFolderTest::SetUp();
    std::filesystem::create_directories("xfiles");
    WriteText("xfiles/cube.x", CUBE);
    CreateMeshCache();
    const std::string cube = "cube = { Xmodel = \"cube.x\" Scale = [1 1 1] }\n";
    auto figure = [](int n) {
      return "Figure" + std::to_string(n) +
             " = { Scale = [1 1 1] prim1 = { PrimitiveName = " + "\"cube\" } }\n";
    };
    // Figure3 is left out on purpose: the numbering test needs the gap before Figure4.
    WriteTrackFile("cfg/track3.crp", cube + figure(1) + figure(2) + figure(4));
    WriteTrackFile("cfg/menu_figure.crp", cube + figure(1));
    // Selects cfg/track3.crp as the track's figure file.
    raceTrackNumber = 3;
  }
  void TearDown() override {
    // Users go before what they use: figures, then the primitives they name, then the meshes
    // behind those, and the folder last.
    trackFigures.clear();
    menuFigures.clear();
    primitiveCache.clear();
    ReleaseMeshCache();
    TrackFolderTest::TearDown();
  }
};

TEST_F(LoadFiguresTest, TheNumberingStopsAtTheFirstMissingFigure) {
  gameMode = MODE_SINGLE_RACE;
  // Five stale entries, so a load that added to the list would not end with two.
  trackFigures.resize(5);
  LoadFigures(nullptr);
  EXPECT_EQ(trackFigures.size(), 2u) << "Figure1 and Figure2; Figure4 follows a gap";
  ASSERT_EQ(menuFigures.size(), 1u);
  EXPECT_EQ(menuFigures[0].primitives.size(), 1u);
}

TEST_F(LoadFiguresTest, AFileHoldsAtMostTheLimitsOfFiguresAndParts) {
  const std::string cube = "cube = { Xmodel = \"cube.x\" Scale = [1 1 1] }\n";
  // Figure n with `parts` parts.
  auto figure = [](size_t n, size_t parts) {
    std::string text = "Figure" + std::to_string(n) + " = {\n";
    for (size_t k = 1; k <= parts; ++k)
      text += "prim" + std::to_string(k) + " = { PrimitiveName = \"cube\" }\n";
    return text + "}\n";
  };
  struct Case {
    const char* what;
    std::vector<size_t> parts;  // of each figure in the file
    std::vector<size_t> loaded;
    const char* said;
  };
  // The part limit covers the whole file, not each figure. With 6000, 6000 and 1 parts, the second
  // figure keeps the 4000 still free and the third is not loaded at all. The messages spell the
  // limits out as numbers, so changing a limit means changing them too.
  const Case cases[] = {
      {"parts up to the limit", {6000, 4000}, {6000, 4000}, nullptr},
      {"parts past the limit",
       {6000, 6000, 1},
       {6000, 4000},
       "cfg\\track3.crp holds more than 10000 figure parts: only the first 10000 are used"},
      {"figures up to the limit", std::vector<size_t>(MAX_FILE_FIGURES, 1),
       std::vector<size_t>(MAX_FILE_FIGURES, 1), nullptr},
      {"figures past the limit", std::vector<size_t>(MAX_FILE_FIGURES + 1, 1),
       std::vector<size_t>(MAX_FILE_FIGURES, 1),
       "cfg\\track3.crp holds more than 1000 figures: only the first 1000 are used"},
  };
  gameMode = MODE_SINGLE_RACE;
  for (const Case& c : cases) {
    std::string text = cube;
    for (size_t n = 0; n < c.parts.size(); ++n) text += figure(n + 1, c.parts[n]);
    WriteTrackFile("cfg/track3.crp", text);
    testing::internal::CaptureStderr();
    LoadFigures(nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    std::vector<size_t> loaded;
    for (const Figure& f : trackFigures) loaded.push_back(f.primitives.size());
    EXPECT_EQ(loaded, c.loaded) << c.what;
    if (c.said)
      EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
    else
      EXPECT_EQ(said, "") << c.what;
  }
}

TEST_F(LoadFiguresTest, TrainingLoadsTheMenuSceneAlone) {
  gameMode = MODE_TRAINING;
  // The track's file exists here, so an empty list afterwards shows that training both skips it
  // and drops the old figures.
  trackFigures.resize(3);
  LoadFigures(nullptr);
  EXPECT_TRUE(trackFigures.empty());
  EXPECT_EQ(menuFigures.size(), 1u);
}

using LoadFiguresDeathTest = LoadFiguresTest;

TEST_F(LoadFiguresDeathTest, AMissingMenuSceneEndsTheProcessWith255) {
  std::filesystem::remove("cfg/menu_figure.crp");
  gameMode = MODE_TRAINING;
  // This style starts the test program afresh for the child process, so SetUp runs there again
  // before the figures are loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The expected text is a regular expression; its first dot matches either kind of path
  // separator.
  EXPECT_EXIT(LoadFigures(nullptr), testing::ExitedWithCode(255), "cfg.menu_figure.crp");
}

}  // namespace
