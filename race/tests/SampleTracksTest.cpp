// The sample world the build makes, loaded track by track as the game does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "core/Random.h"
#include "data/GameSettings.h"
#include "platform/Files.h"
#include "platform/testing/TestFolder.h"
#include "race/PointFile.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/Riders.h"
#include "race/TrackConfig.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/ModelCache.h"
#include "scene/Primitive.h"
#include "scene/StaticMesh.h"
#include "scene/Terrain.h"
#include "shell/TextureNameList.h"

namespace {

// Makes the built sample world the working folder, so the loaders find their files by the same
// relative paths, such as "textures", that the game uses. Nothing is copied, so a test that wrote
// here would write into the build's own world.
class SampleTracksTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    const std::filesystem::path world = std::filesystem::path(ZEPHRIN_BINARY_DIR) / "world";
    // A fatal failure in SetUp keeps the test body from running, so a build without the world
    // reports this message instead of a string of load errors.
    ASSERT_TRUE(std::filesystem::is_directory(world)) << "the build makes the sample world";
    workingFolder.Enter(world);
  }
};

TEST_F(SampleTracksTest, EveryTrackLoadsWithItsPointsAndRings) {
  for (int track = 1; track <= 17; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    LoadTrackConfig(TrackFileName(track));
    LoadPathAndRings();
    ASSERT_GE(pathPoints.size(), 40u);
    ASSERT_LE(pathPoints.size(), 80u);
    EXPECT_EQ(aiPoints.size(), pathPoints.size());
    // The setting is a float and a fraction still makes a ring: 2.5 would have to give 3.
    EXPECT_EQ(blueRings.size(), size_t(std::ceil(trackConfig.NumBlueRings)));
    // The first star follows the pointer and the second the optional. The load has filled every
    // text by now, from the file or from the defaults.
    for (const std::optional<std::string>* picture :
         {&trackConfig.TerraTexture, &trackConfig.RadarMap})
      EXPECT_TRUE(platform::files::Exists(**picture, "textures")) << **picture;
    // A tree name carries no extension, unlike the pictures above. "empty" stands for no tree, so
    // no file is looked for.
    for (const std::optional<std::string>* tree :
         {&trackConfig.TreeName1, &trackConfig.TreeName2, &trackConfig.TreeName3})
      if (**tree != "empty") {
        EXPECT_TRUE(platform::files::Exists(**tree + ".tga", "textures")) << **tree;
      }
  }
}

// Neither figure list is emptied between tracks. The counts below therefore also prove that
// LoadFigures replaces what the track before left, since a second menu scene would already fail.
TEST_F(SampleTracksTest, EveryTrackLoadsItsFiguresAndTheMenuScene) {
  gameMode = MODE_SINGLE_RACE;
  for (int track = 1; track <= 17; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    // A cache per track keeps the slot count checked below down to what this one track uses.
    CreateMeshCache();
    LoadTrackConfig(TrackFileName(track));
    LoadPathAndRings();
    raceTrackNumber = track;
    LoadFigures(nullptr);
    // Six kinds of obstacle, at least two path points apart for the placement.
    EXPECT_GE(trackFigures.size(), 6u);
    // With two path points to each figure, a track of 40 points holds at most 20.
    EXPECT_LE(trackFigures.size(), pathPoints.size() / 2);
    for (const Figure& figure : trackFigures) {
      ASSERT_FALSE(figure.primitives.empty());
      for (const Primitive& part : figure.primitives) EXPECT_TRUE(part.mesh.mesh) << part.name;
    }
    ASSERT_EQ(menuFigures.size(), 1u);
    // Parts are counted from 0, so moving part 24 takes 25 of them.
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
    // A new cache and an empty flag list for each track, because both are counted exactly below.
    RecreateModelCache();
    trackFlags.clear();
    LoadFlags(nullptr);
    const size_t points = ReadPointFile(*trackConfig.FlagPoints).size();
    // One flag stands at every second point, starting with the first: 5 points give 3 flags.
    ASSERT_EQ(trackFlags.size(), (points + 1) / 2);
    // With a single flag, front and back would be the same one and could not show two skins.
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
  LoadLights("lights1.txt", nullptr);
  ASSERT_GE(trackLights.size(), 1u);
  EXPECT_LE(trackLights.size(), 8u);
  EXPECT_EQ(trackLights[0]->type, platform::gfx::LIGHT_DIRECTIONAL);
  EXPECT_NE(ambientLight, 0u);
}

// False as soon as one component is infinite or not a number.
bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The sixteen rivals fly the sample world's courses: each completes a lap
// and nothing becomes a non-number on the way.
class RivalCourseTest : public SampleTracksTest {
 protected:
  void SetUp() override {
    SampleTracksTest::SetUp();
    // Each rival copies this into its lap total when it is built, so it must be set before Grid.
    // With three laps, a rival that has done one is still racing.
    gameSettings.lapCount = 3;
    gameSettings.soundOn = 0;
  }
  void TearDown() override {
    rivalRiders.clear();
    playerRiders.clear();
    trackTerrain.reset();
    ReleaseModelCache();
    ReleaseTextureLists();
    aiPoints.clear();
    pathPoints.clear();
    // Settings and track values are globals, so they go back to their defaults for the tests that
    // follow.
    gameSettings = GameSettings();
    trackConfig = TrackConfig();
    SampleTracksTest::TearDown();
  }

  // The track's points and terrain, and the rivals on the grid: eight rows
  // of two, 200 either side of AI points 8 down to 1, each facing and
  // steering for the AI point two ahead of its row.
  void Grid(int track) {
    // The order matters: the configuration names the files and sizes used by everything after it,
    // and the grid is laid out from the points.
    LoadTrackConfig(TrackFileName(track));
    LoadPathAndRings();
    trackTerrain = std::make_unique<Terrain>();
    testing::internal::CaptureStderr();  // the pictures cannot load without a device
    trackTerrain->Init(128, 128, trackConfig.TerraX, trackConfig.TerraZ, trackConfig.TerraHeight,
                       trackConfig.TerraTexture.value_or(""), trackConfig.ScaleTerraTexture,
                       nullptr);
    trackTerrain->LoadHeightMap(trackConfig.HeightMap.value_or(""), nullptr);
    testing::internal::GetCapturedStderr();
    // Built only after the height map is in, since the mesh is made from the heights.
    trackTerrain->BuildMesh(nullptr);
    RecreateModelCache();
    // Seeding per track makes the rivals' speeds, offsets and skins the same in each run, whatever
    // the tracks before have drawn.
    SeedRandom(1);
    rivalRiders.clear();
    playerRiders.clear();
    // The rivals pace themselves against a player's place, so there has to be one. The test never
    // updates it, and it stays at AI point 0.
    playerRiders.push_back(std::make_unique<PlayerRider>());
    playerRiders[0]->riderModel.frame.position = aiPoints[0].position;
    for (int k = 1; k <= 16; ++k) {
      // Integer division pairs the rivals: k = 1 and 2 get row 8, k = 5 gets 8 - 4 / 2 = 6, k = 16
      // gets row 1.
      const int row = 8 - (k - 1) / 2;
      const ObjectFrame& a = aiPoints[size_t(row)];
      const Vec3 start = a.position.Plus(a.right.Times(k % 2 == 1 ? 200.0f : -200.0f));
      RivalRider& rival = *rivalRiders.emplace_back(
          std::make_unique<RivalRider>("flyer_class", "boy1.mdl", start, nullptr));
      ObjectFrame& frame = rival.riderModel.frame;
      // `right` is the axis a rider flies along. It is aimed first, then `up` is turned to a point
      // straight above to level the rider.
      frame.TurnTowards(frame.right, aiPoints[size_t(row + 2)].position);
      frame.TurnTowards(frame.up, frame.position.Plus({0, 100, 0}));
      // Rival 4 has a fixed skin and draws nothing. A draw added here would shift the speed and
      // offset of each rival after it.
      rival.riderModel.SetSkinFamily(k == 4 ? 1 : RandomInt(0, 7) + 1);
      // Copied after both turns, so that steering starts from the facing the model has.
      rival.aiFrame = frame;
      // Replaces the constructor's target, point 30, which would send the rival across the course.
      rival.aiPoint = row + 2;
      // Kind 1 is the tighter band: the target speed stays within about 4/5 to 8/6 of the top
      // speed, against 2/3 to 1.5 for the others.
      if (k <= 5) rival.rubberBandKind = 1;
    }
  }
};

TEST_F(RivalCourseTest, EveryRivalFliesALapOfEverySampleCourse) {
  constexpr float dt = 0.0625f;
  constexpr int MOST_UPDATES = 16 * 600;  // ten minutes of race
  for (int track = 1; track <= 17; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    Grid(track);
    int updates = 0;
    bool everyLap = false;
    // Ends with the update in which the last rival completes its lap, so the limit is only reached
    // when one is stuck.
    for (; updates < MOST_UPDATES && !everyLap; ++updates) {
      for (const auto& rival : rivalRiders) {
        rival->broomModel.StepAnimation(dt);
        rival->riderModel.StepAnimation(dt);
        rival->Update(dt, nullptr);
      }
      // Placed after all rivals have moved, so that the places read in the next round come from
      // one and the same moment.
      UpdateStandings();
      everyLap = true;
      for (size_t i = 0; i < rivalRiders.size(); ++i) {
        const RivalRider& rival = *rivalRiders[i];
        // Checked after each update and fatal, because one bad value soon spreads to others; the
        // message names the rival and update where it first appeared.
        ASSERT_TRUE(Finite(rival.aiFrame.position) && std::isfinite(rival.aiFrame.speed) &&
                    Finite(rival.aiFrame.right) && Finite(rival.riderModel.frame.position) &&
                    Finite(rival.riderModel.frame.right))
            << "rival " << i + 1 << " after " << updates + 1 << " updates";
        everyLap = everyLap && rival.lapsDone >= 1;
      }
    }
    EXPECT_TRUE(everyLap) << "after " << updates << " updates";
    for (size_t i = 0; i < rivalRiders.size(); ++i)
      EXPECT_GE(rivalRiders[i]->lapsDone, 1) << "rival " << i + 1;
    ReleaseModelCache();
  }
}

}  // namespace
