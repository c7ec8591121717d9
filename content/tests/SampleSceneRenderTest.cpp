/*
 * Renders the sample meshes and a landscape off a freshly built world and judges the result by
 * reading pixels back. The fixture creates the device, builds the world, enters its folder and
 * makes the mesh cache; each test then sets up a view, draws, ends the scene and captures it
 * before reading pixels. The pixel checks depend on the 640 by 360 picture and on the background
 * colours given to BeginView, so these have to change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "content/MeshContent.h"
#include "content/TerrainContent.h"
#include "content/WorldBuilder.h"
#include "hub/testing/GameDevice.h"
#include "platform/testing/TestFolder.h"
#include "race/RaceGlobals.h"
#include "scene/StaticMesh.h"
#include "scene/Terrain.h"
#include "shell/DeviceHelpers.h"
#include "shell/TextureNameList.h"

namespace fs = std::filesystem;
namespace gfx = platform::gfx;

namespace {

// The sample world built into a folder of its own, run from there with the
// game's device, as the game would load it.
class SampleSceneRenderTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    // The device comes first, so that a machine without a display skips before the work of
    // building a world.
    if (!device.Create(640, 360)) GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_EQ(content::BuildWorld(EnterFreshFolder("sample_scene_").string()), 0);
    CreateMeshCache();
  }
  // GoogleTest runs this after a skipped or failed SetUp as well, so these calls must cope with a
  // device or cache that was never made. Meshes and textures are released before the device they
  // were loaded with.
  void TearDown() override {
    ReleaseMeshCache();
    ReleaseTextureLists();
    device.Destroy();
  }
  void Save(const std::string& name) {
    device.Save((world / (name + ".png")).string());
    // HasFailure knows only the checks made so far, so Save belongs after them; a failed test then
    // gets a second copy outside the world folder.
    if (HasFailure()) device.Save((workingFolder.Left() / (name + ".png")).string());
  }

  GameDevice device;
};

}  // namespace

TEST_F(SampleSceneRenderTest, EverySampleMeshIsDrawnLitAndTextured) {
  const std::vector<content::SampleMesh> samples = content::SampleMeshes();
  const int count = int(samples.size());
  std::vector<StaticMesh> meshes(samples.size());
  for (int i = 0; i < count; ++i) {
    StaticMesh& m = meshes[size_t(i)];
    m.Reset();
    m.Load(samples[size_t(i)].file, gameApp.device.get());
    ASSERT_TRUE(m.mesh) << samples[size_t(i)].file;
    m.ComputeWorldBounds();
    // Four to a row in slots of 500, turned to show three sides.
    const float fit = 200.0f / m.radius;
    m.scale.Set(fit, fit, fit);
    m.frame.RotateAboutAxis({0, 1, 0}, 0.6f);
    m.frame.RotateAboutAxis({1, 0, 0}, 0.35f);
    // Mesh 5 goes to x = -750 + 500 = -250 in the lower row. There is room for eight; a ninth
    // would land on top of mesh 4.
    m.frame.position.Set(-750.0f + 500.0f * float(i % 4), i < 4 ? 330.0f : -330.0f, 0);
  }
  device.BeginView({0, 0, -1400}, {0, 0, 0}, 1.0471976f, 0xFF202830u);
  gfx::Device& d = device.device();
  gfx::Light sun;
  FillLight(sun, gfx::LIGHT_DIRECTIONAL, 0.5f, -0.6f, 1.0f);
  d.SetLight(0, sun);
  d.LightEnable(0, true);
  d.SetRenderState(gfx::RS_AMBIENT, 0xFF505050u);
  for (StaticMesh& m : meshes) m.Draw(gameApp.device.get(), gameApp, CurrentTranslucentStates());
  d.EndScene();
  ASSERT_TRUE(device.Capture());

  // Every slot holds a drawn mesh: pixels off the background, the brightest
  // lit beyond what the ambient light alone gives.
  for (int i = 0; i < count; ++i) {
    // The picture is cut into four columns of 160 and two rows of 180 pixels: mesh 5 is looked for
    // from (160, 180).
    const int left = 160 * (i % 4), top = i < 4 ? 0 : 180;
    int drawn = 0, brightest = 0;
    // A margin of 4 and steps of 2 give 86 rows of 76 probes, 6536 in a slot, of which more than
    // 60 must differ from the background.
    for (int y = top + 4; y < top + 176; y += 2)
      for (int x = left + 4; x < left + 156; x += 2) {
        const platform::testing::Rgb p = device.Pixel(uint32_t(x), uint32_t(y));
        drawn += !platform::testing::Near(p, {0x20, 0x28, 0x30}, 3);
        brightest = std::max(brightest, p.r + p.g + p.b);
      }
    EXPECT_GT(drawn, 60) << samples[size_t(i)].file;
    // The background's own sum is 32 + 40 + 48 = 120, so it cannot reach this limit by itself.
    EXPECT_GT(brightest, 200) << samples[size_t(i)].file << " is not lit";
  }
  Save("sample_meshes");
}

TEST_F(SampleSceneRenderTest, ALandscapeWithItsPictureDetailAndFog) {
  Terrain terrain;
  ASSERT_EQ(
      terrain.Init(128, 128, 300, 300, 5, content::TerrainPictureName(1), 6, gameApp.device.get()),
      platform::S_OK);
  ASSERT_EQ(terrain.LoadHeightMap("01-melburn.bmp", &device.device()), platform::S_OK);
  ASSERT_EQ(terrain.BuildMesh(&device.device()), platform::S_OK);
  ObjectFrame camera;
  Vec3 ground;
  // A vertical line through the camera's spot finds the height of the ground there, so the camera
  // stands 700 above it whatever the height map holds.
  ASSERT_TRUE(
      HitTerrain({6010, 0, 19210}, &terrain, {6010, 5000, 19210}, {6010, -5000, 19210}, ground));
  camera.position.Set(6010, ground.y + 700, 19210);
  camera.forward.Set(1.0f, -0.12f, 0.25f);
  camera.forward.Normalize();
  const Vec3 at = camera.position.Plus(camera.forward);
  device.BeginView({camera.position.x, camera.position.y, camera.position.z}, {at.x, at.y, at.z},
                   1.2566371f, 0xFF333333u);
  gfx::Device& d = device.device();
  d.SetRenderState(gfx::RS_FOGENABLE, 1);
  // Fog and background share one colour, so distant ground fades into the backdrop.
  d.SetRenderState(gfx::RS_FOGCOLOR, 0xFF333333u);
  d.SetRenderState(gfx::RS_FOGVERTEXMODE, gfx::FOG_LINEAR);
  // Render states are integers, so the distance is passed as the bit pattern of the float; a plain
  // 1000 would be read as a number close to zero.
  d.SetRenderState(gfx::RS_FOGSTART, gfx::FloatBits(1000.0f));
  d.SetRenderState(gfx::RS_FOGEND, gfx::FloatBits(14000.0f));
  d.SetTextureStageState(0, gfx::TSS_ADDRESSU, gfx::TADDRESS_WRAP);
  d.SetTextureStageState(0, gfx::TSS_ADDRESSV, gfx::TADDRESS_WRAP);
  terrain.Render(camera, &d, gameApp);
  d.EndScene();
  ASSERT_TRUE(device.Capture());
  // The ground at the bottom is green grass, not the fog's grey.
  const platform::testing::Rgb near = device.Pixel(320, 350);
  EXPECT_GT(near.g, near.b + 15) << near.r << " " << near.g << " " << near.b;
  Save("sample_terrain");
  terrain.Release();
}
