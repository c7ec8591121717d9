// The sample world the build makes, loaded track by track as the game does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/Files.h"
#include "race/PointFile.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/TrackConfig.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/ModelCache.h"
#include "scene/Primitive.h"
#include "scene/StaticMesh.h"

namespace {

class SampleTracksTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    const std::filesystem::path world = std::filesystem::path(ZEPHRIN_BINARY_DIR) / "world";
    ASSERT_TRUE(std::filesystem::is_directory(world)) << "the build makes the sample world";
    std::filesystem::current_path(world);
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  std::filesystem::path previous_;
};

TEST_F(SampleTracksTest, EveryTrackLoadsWithItsPointsAndRings) {
  for (int track = 1; track <= 17; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    LoadTrackConfig(TrackFileName(track));
    LoadPathAndRings();
    ASSERT_GE(pathPoints.size(), 40u);
    ASSERT_LE(pathPoints.size(), 80u);
    EXPECT_EQ(aiPoints.size(), pathPoints.size());
    EXPECT_EQ(blueRings.size(), size_t(std::ceil(trackConfig.NumBlueRings)));
    for (const std::optional<std::string>* picture :
         {&trackConfig.TerraTexture, &trackConfig.RadarMap})
      EXPECT_TRUE(platform::files::Exists(**picture, "textures")) << **picture;
    for (const std::optional<std::string>* tree :
         {&trackConfig.TreeName1, &trackConfig.TreeName2, &trackConfig.TreeName3})
      if (**tree != "empty") {
        EXPECT_TRUE(platform::files::Exists(**tree + ".tga", "textures")) << **tree;
      }
  }
}

TEST_F(SampleTracksTest, EveryTrackLoadsItsFiguresAndTheMenuScene) {
  gameMode = MODE_SINGLE_RACE;
  for (int track = 1; track <= 17; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    CreateMeshCache();
    LoadTrackConfig(TrackFileName(track));
    LoadPathAndRings();
    raceTrackNumber = track;
    LoadFigures();
    // Six kinds of obstacle, at least two path points apart for the placement.
    EXPECT_GE(trackFigures.size(), 6u);
    EXPECT_LE(trackFigures.size(), pathPoints.size() / 2);
    for (const Figure& figure : trackFigures) {
      ASSERT_FALSE(figure.primitives.empty());
      for (const Primitive& part : figure.primitives) EXPECT_TRUE(part.mesh.mesh) << part.name;
    }
    ASSERT_EQ(menuFigures.size(), 1u);
    EXPECT_GE(menuFigures[0].primitives.size(), 25u) << "the backdrop moves parts up to 24";
    EXPECT_LT(meshCacheCount, MESH_CACHE_SLOTS) << "room for the placard";
    ReleaseMeshCache();
  }
  trackFigures.clear();
  menuFigures.clear();
  primitiveCache.clear();
}

TEST_F(SampleTracksTest, EveryTrackPutsUpItsFlagsTheSecondHalfInTheOtherSkin) {
  for (int track = 1; track <= 17; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    LoadTrackConfig(TrackFileName(track));
    RecreateModelCache();
    trackFlags.clear();
    LoadFlags();
    const size_t points = ReadPointFile(*trackConfig.FlagPoints).size();
    ASSERT_EQ(trackFlags.size(), (points + 1) / 2);
    ASSERT_GE(trackFlags.size(), 2u);
    EXPECT_EQ(trackFlags.front()->skinFamily, 0);
    EXPECT_EQ(trackFlags.back()->skinFamily, 1);
    EXPECT_EQ(modelCacheCount, 1) << "one model file for every flag";
  }
  trackFlags.clear();
  ReleaseModelCache();
}

TEST_F(SampleTracksTest, TheLightsFileGivesADirectionalLightFirst) {
  trackLights.clear();
  LoadLights("lights1.txt");
  ASSERT_GE(trackLights.size(), 1u);
  EXPECT_LE(trackLights.size(), 8u);
  EXPECT_EQ(trackLights[0]->type, platform::gfx::LIGHT_DIRECTIONAL);
  EXPECT_NE(ambientLight, 0u);
}

}  // namespace
