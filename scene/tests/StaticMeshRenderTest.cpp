/*
 * Draws small meshes on a real device and reads captured pixels back, to check lighting, cut-out
 * pictures, hidden meshes and the messages about pictures that cannot be loaded. A test writes its
 * mesh as text into xfiles, loads it by its bare name, then looks at pixels or at what was said on
 * stderr. The mesh cache is shared by the loads of a test, so a file name loaded before gives the
 * earlier data. The cache is made after the device and released before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "hub/testing/GameDevice.h"
#include "platform/Files.h"
#include "platform/image/Codecs.h"
#include "platform/image/TextureLoader.h"
#include "platform/testing/HostileNames.h"
#include "platform/testing/TestFolder.h"
#include "scene/StaticMesh.h"
#include "scene/tests/SceneTestSupport.h"
#include "shell/DeviceHelpers.h"

namespace fs = std::filesystem;
namespace gfx = platform::gfx;
using platform::testing::Near;
using platform::testing::Rgb;

namespace {

// Two panels side by side facing the camera at -z: the left one red with a
// white picture, the right one white with `picture`, whose upper half is
// transparent red and lower half opaque white. Written in the file's z-up
// axes: the world's (x, y, z) is the file's (x, -z, y).
std::string Panels(const std::string& picture) {
  // The first raw string ends just after an opening quote and the second begins with the closing
  // one, so the picture's name lands between quotes in the file. The panels share no vertices,
  // which lets both carry the whole picture, with v = 0 at the upper edge. Face 0 takes the first
  // material, face 1 the second.
  return R"(xof 0302txt 0032
Mesh panels {
 8; -200;0;-100;, -200;0;100;, 0;0;100;, 0;0;-100;,
    0;0;-100;, 0;0;100;, 200;0;100;, 200;0;-100;;
 2; 4; 0,1,2,3;, 4; 4,5,6,7;;
 MeshMaterialList { 2; 2; 0, 1;;
  Material { 1;0.2;0.2;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "white.bmp"; } }
  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { ")" +
         picture + R"("; } } }
 MeshTextureCoords { 8; 0;1;, 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;; }
})";
}

// With size 8 and cutOut, rows 0 to 3 (the upper half) are red with alpha 0 and rows 4 to 7 opaque
// white. The hidden red matters: it shows wherever the alpha is ignored.
platform::image::Image Picture(uint32_t size, bool cutOut) {
  platform::image::Image image;
  image.width = image.height = size;
  image.hasAlpha = true;
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x)
      image.pixels.push_back(cutOut && y < size / 2 ? 0x00FF0000u : 0xFFFFFFFFu);
  return image;
}

class StaticMeshRenderTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    // A skip leaves SetUp here, yet gtest still runs TearDown, so the calls there must cope with a
    // cache and a device that were not made.
    if (!device.Create(200, 150)) GTEST_SKIP() << "no display (run under xvfb-run)";
    EnterFreshFolder("mesh_render_", {"xfiles"});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(platform::image::EncodeBmp(Picture(8, false), bytes, error)) << error;
    platform::files::WriteAllAtomic("xfiles/white.bmp", bytes.data(), bytes.size());
    ASSERT_TRUE(platform::image::EncodeTga(Picture(8, true), true, bytes, error)) << error;
    platform::files::WriteAllAtomic("xfiles/sign.tga", bytes.data(), bytes.size());
    CreateMeshCache();
  }
  void TearDown() override {
    ReleaseMeshCache();
    device.Destroy();
  }

  // Draws the panels of `file` under one white directional light shining
  // along `light`, seen from (0, 0, -250).
  void DrawPanels(const std::string& file, gfx::Vector3f light) {
    StaticMesh panels;
    panels.Load(file, gameApp.device.get());
    device.BeginView({0, 0, -250}, {0, 0, 0}, 1.2566371f, 0xFF000000u);
    gfx::Light sun;
    FillLight(sun, gfx::LIGHT_DIRECTIONAL, light.x, light.y, light.z);
    device.device().SetLight(0, sun);
    device.device().LightEnable(0, true);
    panels.Draw(gameApp.device.get(), gameApp, scene_testing::START_TRANSLUCENT);
    device.device().EndScene();
    ASSERT_TRUE(device.Capture());
  }
  // The picture is saved under world whether or not the test failed; a failure earlier in the same
  // test adds a copy under workingFolder.Left().
  void SaveIfFailed(const std::string& name) {
    device.Save((world / (name + ".png")).string());
    if (HasFailure()) device.Save((workingFolder.Left() / (name + ".png")).string());
  }

  GameDevice device;
};

}  // namespace

TEST_F(StaticMeshRenderTest, APanelFacingTheLightIsLitByItAndACutOutShowsWhatLiesBehind) {
  std::ofstream("xfiles/panels.x") << Panels("sign.tga");
  // In the 200 by 150 picture, x 100 is the seam between the panels and y 75 the middle of their
  // height.
  DrawPanels("panels.x", {0, 0, 1});
  // The left panel: material red on a white picture, the full light on it.
  EXPECT_TRUE(Near(device.Pixel(50, 75), Rgb{255, 51, 51}, 6));
  // The right panel's upper half is cut out; its lower half is white.
  EXPECT_TRUE(Near(device.Pixel(150, 50), Rgb{0, 0, 0}, 2)) << "cut out";
  EXPECT_TRUE(Near(device.Pixel(150, 100), Rgb{255, 255, 255}, 6));
  EXPECT_TRUE(Near(device.Pixel(10, 10), Rgb{0, 0, 0}, 0)) << "background";
  SaveIfFailed("mesh_lit_cut_out");

  // Light at 60 degrees from the panels' normal gives half the colour.
  const float angle = 1.0471976f;
  // The light's share along the normal is cos 60 = 0.5, so 255 and 51 become 127.5 and 25.5,
  // expected as 128 and 26. The mesh now comes from the cache.
  DrawPanels("panels.x", {std::sin(angle), 0, std::cos(angle)});
  EXPECT_TRUE(Near(device.Pixel(50, 75), Rgb{128, 26, 26}, 6));
  SaveIfFailed("mesh_lit_sideways");
}

// The cut-out depends on the exact spelling of the ending. The folder holds just sign.tga, so the
// other two spellings also need a picture lookup that ignores case.
TEST_F(StaticMeshRenderTest, OnlyPicturesNamedTgaOrTGAAreCutOut) {
  struct Case {
    const char* picture;
    bool cutOut;
  };
  for (const Case c : {Case{"sign.tga", true}, Case{"sign.TGA", true}, Case{"sign.Tga", false}}) {
    // The cache goes by file name, so one name for all cases would bring back the first case's
    // mesh.
    const std::string file = std::string("panels_") + c.picture + ".x";
    std::ofstream("xfiles/" + file) << Panels(c.picture);
    DrawPanels(file, {0, 0, 1});
    const Rgb upper = device.Pixel(150, 50);
    if (c.cutOut) {
      EXPECT_TRUE(Near(upper, Rgb{0, 0, 0}, 2)) << c.picture;
    } else {
      EXPECT_TRUE(Near(upper, Rgb{255, 0, 0}, 6)) << c.picture << ": the picture's own red";
    }
    uint32_t alphaTest = 0;
    device.device().GetRenderState(gfx::RS_ALPHATESTENABLE, &alphaTest);
    EXPECT_EQ(alphaTest, c.cutOut ? 1u : 0u) << c.picture << ": the alpha test stays as left";
    uint32_t blend = 1;
    device.device().GetRenderState(gfx::RS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 0u) << "blending ends with the mesh";
    // Draw leaves the alpha test on after a cut-out picture, so it is turned off here for the next
    // case to start from 0.
    device.device().SetRenderState(gfx::RS_ALPHATESTENABLE, 0);
  }
  SaveIfFailed("mesh_cut_out_names");
}

TEST_F(StaticMeshRenderTest, AHiddenMeshDrawsNothing) {
  std::ofstream("xfiles/panels.x") << Panels("sign.tga");
  StaticMesh panels;
  panels.Load("panels.x", gameApp.device.get());
  panels.visible = 0;
  device.BeginView({0, 0, -250}, {0, 0, 0}, 1.2566371f, 0xFF000000u);
  panels.Draw(gameApp.device.get(), gameApp, scene_testing::START_TRANSLUCENT);
  device.device().EndScene();
  ASSERT_TRUE(device.Capture());
  EXPECT_TRUE(Near(device.Pixel(50, 75), Rgb{0, 0, 0}, 0));
}

// A mesh names its pictures itself.
TEST_F(StaticMeshRenderTest, APictureAMeshNamesIsReportedWithItsControlBytesEscaped) {
  int i = 0;
  for (const platform::testing::HostileName& c : platform::testing::HostileNames()) {
    const std::string file = "hostile" + std::to_string(i++) + ".x";
    std::ofstream("xfiles/" + file) << Panels(c.name + ".bmp");
    testing::internal::CaptureStderr();
    StaticMesh panels;
    panels.Load(file, gameApp.device.get());
    platform::testing::ExpectShownEscaped(
        testing::internal::GetCapturedStderr(),
        "Cannot load the picture \"" + c.shown + ".bmp\" of the mesh \"" + file + "\"", c.shown);
  }
}

TEST_F(StaticMeshRenderTest, MaterialsNamingOnePictureShareItsTextureAndAMissingOneIsSaidOnce) {
  // Entries 0 to 2 reach the one white.bmp, by case and by a folder step that cancels itself;
  // entries 3 to 5 do not exist. Taken by i % 6, the 240 materials name the white picture 120
  // times, gone.bmp 80 and also_gone.bmp 40.
  const std::vector<std::string> pictures = {"white.bmp", "WHITE.BMP", "x\\..\\White.bmp",
                                             "gone.bmp",  "gone.bmp",  "also_gone.bmp"};
  const size_t count = 240;
  std::string text = "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;\n";
  text += " MeshMaterialList { " + std::to_string(count) + "; 1; 0;;\n";
  for (size_t i = 0; i < count; ++i)
    text += "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" +
            pictures[i % pictures.size()] + "\"; } }\n";
  text += " }\n}\n";
  std::ofstream("xfiles/many.x") << text;

  const platform::image::PictureWork before = platform::image::PictureWorkSoFar();
  testing::internal::CaptureStderr();
  StaticMesh mesh;
  mesh.Load("many.x", gameApp.device.get());
  {
    // A device reset loads the world's meshes again.
    const platform::image::KeepSharedTextures keep;
    // An emptied cache makes the next Load read the file again, while keep, alive to the end of
    // the block, holds the textures over so that nothing is decoded twice.
    ReleaseMeshCache();
    CreateMeshCache();
    mesh.Load("many.x", gameApp.device.get());
  }
  const std::string said = testing::internal::GetCapturedStderr();
  const platform::image::PictureWork after = platform::image::PictureWorkSoFar();

  ASSERT_EQ(mesh.materialCount, int(count));
  ASSERT_TRUE(mesh.textures && mesh.textures->size() == count);
  const gfx::Texture* white = (*mesh.textures)[0].get();
  // With a null here the loop below would compare null with null and miss a picture that failed to
  // load.
  ASSERT_NE(white, nullptr);
  for (size_t i = 0; i < count; ++i)
    EXPECT_EQ((*mesh.textures)[i].get(), i % pictures.size() < 3 ? white : nullptr)
        << "material " << i << " names " << pictures[i % pictures.size()];
  EXPECT_EQ(after.decoded - before.decoded, 1u) << "white.bmp, once";
  EXPECT_EQ(after.filled - before.filled, 1u);
  for (const char* missing : {"gone.bmp", "also_gone.bmp"}) {
    // The opening quote belongs to the pattern: without it gone.bmp would also be found inside
    // also_gone.bmp.
    const std::string line = std::string("Cannot load the picture \"") + missing + "\"";
    const size_t first = said.find(line);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << missing << " is said once\n"
                                                             << said;
  }
}
