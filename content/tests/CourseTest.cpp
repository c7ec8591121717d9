// The validator of the sample world's courses: it reads back the written
// point files and the height maps the program carries, as the game decodes
// them, and checks that every course can be flown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Courses.h"
#include "content/HeightMaps.h"
#include "content/TrackContent.h"
#include "platform/Resources.h"
#include "platform/image/Codecs.h"
#include "platform/testing/TestFolder.h"
#include "race/LightsFile.h"
#include "race/PointFile.h"
#include "race/TrackLoading.h"

namespace {

namespace fs = std::filesystem;

// What a course must keep to be flown.
constexpr float CLEARANCE = 150.0f;       // above the terrain
constexpr float CEILING = 850.0f;         // a rider is pulled down above 950
constexpr float MARGIN = 2000.0f;         // from the field's edge
constexpr float GRID_SIDE = 200.0f;       // rivals start this far either side
constexpr float SEGMENT_SAMPLE = 100.0f;  // segments are checked this often
constexpr float FLAG_GROUND = 2000.0f;    // flags are set down from this near

// The terrain as the game builds it: heights from the program's bitmap, two
// triangles a cell, (A, B, C) and (C, B, D).
struct TerrainModel {
  std::vector<uint8_t> heights;  // 128 x 128, rows along x
  float cellX = 0, cellZ = 0, heightScale = 0;

  float Sample(int i, int j) const {
    return float(heights[size_t(i) * 128 + size_t(j)]) * heightScale;
  }

  bool Inside(float x, float z) const {
    return x >= 0 && z >= 0 && x <= 127 * cellX && z <= 127 * cellZ;
  }

  float GroundAt(float x, float z) const {
    const int i = std::clamp(int(x / cellX), 0, 126), j = std::clamp(int(z / cellZ), 0, 126);
    const float fx = x / cellX - float(i), fz = z / cellZ - float(j);
    const float a = Sample(i, j), b = Sample(i, j + 1), c = Sample(i + 1, j),
                d = Sample(i + 1, j + 1);
    if (fx + fz <= 1.0f) return a + (c - a) * fx + (b - a) * fz;
    return d + (b - d) * (1.0f - fx) + (c - d) * (1.0f - fz);
  }
};

// The grey levels of program resource `number`, decoded as the game does.
std::vector<uint8_t> EmbeddedHeights(uint32_t number) {
  const std::span<const uint8_t> bytes = platform::FindResource(number);
  platform::image::Image picture;
  std::string error;
  if (bytes.empty() || !platform::image::DecodeBmp(bytes, picture, error)) return {};
  std::vector<uint8_t> heights;
  for (uint32_t pixel : picture.pixels) heights.push_back(uint8_t(pixel & 0xFF));
  return heights;
}

class CourseTest : public testing::Test {
 protected:
  // Each test runs in a process of its own: each writes its own world.
  void SetUp() override {
    world_ = platform::testing::FreshTestFolder("courses_");
    fs::create_directories(world_ / "POINTS");
    fs::create_directories(world_ / "textures");
    ASSERT_EQ(content::WriteCourseFiles(world_.string()), 0);
  }

  std::vector<Vec3> ReadPoints(const std::string& name) const {
    const fs::path previous = fs::current_path();
    fs::current_path(world_);
    std::vector<Vec3> points = ReadPointFile(name);
    fs::current_path(previous);
    return points;
  }

  static TerrainModel Terrain(int track) {
    const content::CourseDefinition& course = content::Course(track);
    TerrainModel t;
    t.heights = EmbeddedHeights(content::HeightMapResource(track));
    t.cellX = float(course.terraX);
    t.cellZ = float(course.terraZ);
    t.heightScale = course.terraHeight;
    return t;
  }

  fs::path world_;
};

TEST_F(CourseTest, TheProgramCarriesTheHeightMapsTheBuilderMakes) {
  for (int track = 1; track <= content::COURSE_COUNT; ++track)
    EXPECT_EQ(EmbeddedHeights(content::HeightMapResource(track)), content::HeightField(track))
        << "track " << track;
}

TEST_F(CourseTest, EveryCourseIsAClosedLoopOfEvenlySpacedPointsWithAStraightStart) {
  for (int track = 1; track <= content::COURSE_COUNT; ++track) {
    const std::string name = content::Course(track).name;
    const std::vector<Vec3> p = ReadPoints(name + ".txt");
    SCOPED_TRACE("track " + std::to_string(track) + " (" + name + ")");
    ASSERT_GE(p.size(), 40u);
    ASSERT_LE(p.size(), 80u);
    float shortest = 1e9f, longest = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const float d = p[(i + 1) % p.size()].Minus(p[i]).Length();
      shortest = std::min(shortest, d);
      longest = std::max(longest, d);
    }
    EXPECT_GE(shortest, 1000.0f);
    EXPECT_LE(longest, 1500.0f);
    // Points 0 to 10 on one line.
    Vec3 along = p[10].Minus(p[0]);
    along.y = 0;
    along.Normalize();
    for (size_t i = 1; i < 10; ++i) {
      const Vec3 d = p[i].Minus(p[0]);
      EXPECT_LT(std::fabs(d.x * along.z - d.z * along.x), 1.0f)
          << "point " << i << " off the straight";
    }
  }
}

TEST_F(CourseTest, EveryCourseFliesClearOfTheTerrainInsideTheField) {
  for (int track = 1; track <= content::COURSE_COUNT; ++track) {
    const std::string name = content::Course(track).name;
    SCOPED_TRACE("track " + std::to_string(track) + " (" + name + ")");
    const TerrainModel terrain = Terrain(track);
    ASSERT_EQ(terrain.heights.size(), 128u * 128u);
    const std::vector<Vec3> p = ReadPoints(name + ".txt");
    ASSERT_FALSE(p.empty());
    float lowest = 1e9f;
    size_t lowestAt = 0;
    auto check = [&](const Vec3& q, size_t segment, const char* what) {
      EXPECT_GE(q.x, MARGIN) << what << " near point " << segment;
      EXPECT_GE(q.z, MARGIN) << what << " near point " << segment;
      EXPECT_LE(q.x, 127 * terrain.cellX - MARGIN) << what << " near point " << segment;
      EXPECT_LE(q.z, 127 * terrain.cellZ - MARGIN) << what << " near point " << segment;
      EXPECT_LE(q.y, CEILING) << what << " near point " << segment;
      const float clearance = q.y - terrain.GroundAt(q.x, q.z);
      if (clearance < lowest) {
        lowest = clearance;
        lowestAt = segment;
      }
    };
    for (size_t i = 0; i < p.size(); ++i) {
      const Vec3 a = p[i], b = p[(i + 1) % p.size()];
      const int steps = int(std::ceil(b.Minus(a).Length() / SEGMENT_SAMPLE));
      for (int s = 0; s < steps; ++s)
        check(a.Plus(b.Minus(a).Times(float(s) / float(steps))), i, "course");
    }
    // The starting grid: rivals either side of points 1 to 8 along the
    // points' right axes, the player at point 0.
    const std::vector<ObjectFrame> frames = TrackFrames(p);
    for (size_t i = 0; i <= 10; ++i)
      for (float side : {GRID_SIDE, -GRID_SIDE})
        check(frames[i].position.Plus(frames[i].right.Times(side)), i, "grid");
    EXPECT_GE(lowest, CLEARANCE) << "lowest clearance near point " << lowestAt;
  }
}

TEST_F(CourseTest, FlagsStandInPairsNearTheGroundInsideTheField) {
  for (int track = 1; track <= content::COURSE_COUNT; ++track) {
    const std::string name = content::Course(track).name;
    SCOPED_TRACE("track " + std::to_string(track) + " (" + name + ")");
    const TerrainModel terrain = Terrain(track);
    const std::vector<Vec3> flags = ReadPoints(name + "_inside.txt");
    ASSERT_GE(flags.size(), 2u);
    EXPECT_EQ(flags.size() % 2, 0u);
    for (const Vec3& f : flags) {
      ASSERT_TRUE(terrain.Inside(f.x, f.z)) << f.x << ", " << f.z;
      EXPECT_LT(std::fabs(f.y - terrain.GroundAt(f.x, f.z)), FLAG_GROUND);
    }
  }
}

TEST_F(CourseTest, WritesARadarMapPerTrackAndEveryTreeTheTracksName) {
  for (int track = 1; track <= content::COURSE_COUNT; ++track) {
    const content::CourseDefinition& course = content::Course(track);
    platform::image::Image map;
    std::string error;
    const fs::path mapFile = world_ / "textures" / ("map_" + std::string(course.name) + ".tga");
    ASSERT_TRUE(platform::image::LoadFile(mapFile.string(), map, error)) << error;
    EXPECT_TRUE(map.hasAlpha);
    int named = 0;
    for (const content::TreeKind& tree : course.trees) {
      if (std::string(tree.name) == "empty") continue;
      ++named;
      EXPECT_TRUE(fs::exists(world_ / "textures" / (std::string(tree.name) + ".tga"))) << tree.name;
    }
    EXPECT_GT(named, 0) << "track " << track << " plants no trees";
  }
}

TEST_F(CourseTest, TheLightsFileHoldsADirectionalLightFirstAndNoMoreThanEight) {
  const LightsFile lights = ParseLightsFile(content::LightsText());
  ASSERT_TRUE(lights.ambientRead);
  ASSERT_GE(lights.entries.size(), 1u);
  EXPECT_LE(lights.entries.size(), 8u);
  EXPECT_EQ(MakeLight(lights.entries[0]).type, platform::gfx::LIGHT_DIRECTIONAL);
}

}  // namespace
