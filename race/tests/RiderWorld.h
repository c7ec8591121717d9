#pragma once

// Shared by the riders' and fireballs' tests: a folder of their own with the
// sample world's models and sounds and the figure tests' cube mesh, a flat terrain of 300-unit
// cells and every race list the riders read emptied before and after.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Random.h"
#include "data/GameSettings.h"
#include "data/SkillFactors.h"
#include "hub/testing/Globals.h"
#include "platform/testing/TestFolder.h"
#include "race/Fireball.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/Riders.h"
#include "scene/Figure.h"
#include "scene/ModelCache.h"
#include "scene/Primitive.h"
#include "scene/SpriteParticle.h"
#include "scene/StaticMesh.h"
#include "scene/Terrain.h"
#include "scene/tests/FigureFixture.h"
#include "shell/SoundBank.h"
#include "shell/TextureNameList.h"

class RiderWorld : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    EnterFreshFolder("riders_", {"xfiles"});
    const std::filesystem::path models = std::filesystem::path(ZEPHRIN_BINARY_DIR) / "world/model";
    ASSERT_TRUE(std::filesystem::is_directory(models)) << "the build makes the sample world";
    std::filesystem::create_directory_symlink(models, "model");
    std::filesystem::create_directory_symlink(models.parent_path() / "sound", "sound");
    // The pictures cannot load without a device.
    testing::internal::CaptureStderr();
    std::ofstream("xfiles/cube.x") << CUBE;
    RecreateModelCache();
    CreateMeshCache();
    shell_testing::ResetGlobals();
    SeedRandom(1);
    gameSettings.soundOn = 0;
    gameSettings.lapCount = 3;
    skillFactors.rivalSpeedFactor = 1.0f;
    skillFactors.stunTimeFactor = 1.0f;
    maxSpeed = 2000.0f;
  }
  void TearDown() override {
    testing::internal::GetCapturedStderr();
    shell_testing::ResetGlobals();
    trackTerrain.reset();
    ReleaseMeshCache();
    ReleaseModelCache();
    ReleaseTextureLists();
  }

  static void ClearLists() {
    rivalRiders.clear();
    playerRiders.clear();
    trackFigures.clear();
    primitiveCache.clear();
    activeFireballs.clear();
    raceEffects.clear();
    aiPoints.clear();
    pathPoints.clear();
    playingSounds.clear();
    for (RepeatTimer& timer : raceTimers) timer.Clear();
  }

  // A terrain of 128 x 128 samples 300 apart, at height 5 x heights(i, j)
  // for the sample at x = 300 i, z = 300 j.
  template <typename F>
  static void MakeTerrain(F heights) {
    trackTerrain = std::make_unique<Terrain>();
    ASSERT_EQ(
        trackTerrain->Init(128, 128, 300.0f, 300.0f, 5.0f, "grass.bmp", 6.0f, gameApp.device.get()),
        platform::S_OK);
    for (int i = 0; i < 128; ++i)
      for (int j = 0; j < 128; ++j)
        trackTerrain->heights[size_t(i) * 128 + size_t(j)] = uint8_t(heights(i, j));
    trackTerrain->BuildMesh(nullptr);
  }
  static void MakeFlatTerrain() {
    MakeTerrain([](int, int) { return 0; });
  }

  // A figure of one cube part (scaled by `size` / 100) at `at`.
  static Figure& AddCubeFigure(const Vec3& at, float size = 100.0f) {
    Figure& figure = trackFigures.emplace_back();
    figure.frame.position = at;
    figure.harmful = 1;
    Primitive& part = figure.primitives.emplace_back();
    part.mesh.Load("cube.x", gameApp.device.get());
    part.mesh.frame.position = at;
    part.mesh.scale = {size / 100.0f, size / 100.0f, size / 100.0f};
    return figure;
  }
};
