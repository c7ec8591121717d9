#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "content/Courses.h"
#include "content/MenuSceneContent.h"
#include "content/ObstacleContent.h"
#include "content/TrackContent.h"
#include "data/ConfigTree.h"
#include "platform/testing/TestFolder.h"
#include "scene/Figure.h"

namespace {

namespace fs = std::filesystem;
using namespace content;

// The figures of the sample tracks load through the game's figure loader;
// the meshes stand in as one triangle each, which is all the loader needs.
class ObstacleContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    const fs::path world = platform::testing::FreshTestFolder("obstacles_");
    fs::create_directories(world / "xfiles");
    fs::current_path(world);
    for (const char* mesh : {"box.x", "cylinder.x", "post.x", "ring.x", "arch.x", "blade.x"})
      std::ofstream(fs::path("xfiles") / mesh)
          << "xof 0302txt 0032\nMesh { 3; 0;0;0;, 100;0;0;, 0;100;0;; 1; 3;0,1,2;; }\n";
    CreateMeshCache();
  }
  void TearDown() override {
    primitiveCache.clear();
    ReleaseMeshCache();
    fs::current_path(previous);
  }

  // Every Figure<n> block of the text, loaded in order.
  static std::vector<Figure> LoadAll(const std::string& text) {
    ConfigTree tree;
    EXPECT_EQ(tree.Parse(text), 0);
    std::vector<Figure> figures;
    for (int n = 1; tree.HasBlock("Figure" + std::to_string(n)); ++n)
      LoadFigure(figures.emplace_back(), "Figure" + std::to_string(n), tree);
    return figures;
  }

  fs::path previous;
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

}  // namespace
