#pragma once

// Shared by the figure tests: a world folder of their own holding a cube
// mesh, which they run from, and figures loaded from tree texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Random.h"
#include "data/ConfigTree.h"
#include "hub/testing/Globals.h"
#include "platform/testing/TestFolder.h"
#include "race/GameApp.h"
#include "scene/Figure.h"

// A cube of side 100 about its origin, lit from every side alike by its
// white material.
inline const char* const CUBE = R"(xof 0302txt 0032
Mesh cube {
 8; -50;-50;-50;, 50;-50;-50;, 50;50;-50;, -50;50;-50;,
    -50;-50;50;, 50;-50;50;, 50;50;50;, -50;50;50;;
 12; 3;0,2,1;, 3;0,3,2;, 3;4,5,6;, 3;4,6,7;, 3;0,1,5;, 3;0,5,4;,
     3;3,7,6;, 3;3,6,2;, 3;1,2,6;, 3;1,6,5;, 3;0,4,7;, 3;0,7,3;;
 MeshMaterialList { 1; 12; 0,0,0,0,0,0,0,0,0,0,0,0;;
  Material { 0.8;0.8;0.8;1;; 0; 0;0;0;; 0;0;0;; } }
})";

class FigureFixture : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    EnterFreshFolder("figures_", {"xfiles"});
    std::ofstream("xfiles/cube.x") << CUBE;
    CreateMeshCache();
    shell_testing::ResetGlobals();
    SeedRandom(1);
  }
  void TearDown() override {
    shell_testing::ResetGlobals();
    ReleaseMeshCache();
  }

  // The figure `prefix` of the tree `text`, loaded into a fresh figure.
  Figure Load(const std::string& text, const std::string& prefix = "Figure1") {
    EXPECT_EQ(tree.Parse(text + "\n"), 0) << text;
    Figure figure;
    LoadFigure(figure, prefix, tree, gameApp.device.get());
    return figure;
  }

  ConfigTree tree;
};

inline void ExpectNear(const Vec3& got, const Vec3& want, float tolerance,
                       const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what << " x";
  EXPECT_NEAR(got.y, want.y, tolerance) << what << " y";
  EXPECT_NEAR(got.z, want.z, tolerance) << what << " z";
}
