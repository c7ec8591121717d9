/*
 * Checks what an AnimatedModel draws, first as triangle lists and then as pixels. The
 * ModelDrawTest cases write a small model, load it and read the result of AppendTriangles, where
 * the x of a vertex tells its number. The ModelRenderTest cases need a display: they draw between
 * Begin and End on a 128 x 128 device, and End captures the picture that At reads. Two of them
 * look beyond the pixels, at the bytes sent to GL and at the device states that Draw sets or
 * leaves alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "hub/testing/GameDevice.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "platform/gfx/GlTrace.h"
#include "platform/image/Codecs.h"
#include "race/GameApp.h"
#include "scene/AnimatedModel.h"
#include "scene/ModelDraw.h"
#include "scene/tests/ModelFixture.h"

using namespace modeltest;
namespace gfx = platform::gfx;
using platform::testing::Rgb;

namespace {

// Vertex i of the submodel lies at file (i, 0, 0), which an unturned model
// draws at world x = i: the triangles name their vertices by x.
mdl::Model Numbered(int count, std::vector<mdl::Command> commands) {
  mdl::Model m = SmallModel();
  mdl::Submodel& sub = m.bodyParts[0].submodels[0];
  sub.vertices.clear();
  for (int i = 0; i < count; ++i) sub.vertices.push_back({float(i), 0, 0});
  // One bone number for each vertex: the list must be as long as the vertices.
  sub.vertexBones.assign(size_t(count), 0);
  sub.meshes[0].commands = std::move(commands);
  return m;
}

// Entry i names vertex i of the submodel, and s is the same for all of them, so every corner gets
// the same u.
mdl::Command Command(bool fan, int count, int16_t s = 0) {
  mdl::Command c{fan, {}};
  for (int i = 0; i < count; ++i) c.vertices.push_back({int16_t(i), 0, s, 0});
  return c;
}

class ModelDrawTest : public ModelTest {
 protected:
  std::vector<ModelVertex> Triangles(const mdl::Model& m, int skinFamily = 0) {
    // Each call writes a new file name, because the cache would answer a repeated one with the
    // earlier model.
    WriteModelFiles("t" + std::to_string(++files_) + ".mdl", m);
    AnimatedModel a("t", "t" + std::to_string(files_) + ".mdl", 0, 0, 0, gameApp.device.get());
    a.skinFamily = skinFamily;
    std::vector<ModelVertex> out;
    a.AppendTriangles(out);
    return out;
  }
  // Turns each three vertices back into the numbers given by Numbered. Rounding takes out small
  // errors from the bone transform.
  static std::vector<std::array<int, 3>> Indices(const std::vector<ModelVertex>& v) {
    std::vector<std::array<int, 3>> out;
    // Adding to i instead of subtracting from the size keeps an empty list from wrapping round to
    // a huge unsigned bound.
    for (size_t i = 0; i + 2 < v.size(); i += 3)
      out.push_back(
          {int(std::lround(v[i].x)), int(std::lround(v[i + 1].x)), int(std::lround(v[i + 2].x))});
    return out;
  }
  int files_ = 0;
};

using Triangle = std::array<int, 3>;

}  // namespace

// A command of n vertices makes n - 2 triangles, and none below 3. In the strips shown, triangles
// that start at an even vertex k come first as (k+2, k+1, k), and the odd ones follow as (k+2, k,
// k+1). The strip of 6 thus gives starts 0, 2, 1, 3. The swap in the odd ones keeps all triangles
// facing the same way.
TEST_F(ModelDrawTest, StripsAndFansBecomeTriangleListsInTheirOrder) {
  struct Case {
    const char* what;
    bool fan;
    int count;
    std::vector<Triangle> expected;
  } cases[] = {
      {"fan of 5", true, 5, {{2, 1, 0}, {3, 2, 0}, {4, 3, 0}}},
      {"strip of 5", false, 5, {{2, 1, 0}, {4, 3, 2}, {3, 1, 2}}},
      {"strip of 6", false, 6, {{2, 1, 0}, {4, 3, 2}, {3, 1, 2}, {5, 3, 4}}},
      {"strip of 2", false, 2, {}},
      {"fan of 2", true, 2, {}},
  };
  for (const Case& c : cases) {
    const std::vector<ModelVertex> v = Triangles(Numbered(6, {Command(c.fan, c.count)}));
    EXPECT_EQ(Indices(v), c.expected) << c.what;
    for (const ModelVertex& p : v)
      EXPECT_TRUE(p.nx == 0 && p.ny == 0 && p.nz == 0) << c.what << ": normals are zero";
  }
  const std::vector<ModelVertex> both =
      Triangles(Numbered(6, {Command(true, 4), Command(false, 3)}));
  EXPECT_EQ(Indices(both), (std::vector<Triangle>{{2, 1, 0}, {3, 2, 0}, {2, 1, 0}}))
      << "the commands of a mesh follow each other";
}

TEST_F(ModelDrawTest, SkinFamiliesPickTheirRowAndFamiliesTheTextureDataLacksUseRowZero) {
  // Texel s = 32 is u = 0.5 on the 64-texel texture of row 0 and u = 1 on
  // the 32-texel one of row 1.
  mdl::Model m = Numbered(3, {Command(false, 3, 32)});
  m.textures.push_back({"narrow.bmp", 0, 32, 32});
  // Two families of one entry each: the mesh's skin 0 is texture 0 in the first row and texture 1
  // in the second.
  m.skins = {{0}, {1}};
  // With two rows, the families 2 and -1 lie outside the table on either side and must give the
  // 0.5 of row 0.
  for (auto [family, u] : {std::pair{0, 0.5f}, {1, 1.0f}, {2, 0.5f}, {-1, 0.5f}}) {
    const std::vector<ModelVertex> v = Triangles(m, family);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[0].u, u) << "skin family " << family;
  }
}

TEST_F(ModelDrawTest, MeshesOfHiddenTexturesAddNoTriangles) {
  mdl::Model m = Numbered(4, {Command(true, 4)});
  // The new mesh uses skin 1, which the row {0, 1} maps to the second texture. The 2 in that
  // texture's entry is what hides it; drawn, the strip would raise the 6 vertices to 9.
  m.bodyParts[0].submodels[0].meshes.push_back({1, {Command(false, 3)}});
  m.textures.push_back({"hidden.bmp", 2, 64, 64});
  m.skins = {{0, 1}};
  EXPECT_EQ(Triangles(m).size(), 6u) << "the fan's two triangles only";
}

namespace {

// The game's device on 128 x 128, looking from the origin along +z.
class ModelRenderTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // A skip here leaves out the test body, but TearDown still runs.
    if (!device_.Create(128, 128)) GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  void TearDown() override {
    // The textures belong to the device, so they are released while it still exists.
    modelTextureNames.Release(modelTextureCount, modelTextures);
    device_.Destroy();
    ModelTest::TearDown();
  }
  void Begin(uint32_t background) {
    // The angle is 60 degrees in radians. At 50 units ahead the view reaches about 28.9 units from
    // its centre to each edge, or some 2.2 pixels a unit.
    device_.BeginView({0, 0, 0}, {0, 0, 1}, 1.0471976f, background);
  }
  void End() {
    device_.device().EndScene();
    // The picture is taken after the scene has ended. A failure leaves only this helper, and the
    // test itself goes on.
    ASSERT_TRUE(device_.Capture());
  }
  Rgb At(uint32_t x, uint32_t y) const { return device_.Pixel(x, y); }
  void SaveIfFailed(const std::string& name) {
    // HasFailure covers the whole test so far, not just the checks since the last picture.
    if (HasFailure()) device_.Save((workingFolder.Left() / (name + ".png")).string());
  }

  GameDevice device_;
};

// A picture with an opaque red upper half and a clear green lower half.
void WriteCutOut(const std::string& name) {
  // The clear pixels still carry green. A draw that ignores alpha therefore shows green, which
  // cannot be mistaken for what lies behind.
  platform::image::Image img;
  img.width = img.height = 16;
  img.hasAlpha = true;
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) img.pixels.push_back(y < 8 ? 0xFFFF0000u : 0x0000FF00u);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(platform::image::EncodeTga(img, true, bytes, error)) << error;
  ASSERT_TRUE(platform::files::WriteAllAtomic("model/" + name, bytes.data(), bytes.size()));
}

// Two squares 50 units ahead, left and right of the view's centre, facing
// the camera; the left one with the first texture, the right one with the
// second.
mdl::Model TwoSquares(const std::string& left, const std::string& right) {
  mdl::Model m = SmallModel();
  m.textures = {{left, 0, 16, 16}, {right, 0, 16, 16}};
  m.skins = {{0, 1}};
  mdl::Submodel& sub = m.bodyParts[0].submodels[0];
  sub.vertices.clear();
  sub.meshes.clear();
  for (int side = 0; side < 2; ++side) {
    // The squares span x from -22 to -2 and from 2 to 22, which leaves a gap of 4 units in the
    // middle.
    const float x0 = side == 0 ? -22.0f : 2.0f, x1 = x0 + 20.0f;
    const int16_t base = int16_t(sub.vertices.size());
    // File y = -50 is world z = 50.
    for (Vec3 v : {Vec3{x0, -50, -10}, Vec3{x1, -50, -10}, Vec3{x1, -50, 10}, Vec3{x0, -50, 10}})
      sub.vertices.push_back(v);
    // The lower corners have t = 16 and the upper ones t = 0, so the top row of the picture is at
    // the top of the square.
    mdl::Command fan{true,
                     {{base, 0, 0, 16},
                      {int16_t(base + 1), 0, 16, 16},
                      {int16_t(base + 2), 0, 16, 0},
                      {int16_t(base + 3), 0, 0, 0}}};
    // The side doubles as the skin reference, and the row {0, 1} maps it to the texture of the
    // same number.
    sub.meshes.push_back({side, {fan}});
  }
  sub.vertexBones.assign(sub.vertices.size(), 0);
  return m;
}

}  // namespace

TEST_F(ModelRenderTest, TgaPicturesAreCutOutsWhateverWasDrawnBefore) {
  WriteCutOut("cut.tga");
  WriteCutOut("cut.Tga");  // a mixed-case extension takes the ordinary path
  WriteModelFiles("squares.mdl", TwoSquares("cut.tga", "cut.Tga"));
  AnimatedModel squares("s", "squares.mdl", 0, 0, 0, gameApp.device.get());
  gfx::Device& d = device_.device();
  const Rgb red{255, 0, 0}, green{0, 255, 0};
  // Two backgrounds, blue and white, show that the clear half takes on whatever is behind it and
  // not one fixed colour.
  for (uint32_t background : {0xFF0000FFu, 0xFFFFFFFFu}) {
    const Rgb behind{int(background >> 16 & 255), int(background >> 8 & 255),
                     int(background & 255)};
    Begin(background);
    // Blending left on from an earlier draw changes nothing.
    d.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    // These factors drop the source and keep what is already there: the squares would vanish if
    // Draw left them in force.
    d.SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ZERO);
    d.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ONE);
    squares.Draw(&d, modelTextures);
    End();
    // The left square covers about x 15 to 60 and y 42 to 86, and the right one x 68 to 113. Row
    // 56 thus falls in the upper half of both and row 72 in the lower.
    EXPECT_TRUE(Near(At(40, 56), red)) << "the opaque half of the cut-out";
    EXPECT_TRUE(Near(At(40, 72), behind)) << "the clear half shows what lies behind";
    EXPECT_TRUE(Near(At(88, 56), red));
    EXPECT_TRUE(Near(At(88, 72), green)) << "\"Tga\" is drawn opaque";
    EXPECT_TRUE(Near(At(64, 8), behind)) << "nothing drawn outside the squares";
    SaveIfFailed("model_cut_outs");
  }
}

// A mesh's strips and fans reach GL as their vertices, each once, with the
// indices of their triangles, not as three vertices for every triangle.
TEST_F(ModelRenderTest, StripsAndFansAreSentAsTheirVerticesWithTriangleIndices) {
  struct Case {
    const char* what;
    std::vector<mdl::Command> commands;
    uint64_t vertices, triangles;
  };
  const Case cases[] = {
      {"a strip of 10", {Command(false, 10)}, 10, 8},
      {"a strip of 10 and a fan of 6", {Command(false, 10), Command(true, 6)}, 16, 12},
      {"a strip of 2 draws nothing and sends nothing", {Command(false, 2), Command(true, 4)}, 4, 2},
  };
  gfx::Device& d = device_.device();
  int file = 0;
  for (const Case& c : cases) {
    const std::string name = "n" + std::to_string(++file) + ".mdl";
    WriteModelFiles(name, Numbered(10, c.commands));
    AnimatedModel model("n", name, 0, 0, 0, gameApp.device.get());
    Begin(0xFF000000u);
    // Counting starts after Begin and stops before End, so that only the bytes sent by Draw are in
    // the sum.
    gfx::StartGlCounting();
    model.Draw(&d, modelTextures);
    const uint64_t sent = gfx::ReadGlCounts().bytesUploaded;
    gfx::StopGlCounting();
    End();
    // Indices take 2 bytes each. The strip of 10 sends 10 vertices and 8 * 3 * 2 = 48 bytes of
    // indices, where plain triangles would need 24 vertices. The fan of 6 reuses the strip's
    // vertex numbers, yet its vertices are counted again: 10 + 6 = 16.
    EXPECT_EQ(sent, c.vertices * sizeof(ModelVertex) + c.triangles * 3 * 2) << c.what;
  }
}

TEST_F(ModelRenderTest, InvisibleModelsAndModelsWithoutBodyPartsTouchNoDeviceState) {
  WriteCutOut("cut.tga");
  mdl::Model bare = TwoSquares("cut.tga", "cut.tga");
  // Only the body parts go; the textures and skins stay, so the file still loads and has nothing
  // to draw.
  bare.bodyParts.clear();
  WriteModelFiles("squares.mdl", TwoSquares("cut.tga", "cut.tga"));
  WriteModelFiles("bare.mdl", bare);
  AnimatedModel hidden("s", "squares.mdl", 0, 0, 0, gameApp.device.get()),
      empty("s", "bare.mdl", 0, 0, 0, gameApp.device.get());
  hidden.visible = 0;
  gfx::Device& d = device_.device();
  Begin(0xFF000000u);
  // Marker values set before the two draws; finding them unchanged afterwards shows that neither
  // draw set these states.
  d.SetVertexShader(0x142);
  d.SetRenderState(gfx::RS_SHADEMODE, gfx::SHADE_FLAT);
  hidden.Draw(&d, modelTextures);
  empty.Draw(&d, modelTextures);
  End();
  uint32_t fvf = 0, shade = 0;
  d.GetVertexShader(&fvf);
  d.GetRenderState(gfx::RS_SHADEMODE, &shade);
  EXPECT_EQ(fvf, 0x142u);
  EXPECT_EQ(shade, uint32_t(gfx::SHADE_FLAT));
  // With a tolerance of 0 the pixel must be exactly the black background, although the hidden
  // model's left square would cover it.
  EXPECT_TRUE(Near(At(40, 56), {0, 0, 0}, 0));

  // A visible model sets its vertex format and each mesh's states, and
  // leaves the mip filter at point.
  hidden.visible = 1;
  Begin(0xFF000000u);
  hidden.Draw(&d, modelTextures);
  End();
  uint32_t mip = 0;
  d.GetVertexShader(&fvf);
  d.GetRenderState(gfx::RS_SHADEMODE, &shade);
  d.GetTextureStageState(0, gfx::TSS_MIPFILTER, &mip);
  EXPECT_EQ(fvf, MODEL_VERTEX_FVF);
  EXPECT_EQ(shade, uint32_t(gfx::SHADE_GOURAUD));
  EXPECT_EQ(mip, uint32_t(gfx::TEXF_POINT));
}
