#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/TestFolder.h"
#include "race/GameApp.h"
#include "scene/StaticMesh.h"
#include "scene/XFile.h"

namespace fs = std::filesystem;

namespace {

// A square plate of side 200 around the origin in the file's x-y plane: the
// loader's turn about x lays it (all but) flat in the world's x-z plane.
const char* const PLATE = R"(xof 0302txt 0032
Mesh plate {
 4; -100;-100;0;, 100;-100;0;, 100;100;0;, -100;100;0;;
 2; 3; 0,1,2;, 3; 0,2,3;;
 MeshMaterialList { 1; 1; 0;;
  Material { 0.5;0.25;1;1;; 4; 0;0;0;; 0;0;0;; TextureFilename { "plate.bmp"; } } }
})";

// Two plates 100 apart along the file's z (the world's y after the turn).
const char* const SANDWICH = R"(xof 0302txt 0032
Mesh {
 8; -100;-100;0;, 100;-100;0;, 100;100;0;, -100;100;0;,
    -100;-100;100;, 100;-100;100;, 100;100;100;, -100;100;100;;
 4; 3;0,1,2;, 3;0,2,3;, 3;4,5,6;, 3;4,6,7;;
})";

// Meshes are read from "xfiles" below the working folder; each test runs in
// a folder of its own with an empty cache and no device.
class StaticMeshTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    EnterFreshFolder("meshes_", {"xfiles"});
    Write("plate.x", PLATE);
    Write("sandwich.x", SANDWICH);
    CreateMeshCache();
  }
  void TearDown() override { ReleaseMeshCache(); }
  static void Write(const std::string& name, const std::string& text) {
    std::ofstream(fs::path("xfiles") / name) << text;
  }
};

StaticMesh LoadedAt(const std::string& name, const Vec3& position) {
  StaticMesh mesh;
  mesh.Reset();
  mesh.Load(name, gameApp.device.get());
  mesh.frame.position = position;
  return mesh;
}

}  // namespace

TEST_F(StaticMeshTest, TurnsTheFilesVerticesByOnePointFiveSevenRadians) {
  StaticMesh mesh = LoadedAt("sandwich.x", {});
  ASSERT_TRUE(mesh.mesh);
  // About x by 1.57: y' = y cos + z sin, z' = z cos - y sin, so the file's
  // z axis becomes (all but) the world's y axis and its y axis the world's -z.
  const double c = std::cos(1.57), s = std::sin(1.57);
  const Vec3 p = mesh.mesh->vertices[6].position;  // (100, 100, 100) in the file
  EXPECT_FLOAT_EQ(p.x, 100.0f);
  EXPECT_FLOAT_EQ(p.y, float(100 * c + 100 * s));
  EXPECT_FLOAT_EQ(p.z, float(100 * c - 100 * s));
  // Not a quarter turn: the corner (100, 100, 0) ends 0.08 above the plane.
  const Vec3 q = mesh.mesh->vertices[2].position;
  EXPECT_NEAR(q.y, 100 * c, 1e-5);
  EXPECT_NEAR(q.z, -100 * s, 1e-4);
  EXPECT_GT(q.y, 0.07f) << "a quarter turn would give 0";
  // The bounds are taken before the turn, in the file's axes.
  const StaticMesh& slot = meshCache[0];
  EXPECT_EQ(slot.boundsMin.z, 0.0f);
  EXPECT_EQ(slot.boundsMax.z, 100.0f);
  EXPECT_EQ(slot.boundsMax.y, 100.0f);
}

TEST_F(StaticMeshTest, ComputesNormalsAfterTheTurn) {
  StaticMesh mesh = LoadedAt("plate.x", {});
  ASSERT_TRUE(mesh.mesh);
  // The plate's faces give (b - a) x (c - a) along the file's +z, which the
  // turn carries to (0, sin 1.57, cos 1.57): the plate faces up.
  for (const MeshVertex& v : mesh.mesh->vertices) {
    EXPECT_NEAR(v.normal.x, 0.0f, 1e-6);
    EXPECT_NEAR(v.normal.y, std::sin(1.57), 1e-6);
    EXPECT_NEAR(v.normal.z, std::cos(1.57), 1e-6);
  }
}

TEST_F(StaticMeshTest, TwoMeshesOfOneFileLoadItOnce) {
  StaticMesh a = LoadedAt("plate.x", {});
  StaticMesh b = LoadedAt("plate.x", {500, 0, 0});
  StaticMesh c = LoadedAt("sandwich.x", {});
  EXPECT_EQ(meshCacheCount, 2);
  EXPECT_EQ(a.mesh, b.mesh);
  EXPECT_EQ(a.materialList, b.materialList);
  EXPECT_NE(a.mesh, c.mesh);
  EXPECT_EQ(a.fileName, "plate.x");
  ASSERT_EQ(a.materialCount, 1);
  // The materials take the diffuse colour as their ambient colour.
  EXPECT_EQ((*a.materials)[0].ambient.g, 0.25f);
  EXPECT_EQ((*a.materialList)[0].textureFilename, "plate.bmp");
  EXPECT_FALSE((*a.textures)[0]) << "no device: no picture";

  EXPECT_EQ(FindCachedMesh("plate.x", meshCache, meshCacheCount), 0);
  EXPECT_EQ(FindCachedMesh("sandwich.x", meshCache, meshCacheCount), 1);
  EXPECT_EQ(FindCachedMesh("Plate.x", meshCache, meshCacheCount), 2) << "case counts";
  EXPECT_EQ(FindCachedMesh("plate.x", meshCache, 0), 1) << "an empty cache gives 1";
}

TEST_F(StaticMeshTest, ACopyOutlivesItsReleasedSlotWithoutPointingAtFreedData) {
  StaticMesh copy = LoadedAt("plate.x", {});
  std::weak_ptr<XMesh> data = meshCache[0].mesh;
  ReleaseMeshCache();
  EXPECT_TRUE(meshCache.empty());
  ASSERT_TRUE(copy.mesh);
  copy.UpdateWorldVertices();
  EXPECT_EQ(copy.worldVertices.size(), 4u);
  copy.Reset();
  EXPECT_TRUE(data.expired()) << "the last holder lets the data go";
}

TEST_F(StaticMeshTest, TheFortyFirstFileIsRefusedAndTheCacheKeepsItsForty) {
  for (int i = 0; i < MESH_CACHE_SLOTS + 1; ++i) Write("m" + std::to_string(i) + ".x", PLATE);
  for (int i = 0; i < MESH_CACHE_SLOTS; ++i) {
    StaticMesh m = LoadedAt("m" + std::to_string(i) + ".x", {});
    EXPECT_TRUE(m.mesh);
  }
  testing::internal::CaptureStderr();
  StaticMesh refused = LoadedAt("m40.x", {});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(refused.mesh);
  EXPECT_EQ(meshCacheCount, MESH_CACHE_SLOTS);
  EXPECT_NE(said.find("m40.x"), std::string::npos) << said;
  StaticMesh again = LoadedAt("m7.x", {});
  EXPECT_EQ(again.mesh, meshCache[7].mesh) << "files in the cache still load";
}

using StaticMeshDeathTest = StaticMeshTest;

TEST_F(StaticMeshDeathTest, AMissingOrBrokenFileShowsItsNameAndEndsWithCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Write("broken.x", "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,7;; }");
  fs::create_directory(fs::path("xfiles") / "folder.x");
  ASSERT_EQ(::mkfifo("xfiles/fifo.x", 0644), 0);
  ::symlink("/dev/null", "xfiles/device.x");
  struct Case {
    const char* name;
    const char* said;  // after "Cannot read the mesh "NAME": "
  };
  const Case cases[] = {
      {"missing.x", "no such file in xfiles"},
      {"broken.x", ""},
      {"folder.x", "it is a folder, not a regular file"},
      {"fifo.x", "it is a FIFO, not a regular file"},
      {"device.x", "it is a device, not a regular file"},
      {"..\\plate.x", "its name leads out of the folder it is read from"},
  };
  for (const Case& c : cases) {
    // The name as a pattern: its dots and backslashes stand for themselves.
    std::string quoted;
    for (const char ch : std::string(c.name)) {
      if (ch == '.' || ch == '\\') quoted += '\\';
      quoted += ch;
    }
    EXPECT_EXIT(
        {
          StaticMesh mesh;
          mesh.Load(c.name, gameApp.device.get());
        },
        testing::ExitedWithCode(1),
        "Cannot read the mesh \"" + quoted + "\": " + c.said + ".*Error read X file   " + quoted)
        << c.name;
  }
}

TEST_F(StaticMeshDeathTest, AFilePastItsByteLimitIsNotReadAndEndsWithCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Write("huge.x", PLATE);
  fs::resize_file(fs::path("xfiles") / "huge.x", MAX_X_FILE_SIZE + 1);
  EXPECT_EXIT(
      {
        StaticMesh mesh;
        mesh.Load("huge.x", gameApp.device.get());
      },
      testing::ExitedWithCode(1),
      "xfiles/huge\\.x is larger than the " + std::to_string(MAX_X_FILE_SIZE) +
          " bytes a \\.x file may hold: it is not read.*"
          "Cannot read the mesh \"huge\\.x\": larger than a \\.x file may hold.*"
          "Error read X file   huge\\.x");
}

TEST_F(StaticMeshTest, WorldCopyAndBoundsFollowScaleTurnAndPosition) {
  StaticMesh mesh = LoadedAt("plate.x", {1000, 50, -300});
  mesh.scale.Set(2.0f, 1.0f, 0.507f);
  // Forward along +x: the model's z axis turns onto the world's x axis.
  mesh.frame.forward.Set(1, 0, 0);
  mesh.frame.right.Set(0, 0, -1);
  mesh.ComputeWorldBounds();
  ASSERT_EQ(mesh.worldVertices.size(), 4u);
  // The turned plate spans x -100..100 and z -100..100 (y within 0.08); the
  // scale makes that 200 and 50.7; the frame carries model x onto -z and
  // model z onto x.
  EXPECT_NEAR(mesh.boundsMax.z, 200.0f, 1e-3);
  EXPECT_NEAR(mesh.boundsMin.z, -200.0f, 1e-3);
  EXPECT_NEAR(mesh.boundsMax.x, 50.7f, 1e-3);
  EXPECT_NEAR(mesh.boundsMin.x, -50.7f, 1e-3);
  EXPECT_LT(mesh.boundsMax.y, 0.1f);
  EXPECT_NEAR(mesh.worldVertices[0].x, 1050.7f, 1e-2);  // (-100, -100, 0) in the file
  EXPECT_NEAR(mesh.worldVertices[0].z, -100.0f, 1e-2);
  // The radius takes each axis's larger extent truncated: 50 (of 50.7), 0, 200.
  EXPECT_FLOAT_EQ(mesh.radius, std::sqrt(50.0f * 50.0f + 200.0f * 200.0f));

  // The copy stays as it is when the mesh moves, until its owner frees it.
  mesh.frame.position.Set(0, 0, 0);
  mesh.UpdateWorldVertices();
  EXPECT_GT(mesh.worldVertices[0].x, 900.0f);
  mesh.FreeWorldVertices();
  mesh.UpdateWorldVertices();
  EXPECT_LT(mesh.worldVertices[0].x, 100.0f);
}

TEST_F(StaticMeshTest, HitReportsTheCrossingNearestTheGivenPosition) {
  StaticMesh mesh = LoadedAt("sandwich.x", {0, 0, 0});
  Vec3 hit;
  EXPECT_FALSE(HitStaticMesh({}, mesh, {0, 500, 0}, {0, -500, 0}, hit)) << "no world copy yet";
  mesh.UpdateWorldVertices();
  // The plates lie near y = 0 and y = 100; the segment crosses both.
  const Vec3 start{10, 500, 20}, end{10, -500, 20};
  hit.Set(7, 7, 7);
  ASSERT_TRUE(HitStaticMesh({10, 500, 20}, mesh, start, end, hit));
  EXPECT_NEAR(hit.y, 100.0f, 0.2f) << "near the start";
  ASSERT_TRUE(HitStaticMesh({10, -400, 20}, mesh, start, end, hit));
  EXPECT_NEAR(hit.y, 0.0f, 0.2f) << "near the position, away from the start";
  EXPECT_FLOAT_EQ(hit.x, 10.0f);
  const Vec3 kept = hit;
  EXPECT_FALSE(HitStaticMesh({}, mesh, {300, 500, 0}, {300, -500, 0}, hit)) << "beside it";
  EXPECT_EQ(hit.y, kept.y) << "a miss leaves the hit point alone";
}

TEST_F(StaticMeshTest, CollisionPushesAlongTheAxisThatTouches) {
  struct Case {
    float a;
    bool touches;
  };
  for (const Case c : {Case{50.0f, true}, Case{25.0f, false}}) {
    StaticMesh mesh = LoadedAt("plate.x", {0, 0, 0});
    // The plate lies 30 below the frame's centre.
    ObjectFrame frame;
    frame.position.Set(20, 30, -10);
    EXPECT_EQ(CollideFrameWithMesh(mesh, frame, c.a, 5, 5, 500, 2), c.touches) << c.a;
    EXPECT_FALSE(mesh.worldVertices.empty()) << "the test builds the world copy";
    if (c.touches) {
      EXPECT_NEAR(frame.motionDirection.y, 1.0f, 1e-3) << "pushed upward";
      EXPECT_EQ(frame.motionSpeed, 500.0f);
      EXPECT_EQ(frame.friction, 2.0f);
    } else {
      EXPECT_EQ(frame.motionSpeed, 0.0f) << "no push";
    }
  }
}

TEST_F(StaticMeshTest, ResetForgetsTheDataAndTimersRestAtZero) {
  StaticMesh mesh = LoadedAt("plate.x", {});
  mesh.scale.Set(3, 3, 3);
  mesh.attached = 0;
  mesh.UpdateWorldVertices();
  mesh.Reset();
  EXPECT_FALSE(mesh.mesh);
  EXPECT_EQ(mesh.materialCount, 0);
  EXPECT_TRUE(mesh.worldVertices.empty());
  EXPECT_EQ(mesh.scale.x, 1.0f);
  EXPECT_EQ(mesh.baseScale.y, 1.0f);
  EXPECT_EQ(mesh.attached, 1);
  EXPECT_TRUE(meshCache[0].mesh) << "the slot keeps its data";

  mesh.countdowns[0] = 0.75f;
  mesh.countdowns[9] = 0.25f;
  mesh.TickTimers(0.5f);
  EXPECT_EQ(mesh.countdowns[0], 0.25f);
  EXPECT_EQ(mesh.countdowns[9], 0.0f);
  EXPECT_EQ(mesh.countdowns[1], 0.0f);
}
