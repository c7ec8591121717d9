#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/ObjectFrame.h"
#include "hub/testing/GameDevice.h"
#include "platform/Files.h"
#include "platform/image/Codecs.h"
#include "platform/testing/TestFolder.h"
#include "scene/Terrain.h"
#include "shell/TextureNameList.h"

namespace fs = std::filesystem;
namespace gfx = platform::gfx;
using platform::testing::Rgb;

namespace {

const uint32_t FOG = 0xFF3050C0u;  // blue, far from the grass's green

// Track 1's landscape with a plain green picture and a detail picture whose
// left half is black and right half white, so that every near cell shows a
// dark and a bright stripe; the race's linear vertex fog.
class TerrainRenderTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    if (!device.Create(320, 240)) GTEST_SKIP() << "no display (run under xvfb-run)";
    EnterFreshFolder("terrain_render_", {"textures"});
    Write("grass.bmp", [](uint32_t, uint32_t) { return 0xFF30C030u; });
    Write("seafloor.bmp", [](uint32_t x, uint32_t) { return x < 8 ? 0xFF000000u : 0xFFFFFFFFu; });
    ASSERT_EQ(terrain.Init(128, 128, 300, 300, 5, "grass.bmp", 6, gameApp.device.get()),
              platform::S_OK);
    ASSERT_EQ(terrain.LoadHeightMap("01-melburn.bmp", &device.device()), platform::S_OK);
  }
  void TearDown() override {
    terrain.Release();
    ReleaseTextureLists();
    device.Destroy();
  }

  template <typename F>
  void Write(const std::string& name, F colour) {
    platform::image::Image image;
    image.width = image.height = 16;
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 16; ++x) image.pixels.push_back(colour(x, y));
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(platform::image::EncodeBmp(image, bytes, error)) << error;
    platform::files::WriteAllAtomic("textures/" + name, bytes.data(), bytes.size());
  }

  // A camera 800 above the ground at the middle of the field, looking along
  // +x and 0.3 rad down, with the race's fog.
  void DrawFromMiddle() {
    ObjectFrame camera;
    const float middle = 60 * 300.0f + 150.0f;
    Vec3 ground;
    ASSERT_TRUE(HitTerrain({middle, 0, middle}, &terrain, {middle, 5000, middle},
                           {middle, -5000, middle}, ground));
    camera.position.Set(middle, ground.y + 800.0f, middle);
    camera.forward.Set(std::cos(0.3f), -std::sin(0.3f), 0.0f);
    const Vec3& p = camera.position;
    const Vec3 at = p.Plus(camera.forward);
    device.BeginView({p.x, p.y, p.z}, {at.x, at.y, at.z}, 1.2566371f, 0xFF000000u);
    gfx::Device& d = device.device();
    d.SetRenderState(gfx::RS_FOGENABLE, 1);
    d.SetRenderState(gfx::RS_FOGCOLOR, FOG);
    d.SetRenderState(gfx::RS_FOGVERTEXMODE, gfx::FOG_LINEAR);
    d.SetRenderState(gfx::RS_FOGSTART, gfx::FloatBits(1000.0f));
    d.SetRenderState(gfx::RS_FOGEND, gfx::FloatBits(14000.0f));
    terrain.Render(camera, &d, gameApp);
    d.EndScene();
    ASSERT_TRUE(device.Capture());
  }

  void SaveAs(const std::string& name) {
    device.Save((world / (name + ".png")).string());
    if (HasFailure()) device.Save((workingFolder.Left() / (name + ".png")).string());
  }

  GameDevice device;
  Terrain terrain;
};

}  // namespace

TEST_F(TerrainRenderTest, TheFieldAheadIsDrawnWithItsDetailAndFadesIntoTheFog) {
  ASSERT_EQ(terrain.BuildMesh(&device.device()), platform::S_OK);
  DrawFromMiddle();
  // Above the far edge of the drawn cells nothing is drawn.
  for (uint32_t x : {10u, 160u, 310u}) EXPECT_EQ(device.Pixel(x, 5).g, 0) << "sky at " << x;

  // The near ground, up the lower half of the picture: green grass, every
  // cell striped dark and bright across the view by the detail picture.
  int darkest = 255, brightest = 0, greenish = 0;
  for (uint32_t y = 140; y < 240; ++y) {
    const Rgb p = device.Pixel(100, y);
    darkest = std::min(darkest, p.g);
    brightest = std::max(brightest, p.g);
    greenish += p.g > p.b + 20 && p.g > p.r + 20;
  }
  EXPECT_LT(darkest, 40) << "the detail picture's black half";
  EXPECT_GT(brightest, 150) << "its white half, doubled";
  EXPECT_GT(greenish, 40) << "grass";

  // The farthest ground drawn in the middle column: almost the fog's colour.
  uint32_t far = 0;
  while (far < 239 && device.Pixel(160, far).g == 0 && device.Pixel(160, far).b == 0) ++far;
  ASSERT_LT(far, 200u) << "no ground in the middle column";
  const Rgb distant = device.Pixel(160, far + 2);
  EXPECT_GT(distant.b, distant.g) << "fogged: " << distant.r << " " << distant.g << " "
                                  << distant.b;
  EXPECT_GT(distant.b, 120);
  SaveAs("terrain_fog_detail");
}

TEST_F(TerrainRenderTest, ATerrainWithoutBuffersDrawsNothing) {
  terrain.BuildMesh(nullptr);
  ASSERT_FALSE(terrain.firstBuffer);
  DrawFromMiddle();
  int lit = 0;
  for (uint32_t y = 0; y < 240; y += 8)
    for (uint32_t x = 0; x < 320; x += 8) lit += device.Pixel(x, y).g != 0;
  EXPECT_EQ(lit, 0);
}

// The view from the middle along +x spans rows 59 to 100: the near ones in
// the first buffer (rows 0..62), the far ones in the second.
TEST_F(TerrainRenderTest, AMissingBufferLeavesTheOtherOnesCellsDrawn) {
  for (const std::string missing : {"first", "second"}) {
    ASSERT_EQ(terrain.BuildMesh(&device.device()), platform::S_OK);
    (missing == "first" ? terrain.firstBuffer : terrain.secondBuffer).reset();
    DrawFromMiddle();
    int lit = 0;
    for (uint32_t y = 0; y < 240; y += 4)
      for (uint32_t x = 0; x < 320; x += 8) lit += device.Pixel(x, y).g != 0;
    EXPECT_GT(lit, 20) << "without the " << missing << " buffer";
    if (HasFailure()) SaveAs("terrain_without_" + missing);
  }
  // Two rows of samples give the first buffer no triangles: it cannot be
  // made, the second is made all the same.
  ASSERT_EQ(terrain.Init(2, 128, 300, 300, 5, "grass.bmp", 6, &device.device()), platform::S_OK);
  EXPECT_TRUE(platform::Failed(terrain.BuildMesh(&device.device())));
  EXPECT_FALSE(terrain.firstBuffer);
  EXPECT_TRUE(terrain.secondBuffer);
}

TEST_F(TerrainRenderTest, RenderLeavesTheStatesTheRaceExpectsAfterIt) {
  ASSERT_EQ(terrain.BuildMesh(&device.device()), platform::S_OK);
  DrawFromMiddle();
  gfx::Device& d = device.device();
  uint32_t value = 0;
  d.GetRenderState(gfx::RS_LIGHTING, &value);
  EXPECT_EQ(value, 0u) << "lighting stays off";
  d.GetTextureStageState(1, gfx::TSS_COLOROP, &value);
  EXPECT_EQ(value, uint32_t(gfx::TOP_SELECTARG1));
  d.GetTextureStageState(1, gfx::TSS_ADDRESSU, &value);
  EXPECT_EQ(value, uint32_t(gfx::TADDRESS_CLAMP));
  d.GetTextureStageState(0, gfx::TSS_MIPFILTER, &value);
  EXPECT_EQ(value, uint32_t(gfx::TEXF_POINT));
  d.GetVertexShader(&value);
  EXPECT_EQ(value, 0x112u);
  gfx::Texture* bound = reinterpret_cast<gfx::Texture*>(1);
  d.GetTexture(1, &bound);
  EXPECT_EQ(bound, nullptr);
  EXPECT_STREQ(gameApp.boundTextureName, "grass.bmp");
}
