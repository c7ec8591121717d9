// The validator of the sample world's courses: it reads back the written
// point files and the height maps the program carries, as the game decodes
// them, and checks that every course can be flown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/Courses.h"
#include "content/HeightMaps.h"
#include "content/TrackContent.h"
#include "data/ConfigTree.h"
#include "data/EncryptedContainer.h"
#include "platform/image/Codecs.h"
#include "platform/testing/TestFolder.h"
#include "race/LightsFile.h"
#include "race/PointFile.h"
#include "race/RaceWorld.h"
#include "race/TrackConfig.h"
#include "race/TrackLimits.h"
#include "race/TrackLoading.h"
#include "scene/Terrain.h"
#include "shell/TextureNameList.h"

namespace {

namespace fs = std::filesystem;

// What a course must keep to be flown.
constexpr float CLEARANCE = 150.0f;       // above the terrain
// Together with CLEARANCE this bounds a course's height: over ground at 600 a point may lie
// between 750 and 850.
constexpr float CEILING = 850.0f;         // a rider is pulled down above 950
constexpr float MARGIN = 2000.0f;         // from the field's edge
constexpr float GRID_SIDE = 200.0f;       // rivals start this far either side
constexpr float SEGMENT_SAMPLE = 100.0f;  // segments are checked this often
constexpr float FLAG_GROUND = 2000.0f;    // flags are set down from this near

// Every key of a track file.
const char* const TRACK_KEYS[] = {"MaxSpeedRival",
                                  "MinSpeedRival",
                                  "TreeName1",
                                  "TreeSizeX1",
                                  "TreeSizeY1",
                                  "TreeName2",
                                  "TreeSizeX2",
                                  "TreeSizeY2",
                                  "TreeName3",
                                  "TreeSizeX3",
                                  "TreeSizeY3",
                                  "TerraTexture",
                                  "ScaleTerraTexture",
                                  "HeightMap",
                                  "TerraHeight",
                                  "TerraX",
                                  "TerraZ",
                                  "AIpoints",
                                  "FlagPoints",
                                  "RadarMap",
                                  "NumBlueRings",
                                  "PlakatScale",
                                  "SkyBox"};

// The height of the race terrain's ground under (x, z); false off the field.
bool GroundAt(float x, float z, float& y) {
  Vec3 hit;
  // A vertical line from 10000 down to -10000 is cut with the terrain, so trackTerrain has to be
  // built beforehand. When nothing is hit, y keeps the value the caller gave it.
  if (!HitTerrain({x, 0.0f, z}, trackTerrain.get(), {x, 10000.0f, z}, {x, -10000.0f, z}, hit))
    return false;
  y = hit.y;
  return true;
}

// The tests share the game's globals: LoadTrack fills trackConfig, and BuildTrackTerrain makes
// trackTerrain from it, so the calls must come in that order for each track. The names passed to
// ReadPoints also come from trackConfig and thus belong to the track last loaded.
class CourseTest : public testing::Test {
 protected:
  // Each test writes its own world.
  void SetUp() override {
    world_ = platform::testing::FreshTestFolder("courses_");
    // The folders are made before the builder runs. If the ASSERT below fails, gtest skips the
    // test body but still calls TearDown.
    for (const char* sub : {"cfg", "POINTS", "textures"}) fs::create_directories(world_ / sub);
    ASSERT_EQ(content::WriteCourseFiles(world_.string()), 0);
  }
  // The terrain, built without a device, leaves its picture's name in the
  // terrain's texture list, where a later terrain would find it unloaded.
  void TearDown() override {
    ReleaseTrackTerrain();
    ReleaseTextureLists();
  }

  // The game's loaders, run in the world's folder.
  std::vector<Vec3> ReadPoints(const std::string& name) const {
    // The guard needs a name: an unnamed temporary would be destroyed at the end of its own
    // statement, before the loader looks up the relative file name.
    const platform::testing::WorkingFolder inWorld(world_);
    return ReadPointFile(name);
  }
  // Returns nothing, because the settings land in the global trackConfig and replace those of the
  // track before.
  void LoadTrack(int track) const {
    const platform::testing::WorkingFolder inWorld(world_);
    LoadTrackConfig(TrackFileName(track));
  }

  // The race's terrain of the track settings last loaded, without a device:
  // its vertices, no buffers.
  static void BuildTrackTerrain() { BuildTerrain(nullptr); }

  // Root of the world written in SetUp; the game's loaders run in it, and direct file checks build
  // their paths from it.
  fs::path world_;
};

// The heights the race decodes from the written settings must equal the builder's own field value
// for value, with no tolerance.
TEST_F(CourseTest, TheRaceFindsTheHeightMapTheBuilderMadeForEachTrack) {
  for (int track = 1; track <= content::COURSE_COUNT; ++track) {
    LoadTrack(track);
    BuildTrackTerrain();
    EXPECT_EQ(trackTerrain->heights, content::HeightField(track)) << "track " << track;
  }
}

TEST_F(CourseTest, EveryCourseIsAClosedLoopOfEvenlySpacedPointsWithAStraightStart) {
  for (int track = 1; track <= content::COURSE_COUNT; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    LoadTrack(track);
    const std::vector<Vec3> p = ReadPoints(*trackConfig.AIpoints);
    // The lower bound is an ASSERT because the straight-line check below reads p[10].
    ASSERT_GE(p.size(), 40u);
    ASSERT_LE(p.size(), 80u);
    float shortest = 1e9f, longest = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      // The index wraps, so the last point is also measured against point 0. That closing segment
      // has to keep the same 1000 to 1500 length as the others, which is what makes the course a
      // loop.
      const float d = p[(i + 1) % p.size()].Minus(p[i]).Length();
      shortest = std::min(shortest, d);
      longest = std::max(longest, d);
    }
    EXPECT_GE(shortest, 1000.0f);
    EXPECT_LE(longest, 1500.0f);
    // Points 0 to 10 on one line.
    Vec3 along = p[10].Minus(p[0]);
    // Height is dropped, so the straight may climb or sink; just its line seen from above is
    // tested.
    along.y = 0;
    along.Normalize();
    for (size_t i = 1; i < 10; ++i) {
      const Vec3 d = p[i].Minus(p[0]);
      // With `along` of length one, the cross product is the sideways distance from the line. For
      // along (0, 0, 1) and d (0.5, 30, 3000) it is 0.5, which passes the limit of 1.
      EXPECT_LT(std::fabs(d.x * along.z - d.z * along.x), 1.0f)
          << "point " << i << " off the straight";
    }
  }
}

TEST_F(CourseTest, EveryCourseFliesClearOfTheTerrainInsideTheField) {
  for (int track = 1; track <= content::COURSE_COUNT; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    LoadTrack(track);
    BuildTrackTerrain();
    ASSERT_EQ(trackTerrain->heights.size(), 128u * 128u);
    // 128 samples on a side enclose 127 cells, so the field is 127 cell sizes long.
    const float fieldX = 127 * trackTerrain->cellSizeX, fieldZ = 127 * trackTerrain->cellSizeZ;
    const std::vector<Vec3> p = ReadPoints(*trackConfig.AIpoints);
    ASSERT_FALSE(p.empty());
    float lowest = 1e9f;
    size_t lowestAt = 0;
    // Tests one position and keeps the smallest clearance seen, with its point index. The ASSERT
    // inside leaves the lambda alone, so a position off the field is reported, does not count
    // towards the lowest clearance, and the sampling goes on.
    auto check = [&](const Vec3& q, size_t segment, const char* what) {
      EXPECT_GE(q.x, MARGIN) << what << " near point " << segment;
      EXPECT_GE(q.z, MARGIN) << what << " near point " << segment;
      EXPECT_LE(q.x, fieldX - MARGIN) << what << " near point " << segment;
      EXPECT_LE(q.z, fieldZ - MARGIN) << what << " near point " << segment;
      EXPECT_LE(q.y, CEILING) << what << " near point " << segment;
      float ground = 0.0f;
      ASSERT_TRUE(GroundAt(q.x, q.z, ground)) << what << " off the field near point " << segment;
      const float clearance = q.y - ground;
      if (clearance < lowest) {
        lowest = clearance;
        lowestAt = segment;
      }
    };
    for (size_t i = 0; i < p.size(); ++i) {
      const Vec3 a = p[i], b = p[(i + 1) % p.size()];
      // Rounding up keeps the samples no more than 100 apart: a segment of 1250 gets 13 steps of
      // about 96. The loop stops short of b, since b is the first sample of the next segment.
      const int steps = int(std::ceil(b.Minus(a).Length() / SEGMENT_SAMPLE));
      for (int s = 0; s < steps; ++s)
        check(a.Plus(b.Minus(a).Times(float(s) / float(steps))), i, "course");
    }
    // The starting grid: rivals either side of points 1 to 8 along the
    // points' right axes, the player at point 0.
    const std::vector<ObjectFrame> frames = TrackFrames(p);
    // The loop covers points 0 to 10, with a position 200 to the right and one 200 to the left of
    // each. They pass through the same check as the course, so they count towards the lowest
    // clearance too.
    for (size_t i = 0; i <= 10; ++i)
      for (float side : {GRID_SIDE, -GRID_SIDE})
        check(frames[i].position.Plus(frames[i].right.Times(side)), i, "grid");
    // Clearance is judged once per track, so a bad course gives one message naming its worst place
    // instead of one for every sample.
    EXPECT_GE(lowest, CLEARANCE) << "lowest clearance near point " << lowestAt;
  }
}

TEST_F(CourseTest, FlagsStandInPairsNearTheGroundInsideTheField) {
  for (int track = 1; track <= content::COURSE_COUNT; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    LoadTrack(track);
    BuildTrackTerrain();
    const std::vector<Vec3> flags = ReadPoints(*trackConfig.FlagPoints);
    ASSERT_GE(flags.size(), 2u);
    // An odd count would leave a flag without its partner.
    EXPECT_EQ(flags.size() % 2, 0u);
    for (const Vec3& f : flags) {
      float ground = 0.0f;
      ASSERT_TRUE(GroundAt(f.x, f.z, ground)) << "off the field: " << f.x << ", " << f.z;
      // The distance is absolute, so a flag may be stored above or below the ground, by less than
      // 2000 either way.
      EXPECT_LT(std::fabs(f.y - ground), FLAG_GROUND);
    }
  }
}

TEST_F(CourseTest, EveryTrackFileWritesEveryKeyWithValuesTheRaceCanUse) {
  int tracksWithAnEmptyKind = 0;
  for (int track = 1; track <= content::COURSE_COUNT; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    std::string text;
    // The file is first read and parsed directly, since the parsed tree shows which keys are
    // really written. LoadTrack then takes the same file through the game's loader, and the checks
    // on values use that result.
    ASSERT_TRUE(
        ReadEncryptedFile((world_ / "cfg" / ("track" + std::to_string(track) + ".crp")).string(),
                          text, TrackFileKey(), {MAX_TRACK_FILE_SIZE, "a track file"}));
    ConfigTree tree;
    ASSERT_EQ(tree.Parse(text), 0);
    const std::map<std::string, std::string> values = tree.ValueMap();
    for (const char* key : TRACK_KEYS) EXPECT_TRUE(values.count(key)) << key << " missing";
    LoadTrack(track);
    const TrackConfig& c = trackConfig;
    const std::string map = content::HeightMapName(track);
    EXPECT_EQ(c.HeightMap, map);
    // The last four characters, the dot and extension, are cut off. A map called "hill.bmp" would
    // call for "hill.txt", "hill_inside.txt" and "map_hill.tga".
    const std::string stem = map.substr(0, map.size() - 4);
    EXPECT_EQ(c.AIpoints, stem + ".txt");
    EXPECT_EQ(c.FlagPoints, stem + "_inside.txt");
    EXPECT_EQ(c.RadarMap, "map_" + stem + ".tga");
    // The top speed must lie at least one above the lowest: 20 and 21 pass, 20 and 20.5 do not.
    EXPECT_GE(c.MaxSpeedRival, c.MinSpeedRival + 1);
    EXPECT_GE(c.TerraX, 1.0f);
    EXPECT_GE(c.TerraZ, 1.0f);
    // Equality with the floor demands a whole number: 60 passes, 60.5 does not.
    EXPECT_EQ(c.TerraX, std::floor(c.TerraX));
    EXPECT_EQ(c.TerraZ, std::floor(c.TerraZ));
    const size_t points = ReadPoints(*c.AIpoints).size();
    EXPECT_GE(c.NumBlueRings, 1.0f);
    // The ring count may not exceed the number of points on the course.
    EXPECT_LE(c.NumBlueRings, float(points));

    platform::image::Image picture;
    std::string error;
    ASSERT_TRUE(
        platform::image::LoadFile((world_ / "textures" / *c.RadarMap).string(), picture, error))
        << error;
    EXPECT_TRUE(picture.hasAlpha);
    int planted = 0;
    // The list holds pointers to optionals, hence the two stars. The word "empty" stands for a
    // kind that isn't planted, so no picture is looked for.
    for (const std::optional<std::string>* name : {&c.TreeName1, &c.TreeName2, &c.TreeName3}) {
      if (**name == "empty") continue;
      ++planted;
      EXPECT_TRUE(fs::exists(world_ / "textures" / (**name + ".tga"))) << **name;
    }
    EXPECT_GT(planted, 0) << "no tree kind is planted";
    if (planted < 3) ++tracksWithAnEmptyKind;
  }
  // Over all tracks, at least one has to leave a tree kind out.
  EXPECT_GT(tracksWithAnEmptyKind, 0);
}

TEST_F(CourseTest, TheLightsFileHoldsADirectionalLightFirstAndNoMoreThanEight) {
  // The text is parsed straight from the builder, not from a file in the world. The ASSERT on the
  // entry count comes before entries[0] is read.
  const LightsFile lights = ParseLightsFile(content::LightsText());
  ASSERT_TRUE(lights.ambientRead);
  ASSERT_GE(lights.entries.size(), 1u);
  EXPECT_LE(lights.entries.size(), 8u);
  EXPECT_EQ(MakeLight(lights.entries[0]).type, platform::gfx::LIGHT_DIRECTIONAL);
}

}  // namespace
