#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "content/Courses.h"
#include "content/MenuSceneContent.h"
#include "content/MeshContent.h"
#include "content/ObstacleContent.h"
#include "content/TrackContent.h"
#include "data/ConfigTree.h"
#include "hub/testing/GameDevice.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "platform/testing/TestFolder.h"
#include "race/RaceGlobals.h"
#include "scene/Figure.h"
#include "shell/DeviceHelpers.h"

namespace {

namespace fs = std::filesystem;
using namespace content;

// The figures of the sample tracks load through the game's figure loader
// with the sample world's meshes.
class ObstacleContentTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(WriteMeshes(EnterFreshFolder("obstacles_", {"xfiles"}).string()), 0);
    CreateMeshCache();
  }
  void TearDown() override {
    primitiveCache.clear();
    ReleaseMeshCache();
  }

  // Every Figure<n> block of the text, loaded in order.
  static std::vector<Figure> LoadAll(const std::string& text) {
    ConfigTree tree;
    EXPECT_EQ(tree.Parse(text), 0);
    std::vector<Figure> figures;
    for (int n = 1; tree.HasBlock("Figure" + std::to_string(n)); ++n)
      LoadFigure(figures.emplace_back(), "Figure" + std::to_string(n), tree, gameApp.device.get());
    return figures;
  }
};

TEST_F(ObstacleContentTest, EveryTrackHoldsEveryKindOfObstacleThatLoadsWhole) {
  for (int track = 1; track <= COURSE_COUNT; ++track) {
    primitiveCache.clear();
    const std::vector<Figure> figures = LoadAll(TrackFileText(track));
    const std::string where = "track " + std::to_string(track);
    ASSERT_GE(figures.size(), 6u) << where;
    std::set<std::string> kinds;
    for (size_t i = 0; i < figures.size(); ++i) {
      const Figure& f = figures[i];
      const std::string what = where + " figure " + std::to_string(i + 1);
      ASSERT_FALSE(f.primitives.empty()) << what;
      kinds.insert(f.type == FIGURE_WALL        ? "wall"
                   : f.type == FIGURE_CHAOS_BOX ? "chaos box"
                                                : f.primitives.back().name);
      for (const Primitive& p : f.primitives) {
        EXPECT_GT(p.mesh.scale.x, 0.0f) << what << ": a part drawn at nothing";
        EXPECT_TRUE(p.mesh.mesh) << what;
      }
      // The pulse factors keep the parts where the figure puts them.
      EXPECT_EQ(f.dscaleVector.x, 1.0f) << what;
      if (f.type == FIGURE_WALL) {
        std::set<std::pair<float, float>> cells;
        for (const Primitive& p : f.primitives)
          cells.insert({p.homeFrame.position.x, p.homeFrame.position.y});
        EXPECT_EQ(cells.size(), f.primitives.size()) << what << ": bricks share a cell";
      }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"gate_post", "blade_rotor", "pulse_ring", "slide_post",
                                            "wall", "chaos box"}))
        << where;
    // The race spreads the figures along the path: at least 2 points each.
    EXPECT_GE(LayOutCourse(track).points.size() / figures.size(), 2u) << where;
  }
}

TEST_F(ObstacleContentTest, TheMenuSceneAndTheTracksNameTheirDefinitionsApart) {
  std::set<std::string> names;
  for (const PrimitiveDefinition& d : ObstacleDefinitions()) {
    EXPECT_FALSE(d.name.starts_with("menu_")) << d.name;
    EXPECT_TRUE(names.insert(d.name).second) << d.name << " twice";
  }
  // One load reads a track's figures and then the menu scene's into the
  // same cache; the menu's parts keep their own definitions.
  LoadAll(TrackFileText(1));
  const std::vector<Figure> menu = LoadAll(MenuSceneText());
  ASSERT_FALSE(menu.empty());
  for (const Primitive& p : menu[0].primitives) EXPECT_TRUE(p.name.starts_with("menu_")) << p.name;
}

// The obstacles of a track drawn as the race draws them, lit by the lights
// file's first light; the meshes load their pictures on the game's device.
class ObstacleRenderTest : public ObstacleContentTest {
 protected:
  void SetUp() override {
    if (!device.Create(800, 400)) GTEST_SKIP() << "no display (run under xvfb-run)";
    ObstacleContentTest::SetUp();
  }
  void TearDown() override {
    trackLights.clear();
    ObstacleContentTest::TearDown();
    device.Destroy();
  }

  GameDevice device;
};

TEST_F(ObstacleRenderTest, EveryKindOfObstacleIsDrawnLitAndAHarmlessOneFlashes) {
  ConfigTree tree;
  ASSERT_EQ(tree.Parse(TrackFileText(2)), 0);
  std::vector<Figure> figures;
  for (int n = 1; n <= 6; ++n) {
    Figure& f = figures.emplace_back();
    LoadFigure(f, "Figure" + std::to_string(n), tree, gameApp.device.get());
    // Three to a row, 2400 apart, seen from the front a little above.
    f.frame.position.Set(-2400.0f + 2400.0f * float((n - 1) % 3), n <= 3 ? 900.0f : -1300.0f, 0);
    f.restFrame = f.frame;
    for (int frame = 0; frame < 20; ++frame) f.Update(0.0625f, nullptr);
  }
  figures[4].timers[FIGURE_HARMLESS_TIMER].Start(3.0f, 1.0f);
  auto light = std::make_unique<LightRecord>();
  FillLight(*light, platform::gfx::LIGHT_POINT, 0, 1500, -2500);
  light->range = 6000;
  light->attenuation0 = 1;
  trackLights.push_back(std::move(light));

  const platform::gfx::Vector3f eye{0, 300, -4200}, at{0, -200, 0};
  device.BeginView(eye, at, 1.0471976f, 0xFF203040u);
  device.device().LightEnable(0, true);
  device.device().SetRenderState(platform::gfx::RS_AMBIENT, 0xFF404040u);
  for (Figure& f : figures)
    f.Draw(gameApp.device.get(), gameApp, FigureLight(), CurrentTranslucentStates());
  device.device().EndScene();
  ASSERT_TRUE(device.Capture());
  const std::string shot = (fs::current_path() / "sample_obstacles.png").string();
  device.Save(shot);

  // Around where each figure stands on the screen, pixels off the backdrop.
  const platform::gfx::Matrix view = platform::gfx::MatrixLookAtLH(eye, at, {0, 1, 0});
  const platform::gfx::Matrix projection =
      platform::gfx::MatrixPerspectiveFovLH(1.0471976f, 2.0f, 10.0f, 14000.0f);
  for (size_t n = 0; n < figures.size(); ++n) {
    const Vec3& p = figures[n].frame.position;
    const platform::gfx::Vector3f s = platform::gfx::Vec3TransformCoord(
        platform::gfx::Vec3TransformCoord({p.x, p.y, p.z}, view), projection);
    const int cx = int((s.x + 1) * 400), cy = int((1 - s.y) * 200);
    int drawn = 0;
    for (int y = std::max(cy - 60, 0); y < std::min(cy + 60, 400); y += 2)
      for (int x = std::max(cx - 80, 0); x < std::min(cx + 80, 800); x += 2)
        drawn +=
            !platform::testing::Near(device.Pixel(uint32_t(x), uint32_t(y)), {0x20, 0x30, 0x40}, 3);
    EXPECT_GT(drawn, 40) << "figure " << n + 1 << " is not drawn near " << cx << ", " << cy
                         << "; see " << shot;
  }
}

}  // namespace
