/*
 * Drives a Direct3D-style device that draws through GL and judges it by pixels read back, result
 * codes and counted GL calls. The fixture tests get a new 64 x 48 device cleared to opaque black,
 * set states, draw quads and compare single pixels of a capture; states stay set from draw to draw
 * within a test, so their order matters. The back buffer is read through the fixture's capture or
 * ReadBackBuffer, while the picture as shown, with bars and gamma, needs CapturePresents before
 * Present and ReadPresented after it. The later tests build their own windows, systems and devices
 * to cover lifetimes, multisampling and full screen. Where no device or display can be had, tests
 * skip instead of failing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Screenshot.h"
#include "platform/emu/gfx/Device.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/emu/win/Window.h"
#include "platform/gfx/GlTrace.h"
#include "platform/testing/RenderFixture.h"
#include "platform/testing/XServer.h"
#include "platform/win/SdlVideo.h"
#include "platform/win/X11Window.h"

using namespace platform;
using namespace platform::gfx;
using platform::testing::Near;
using platform::testing::RenderFixture;
using platform::testing::Rgb;

namespace {

// The pixel positions in the tests rest on this size: a texture two texels wide stretched over 64
// columns changes texel at x 32, so x 10 and 30 read the left one and x 50 the right one.
constexpr uint32_t WIDTH = 64, HEIGHT = 48;
constexpr uint32_t SCREEN_FVF = FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1;  // 0x144, 28 bytes

// The device reads these as raw bytes with a stride of sizeof, so the field order must follow
// SCREEN_FVF: four position floats, the colour, one texture set. That is 16 + 4 + 8 = 28 bytes
// with no padding.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};

struct WorldVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;
};
[[maybe_unused]] constexpr uint32_t WORLD_FVF = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE;

// Prints the channels as numbers, so the (-1, -1, -1) that the pixel readers below answer for a
// failed read is recognisable in a message.
std::string Show(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// GoogleTest makes a new object of this class for each test, so states, textures and state blocks
// do not leak from one test to the next. Textures and buffers are locals of the test body and so
// go before the fixture and its device; the opposite order has a test of its own further down.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, so the clear below does not run without a device, and
    // GoogleTest then leaves the test body out.
    if (!fixture.Create(WIDTH, HEIGHT)) GTEST_SKIP() << fixture.error();
    // Depth 1 lets the quads at z 0.5 pass the default less-or-equal test. A second quad at the
    // same 0.5 passes too, which is why tests can draw over an earlier quad without clearing
    // again.
    device().Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  }

  Device& device() { return fixture.device(); }

  // A quad in back-buffer pixels whose edges lie on pixel borders, drawn
  // clockwise as the game's screen quads are.
  void DrawScreenQuad(float x0, float y0, float x1, float y1, uint32_t color, float z = 0.5f) {
    // Direct3D 8 puts pixel centres at whole coordinates, so pixel borders lie at halves. A quad
    // from 10 to 20 goes out as 9.5 to 19.5 and covers the centres 10 to 19. The corners run top
    // left, top right, bottom left, bottom right; as a strip this starts clockwise and so survives
    // the default culling.
    const ScreenVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, color, 0, 0},
                               {x1 - 0.5f, y0 - 0.5f, z, 1, color, 1, 0},
                               {x0 - 0.5f, y1 - 0.5f, z, 1, color, 0, 1},
                               {x1 - 0.5f, y1 - 0.5f, z, 1, color, 1, 1}};
    device().SetVertexShader(SCREEN_FVF);
    // The 2 counts triangles, not vertices. A failing ASSERT here returns from this helper only;
    // the calling test goes on.
    ASSERT_EQ(device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), S_OK);
  }

  void DrawFullScreen(uint32_t color) {
    // Covers the size the fixture was created with. After a reset to a larger back buffer it no
    // longer fills it; such a test has to pass the new size to DrawScreenQuad itself.
    DrawScreenQuad(0, 0, static_cast<float>(WIDTH), static_cast<float>(HEIGHT), color);
  }

  // A texture of one colour given as the bytes of one texel in memory.
  std::unique_ptr<Texture> SolidTexture(Format format, const std::vector<uint8_t>& texel,
                                        uint32_t w = 4, uint32_t h = 4) {
    // The texel must have as many bytes as the format takes per texel, since both the step along a
    // row and the copy use its size. Checks are EXPECT because an ASSERT cannot return from a
    // function with a result.
    std::unique_ptr<Texture> t;
    EXPECT_EQ(device().CreateTexture(w, h, 1, 0, format, POOL_MANAGED, &t), S_OK);
    LockedRect lock{};
    EXPECT_EQ(t->LockRect(0, &lock, nullptr, 0), S_OK);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        // Rows are stepped by the pitch the lock reports rather than by a computed width. With
        // four-byte texels and a pitch of 16, texel (2, 1) starts at byte 1 x 16 + 2 x 4 = 24.
        std::memcpy(static_cast<uint8_t*>(lock.bits) + y * lock.pitch + x * texel.size(),
                    texel.data(), texel.size());
      }
    }
    EXPECT_EQ(t->UnlockRect(0), S_OK);
    return t;
  }

  // A texture one row high holding the given bytes, two texels.
  std::unique_ptr<Texture> RowTexture(Format format, const std::vector<uint8_t>& bytes) {
    // The bytes must be exactly two texels of the format: the copy is as long as the vector and is
    // not checked against the row.
    std::unique_ptr<Texture> t;
    EXPECT_EQ(device().CreateTexture(2, 1, 1, 0, format, POOL_MANAGED, &t), S_OK);
    LockedRect lock{};
    EXPECT_EQ(t->LockRect(0, &lock, nullptr, 0), S_OK);
    std::memcpy(lock.bits, bytes.data(), bytes.size());
    EXPECT_EQ(t->UnlockRect(0), S_OK);
    return t;
  }

  // Checks one pixel of a fresh capture; on a mismatch the picture is saved.
  void ExpectPixel(uint32_t x, uint32_t y, Rgb expected, int tolerance, const std::string& what) {
    // Capturing anew makes the check see everything drawn up to this call, so it can be used
    // between two draws. It also makes each call a full read-back, not a cheap lookup.
    ASSERT_TRUE(fixture.Capture());
    const Rgb got = fixture.Pixel(x, y);
    if (!Near(got, expected, tolerance)) {
      // The picture is named after the running test, so two mismatches in one test pass the same
      // name to SaveCapture.
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      const std::string path = fixture.SaveCapture(name);
      // A non-fatal failure, so a test that walks a table of cases still reports the cases after
      // the one that went wrong.
      ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << Show(got)
                    << ", expected " << Show(expected) << "; picture in " << path;
    }
  }

  RenderFixture fixture;
};

// A clear obeys the viewport. The whole buffer is coloured first, then only the left 32 columns
// are cleared to black: x 10 must change and x 40 must keep the first colour.
TEST_F(DeviceTest, ClearFillsTheViewportOfTheBackBuffer) {
  ASSERT_EQ(device().Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF336699u, 1.0f, 0), S_OK);
  ExpectPixel(10, 10, Rgb{0x33, 0x66, 0x99}, 0, "cleared colour");
  ASSERT_EQ(device().SetViewport(Viewport{0, 0, 32, 48, 0, 1}), S_OK);
  ASSERT_EQ(device().Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  ExpectPixel(10, 10, Rgb{0, 0, 0}, 0, "inside the viewport");
  ExpectPixel(40, 10, Rgb{0x33, 0x66, 0x99}, 0, "outside the viewport");
  // Present and the back-buffer description are asked for while the viewport is still narrowed;
  // the description must give the full 64 x 48, not the viewport.
  EXPECT_EQ(device().Present(), S_OK);
  SurfaceDesc desc{};
  ASSERT_EQ(device().GetBackBufferDesc(&desc), S_OK);
  EXPECT_EQ(desc.width, WIDTH);
  EXPECT_EQ(desc.height, HEIGHT);
}

// Guards the half-pixel rule of DrawScreenQuad. The quad from (10, 10) to (20, 15) must fill
// columns 10 to 19 and rows 10 to 14, with no pixel gained or lost at an edge.
TEST_F(DeviceTest, PreTransformedQuadCoversExactlyItsPixels) {
  device().SetRenderState(RS_LIGHTING, 0);
  DrawScreenQuad(10, 10, 20, 15, 0xFFFFFFFFu);
  struct Case {
    uint32_t x, y;
    bool inside;
  };
  // The first and last pixel inside are paired with their neighbours just beyond the four edges,
  // so a shift of the rasterisation by one pixel in either direction turns at least one case.
  const Case cases[] = {{10, 10, true}, {19, 14, true},  {9, 10, false},  {20, 10, false},
                        {10, 9, false}, {10, 15, false}, {19, 15, false}, {15, 12, true}};
  for (const Case& c : cases) {
    ExpectPixel(c.x, c.y, c.inside ? Rgb{255, 255, 255} : Rgb{0, 0, 0}, 0,
                c.inside ? "inside the quad" : "outside the quad");
  }
}

TEST_F(DeviceTest, TextureStageOperationsCombineTextureAndDiffuse) {
  // Texel (R 128, G 64, B 32) in A8R8G8B8 is the bytes B, G, R, A.
  std::unique_ptr<Texture> texture = SolidTexture(FMT_A8R8G8B8, {32, 64, 128, 255});
  // Half grey, about 0.5 per channel, so that MODULATE halves the texel and MODULATE2X gives it
  // back.
  const uint32_t diffuse = ColorArgb(255, 128, 128, 128);
  struct Case {
    const char* name;
    uint32_t op, arg1, arg2;
    Rgb expected;
  };
  // Worked on the red channel, texel 128 and diffuse 128: MODULATE gives 128 x 128 / 255 = 64,
  // doubled 128, times four 257, held at 255. ADD gives 256, held at 255. BLENDFACTORALPHA weighs
  // the texture by the factor's alpha and the diffuse by the rest, so green is 64 x 0.5 + 128 x
  // 0.5 = 96.
  const Case cases[] = {
      {"MODULATE", TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, {64, 32, 16}},
      {"MODULATE2X", TOP_MODULATE2X, TA_TEXTURE, TA_DIFFUSE, {128, 64, 32}},
      {"MODULATE4X", TOP_MODULATE4X, TA_TEXTURE, TA_DIFFUSE, {255, 128, 64}},
      {"SELECTARG1", TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, {128, 64, 32}},
      {"SELECTARG2", TOP_SELECTARG2, TA_TEXTURE, TA_DIFFUSE, {128, 128, 128}},
      {"ADD", TOP_ADD, TA_TEXTURE, TA_DIFFUSE, {255, 192, 160}},
      {"BLENDFACTORALPHA", TOP_BLENDFACTORALPHA, TA_TEXTURE, TA_DIFFUSE, {128, 96, 80}},
  };
  device().SetTexture(0, texture.get());
  // Only the alpha of the factor, 128 or about one half, matters to BLENDFACTORALPHA; the black
  // colour would show if the factor's colour were mixed in by mistake.
  device().SetRenderState(RS_TEXTUREFACTOR, ColorArgb(128, 0, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device().SetTextureStageState(0, TSS_COLOROP, c.op);
    device().SetTextureStageState(0, TSS_COLORARG1, c.arg1);
    device().SetTextureStageState(0, TSS_COLORARG2, c.arg2);
    // No clear between the cases: blending is off by default, so each quad replaces the one before
    // it.
    DrawFullScreen(diffuse);
    // The tolerance of 3 leaves room for rounding, as half grey is 128 / 255 and not exactly one
    // half.
    ExpectPixel(30, 20, c.expected, 3, c.name);
  }
}

TEST_F(DeviceTest, AlphaOperationsScaleTheAlphaAsTheColourOperationsDoTheColour) {
  // A white texel of alpha 64 blended over black shows the stage's alpha as grey.
  std::unique_ptr<Texture> texture = SolidTexture(FMT_A8R8G8B8, {255, 255, 255, 64});
  struct Case {
    const char* name;
    uint32_t op, diffuseAlpha;
    uint8_t expected;
  };
  // Texture alpha is 64. With diffuse alpha 128 the product is 64 x 128 / 255 = 32, then 64
  // doubled and 128 times four; with diffuse alpha 255 the fourfold product is 256 and must stop
  // at 255 instead of wrapping to 0.
  const Case cases[] = {
      {"MODULATE", TOP_MODULATE, 128, 32},      {"MODULATE2X", TOP_MODULATE2X, 128, 64},
      {"MODULATE4X", TOP_MODULATE4X, 128, 128}, {"MODULATE4X saturates", TOP_MODULATE4X, 255, 255},
      {"SELECTARG1", TOP_SELECTARG1, 128, 64},
  };
  device().SetTexture(0, texture.get());
  // The colour comes from the white texture alone, so only the alpha operation under test can
  // change the grey on the screen.
  device().SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  device().SetRenderState(RS_ALPHABLENDENABLE, 1);
  device().SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  device().SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed in each round because the draw is blended: without it the grey of the case before
    // would shine through and be added to the result.
    device().Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device().SetTextureStageState(0, TSS_ALPHAOP, c.op);
    DrawFullScreen(ColorArgb(c.diffuseAlpha, 255, 255, 255));
    ExpectPixel(30, 20, Rgb{c.expected, c.expected, c.expected}, 3, c.name);
  }
}

// Stage 1 must work on what stage 0 made, not on the raw diffuse colour. The detail texture is
// half grey, so doubling the product gives the base colour back: 128 x 128 x 2 / 255 is about 128
// for red.
TEST_F(DeviceTest, SecondStageModulatesTheFirstStagesResult) {
  std::unique_ptr<Texture> base = SolidTexture(FMT_A8R8G8B8, {32, 64, 128, 255});
  std::unique_ptr<Texture> detail = SolidTexture(FMT_X8R8G8B8, {128, 128, 128, 0});
  device().SetTexture(0, base.get());
  device().SetTexture(1, detail.get());
  device().SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  device().SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE2X);
  device().SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
  // TA_CURRENT is the result of the stage before. The diffuse colour is white, so reading that
  // here by mistake would show about (255, 255, 255) instead of the base colour.
  device().SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
  // Both stages read texture set 0 of the vertex.
  device().SetTextureStageState(1, TSS_TEXCOORDINDEX, 0);
  DrawFullScreen(0xFFFFFFFFu);
  ExpectPixel(30, 20, Rgb{128, 64, 32}, 3, "stage 1 modulate 2x by a half-grey texture");
  // Disabling the stage has to end the chain even though the detail texture stays bound to it;
  // then only stage 0 counts and gives texture x diffuse, 128 x 128 / 255 = 64 for red.
  device().SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
  device().SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  DrawFullScreen(ColorArgb(255, 128, 128, 128));
  ExpectPixel(30, 20, Rgb{64, 32, 16}, 3, "stage 1 disabled again");
}

// MODULATE multiplies by the texture, and nothing is bound here. The missing texture must count as
// white; counted as black, the quad would vanish into the background.
TEST_F(DeviceTest, StageWithoutTexturePassesTheDiffuseColourOn) {
  DrawFullScreen(ColorArgb(255, 10, 200, 30));
  ExpectPixel(30, 20, Rgb{10, 200, 30}, 1, "default MODULATE with no texture bound");
}

TEST_F(DeviceTest, AlphaTestCutsOutTransparentTexels) {
  // Left texel transparent, right opaque; point filtering keeps them apart.
  // White and clear, then green and opaque.
  std::unique_ptr<Texture> t = RowTexture(FMT_A8R8G8B8, {255, 255, 255, 0, 0, 255, 0, 255});
  // Blue appears in neither texel, so a pixel still blue proves that the fragment was thrown away.
  // Had the transparent texel been drawn, its white would show.
  device().Clear(CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
  device().SetTexture(0, t.get());
  device().SetRenderState(RS_ALPHATESTENABLE, 1);
  device().SetRenderState(RS_ALPHAREF, 128);
  // The texel's alpha is compared with the reference: 0 >= 128 fails on the left half, 255 >= 128
  // passes on the right. Blending stays off, so the alpha has no other effect here.
  device().SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
  DrawFullScreen(0xFFFFFFFFu);
  ExpectPixel(10, 20, Rgb{0, 0, 255}, 0, "cut-out half keeps the clear colour");
  ExpectPixel(50, 20, Rgb{0, 255, 0}, 0, "opaque half is drawn");
}

TEST_F(DeviceTest, DestinationAlphaOfTheBackBufferReadsOne) {
  // The clear asks for alpha 0 and the quad below has alpha 0 too. If the blend read either of
  // them as the destination's alpha, the clear colour (32, 64, 96) would remain instead of (200,
  // 100, 50).
  device().Clear(CLEAR_TARGET, 0x00204060u, 1.0f, 0);
  device().SetRenderState(RS_ALPHABLENDENABLE, 1);
  device().SetRenderState(RS_SRCBLEND, BLEND_DESTALPHA);
  device().SetRenderState(RS_DESTBLEND, BLEND_INVDESTALPHA);
  DrawFullScreen(ColorArgb(0, 200, 100, 50));
  ExpectPixel(30, 20, Rgb{200, 100, 50}, 1, "source x 1 + destination x 0");
}

TEST_F(DeviceTest, CounterClockwiseTrianglesAreCulledByDefault) {
  // Lighting is on by default and these vertices have no normals. Off, the vertex colour reaches
  // the screen unchanged in both halves of the test.
  device().SetRenderState(RS_LIGHTING, 0);
  device().SetVertexShader(SCREEN_FVF);
  const uint32_t white = 0xFFFFFFFFu;
  // Clockwise on screen (y grows downwards): drawn.
  const ScreenVertex cw[3] = {
      {2, 2, 0.5f, 1, white, 0, 0}, {30, 2, 0.5f, 1, white, 0, 0}, {2, 40, 0.5f, 1, white, 0, 0}};
  // Counter-clockwise: culled.
  const ScreenVertex ccw[3] = {
      {34, 2, 0.5f, 1, white, 0, 0}, {34, 40, 0.5f, 1, white, 0, 0}, {62, 2, 0.5f, 1, white, 0, 0}};
  device().DrawPrimitiveUP(PT_TRIANGLELIST, 1, cw, sizeof(ScreenVertex));
  device().DrawPrimitiveUP(PT_TRIANGLELIST, 1, ccw, sizeof(ScreenVertex));
  ExpectPixel(6, 6, Rgb{255, 255, 255}, 0, "clockwise screen triangle");
  ExpectPixel(38, 6, Rgb{0, 0, 0}, 0, "counter-clockwise screen triangle");

  // The same through the transforms: view space is left-handed, y up.
  device().Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  // The transforms are still at identity, so x and y run from -1 to 1 across the viewport with y
  // upwards. The flip to rows that grow downwards must not reverse the winding.
  device().SetVertexShader(FVF_XYZ | FVF_DIFFUSE);
  struct V {
    float x, y, z;
    uint32_t c;
  };
  // The same shape as the first screen triangle: top left, top middle, bottom left. Clockwise as
  // seen on the screen, so it is drawn.
  const V worldCw[3] = {{-1, 1, 0.5f, white}, {0, 1, 0.5f, white}, {-1, -1, 0.5f, white}};
  const V worldCcw[3] = {{0.1f, 1, 0.5f, white}, {0.1f, -1, 0.5f, white}, {1, 1, 0.5f, white}};
  device().DrawPrimitiveUP(PT_TRIANGLELIST, 1, worldCw, sizeof(V));
  device().DrawPrimitiveUP(PT_TRIANGLELIST, 1, worldCcw, sizeof(V));
  ExpectPixel(3, 3, Rgb{255, 255, 255}, 0, "clockwise transformed triangle");
  ExpectPixel(40, 3, Rgb{0, 0, 0}, 0, "counter-clockwise transformed triangle");
  device().SetRenderState(RS_CULLMODE, CULL_NONE);
  // The very vertices that drew nothing a moment ago now show, which proves that the black pixel
  // above came from culling and not from a triangle that lies elsewhere.
  device().DrawPrimitiveUP(PT_TRIANGLELIST, 1, worldCcw, sizeof(V));
  ExpectPixel(40, 3, Rgb{255, 255, 255}, 0, "no culling");
}

// World and view stay at identity, so the quad's z of 200 is its distance from the eye. The fog
// factor is (300 - 200) / (300 - 100) = 0.5, which mixes red and blue into (128, 0, 128).
TEST_F(DeviceTest, LinearFogReachesHalfWayAtTheMiddleDistance) {
  device().SetRenderState(RS_LIGHTING, 0);
  device().SetTransform(TS_PROJECTION, MatrixPerspectiveFovLH(1.0f, 4.0f / 3.0f, 1.0f, 1000.0f));
  device().SetRenderState(RS_FOGENABLE, 1);
  device().SetRenderState(RS_FOGCOLOR, 0xFF0000FFu);
  device().SetRenderState(RS_FOGVERTEXMODE, FOG_LINEAR);
  // Render states are 32-bit words, so a float goes in by its bit pattern. A plain conversion to
  // an integer would store 100, a tiny number when read back as a float.
  device().SetRenderState(RS_FOGSTART, FloatBits(100.0f));
  device().SetRenderState(RS_FOGEND, FloatBits(300.0f));
  device().SetVertexShader(FVF_XYZ | FVF_DIFFUSE);
  struct V {
    float x, y, z;
    uint32_t c;
  };
  // Large enough to fill the view: at distance 200 with a field of view of 1 radian the picture is
  // about 109 units high on either side of the axis, well below 500.
  const float z = 200.0f, s = 500.0f;
  const uint32_t red = 0xFFFF0000u;
  const V quad[4] = {{-s, s, z, red}, {s, s, z, red}, {-s, -s, z, red}, {s, -s, z, red}};
  device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(V));
  ExpectPixel(32, 24, Rgb{128, 0, 128}, 3, "half fog at the middle distance");
}

TEST_F(DeviceTest, DirectionalLightIsGivenInWorldSpace) {
  // The view turns the world a quarter round and the world transform turns
  // the quad back, so the quad faces the camera; its world normal points
  // along -x, so a light shining along +x lights it fully.
  const float quarter = 1.5707964f;
  // A light direction wrongly taken as a view-space one would be at right angles to the quad's
  // normal there, (0, 0, -1), and leave the quad black; that is what the two turns are for.
  device().SetTransform(TS_VIEW, MatrixRotationY(-quarter));
  device().SetTransform(TS_WORLD, MatrixRotationY(quarter));
  device().SetTransform(TS_PROJECTION, MatrixPerspectiveFovLH(1.0f, 4.0f / 3.0f, 1.0f, 100.0f));
  Material material{};
  material.diffuse = ColorValue{1.0f, 0.5f, 0.25f, 1.0f};
  device().SetMaterial(material);
  Light light{};
  light.type = LIGHT_DIRECTIONAL;
  // Only the diffuse part is set; the ambient part stays zero, so the picture is the material's
  // diffuse times the cosine and nothing else.
  light.diffuse = ColorValue{1, 1, 1, 1};
  light.direction = Vector3f{1, 0, 0};
  device().SetLight(0, light);
  // Setting a light only stores it; it has to be switched on as well.
  device().LightEnable(0, true);
  // No vertex colour in this layout, so the material's diffuse colour is what gets lit.
  device().SetVertexShader(FVF_XYZ | FVF_NORMAL);
  struct V {
    float x, y, z, nx, ny, nz;
  };
  struct Case {
    const char* name;
    float normalLength;
    bool normalize;
    Rgb expected;
  };
  // The light's strength is the dot product of normal and reversed direction, which scales with
  // the normal's length: length 1 gives the material (255, 128, 64), length 0.5 halves it to (128,
  // 64, 32), and normalising brings it back to full.
  const Case cases[] = {
      {"unit normal", 1.0f, false, {255, 128, 64}},
      {"half-length normal is not renormalised", 0.5f, false, {128, 64, 32}},
      {"half-length normal renormalised on request", 0.5f, true, {255, 128, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device().Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device().SetRenderState(RS_NORMALIZENORMALS, c.normalize);
    // Negative because the camera looks along +z, so a normal towards it points along -z in the
    // quad's own space.
    const float n = -c.normalLength, z = 10.0f, s = 20.0f;
    const V quad[4] = {
        {-s, s, z, 0, 0, n}, {s, s, z, 0, 0, n}, {-s, -s, z, 0, 0, n}, {s, -s, z, 0, 0, n}};
    device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(V));
    ExpectPixel(32, 24, c.expected, 3, c.name);
  }
}

// Sets a range of states away from their defaults, draws, resets, and then checks twice: by the
// values the device reports and by a picture. The second check matters because the reported values
// could be right while GL still holds the old ones.
TEST_F(DeviceTest, ResetRestoresEveryDefaultState) {
  std::unique_ptr<Texture> texture = SolidTexture(FMT_A8R8G8B8, {32, 64, 128, 255});
  device().SetTexture(0, texture.get());
  device().SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
  device().SetRenderState(RS_ALPHATESTENABLE, 1);
  // With the alpha test on, CMP_NEVER throws each fragment away. Should it survive in GL, the draw
  // at the end of the test would leave the screen black.
  device().SetRenderState(RS_ALPHAFUNC, CMP_NEVER);
  device().SetRenderState(RS_CULLMODE, CULL_NONE);
  device().SetRenderState(RS_LIGHTING, 0);
  device().SetRenderState(RS_FOGENABLE, 1);
  device().SetRenderState(RS_TEXTUREFACTOR, 0);
  device().SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE);
  DrawFullScreen(0xFFFFFFFFu);  // so that GL holds these states before the reset

  PresentParams params = device().GetPresentParams();
  texture.reset();
  ASSERT_EQ(device().Reset(&params), S_OK);

  struct Case {
    RenderState state;
    uint32_t value;
  };
  // The values are compared as raw 32-bit words, floats included, which is why the fog end is
  // given by its bits.
  const Case renderDefaults[] = {
      {RS_ZENABLE, ZB_TRUE},
      {RS_FILLMODE, FILL_SOLID},
      {RS_SHADEMODE, SHADE_GOURAUD},
      {RS_ZWRITEENABLE, 1},
      {RS_ALPHATESTENABLE, 0},
      {RS_SRCBLEND, BLEND_ONE},
      {RS_DESTBLEND, BLEND_ZERO},
      {RS_CULLMODE, CULL_CCW},
      {RS_ZFUNC, CMP_LESSEQUAL},
      {RS_ALPHAFUNC, CMP_ALWAYS},
      {RS_ALPHABLENDENABLE, 0},
      {RS_FOGENABLE, 0},
      {RS_TEXTUREFACTOR, 0xFFFFFFFFu},
      {RS_LIGHTING, 1},
      {RS_COLORVERTEX, 1},
      {RS_FOGEND, FloatBits(1.0f)},
      {RS_DIFFUSEMATERIALSOURCE, MCS_COLOR1},
  };
  for (const Case& c : renderDefaults) {
    uint32_t value = 0;
    ASSERT_EQ(device().GetRenderState(c.state, &value), S_OK);
    EXPECT_EQ(value, c.value) << "render state " << c.state;
  }
  // The stage defaults differ by stage: stage 0 modulates colour and takes alpha from its first
  // argument, while stage 1 is off, which ends the chain after the first stage.
  uint32_t op = 0;
  device().GetTextureStageState(0, TSS_COLOROP, &op);
  EXPECT_EQ(op, TOP_MODULATE);
  device().GetTextureStageState(0, TSS_ALPHAOP, &op);
  EXPECT_EQ(op, TOP_SELECTARG1);
  device().GetTextureStageState(1, TSS_COLOROP, &op);
  EXPECT_EQ(op, TOP_DISABLE);
  device().GetTextureStageState(0, TSS_MINFILTER, &op);
  EXPECT_EQ(op, TEXF_POINT);
  device().GetTextureStageState(0, TSS_MIPFILTER, &op);
  EXPECT_EQ(op, TEXF_NONE);
  Light light{};
  EXPECT_EQ(device().GetLight(0, &light), D3DERR_INVALIDCALL) << "lights are gone";

  // Drawn under the defaults: texture x diffuse, nothing cut away.
  texture = SolidTexture(FMT_A8R8G8B8, {32, 64, 128, 255});
  // Bound afresh, since the earlier texture was released before the reset.
  device().SetTexture(0, texture.get());
  device().Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  DrawFullScreen(ColorArgb(255, 128, 128, 128));
  ExpectPixel(30, 20, Rgb{64, 32, 16}, 3, "default MODULATE after the reset");
}

// Making a texture in GL means binding it, which can displace the texture the device believes is
// bound. The draw after the creation must still use the red one although SetTexture is not called
// again.
TEST_F(DeviceTest, TextureCreatedBetweenTwoDrawsLeavesTheBindingsTrue) {
  // Red texels times a blue diffuse colour draw black; an untextured draw
  // would show the blue.
  std::unique_ptr<Texture> red = SolidTexture(FMT_X8R8G8B8, {0, 0, 255, 0});
  device().SetTexture(0, red.get());
  DrawFullScreen(0xFF0000FFu);
  ExpectPixel(30, 20, Rgb{0, 0, 0}, 0, "textured before the creation");
  std::unique_ptr<Texture> other;
  // Zero levels asks for the full mip chain.
  ASSERT_EQ(device().CreateTexture(8, 8, 0, 0, FMT_A8R8G8B8, POOL_MANAGED, &other), S_OK);
  // Green tells the outcomes apart: black is the textured quad, blue an untextured one, and green
  // no quad at all.
  device().Clear(CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
  DrawFullScreen(0xFF0000FFu);
  ExpectPixel(30, 20, Rgb{0, 0, 0}, 0, "still textured after the creation");
}

// The blend states are set once for two draws. Over black the first gives 50 and the second 50 +
// 50 = 100; had the second draw lost the blending, the pixel would read 50.
TEST_F(DeviceTest, StatesPersistFromDrawToDraw) {
  device().SetRenderState(RS_ALPHABLENDENABLE, 1);
  device().SetRenderState(RS_SRCBLEND, BLEND_ONE);
  device().SetRenderState(RS_DESTBLEND, BLEND_ONE);
  DrawFullScreen(ColorArgb(255, 50, 50, 50));
  DrawFullScreen(ColorArgb(255, 50, 50, 50));
  ExpectPixel(30, 20, Rgb{100, 100, 100}, 1, "additive blending stays on");
}

// In GL a filter is stored with the texture object, in Direct3D 8 with the stage. The same texture
// is drawn with two filter settings, so the device must carry a changed stage setting over to a
// texture it has already drawn with.
TEST_F(DeviceTest, FiltersBelongToTheStageNotTheTexture) {
  // A 2 x 1 texture black and white: point sampling gives a hard edge,
  // linear sampling a ramp, whichever the texture was last drawn with.
  std::unique_ptr<Texture> t = RowTexture(FMT_X8R8G8B8, {0, 0, 0, 0, 255, 255, 255, 0});
  device().SetTexture(0, t.get());
  // Keeps the linear filter from wrapping round and mixing the left and right ends of the row.
  device().SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
  device().SetTextureStageState(0, TSS_MINFILTER, TEXF_LINEAR);
  device().SetTextureStageState(0, TSS_MAGFILTER, TEXF_LINEAR);
  DrawFullScreen(0xFFFFFFFFu);
  ASSERT_TRUE(fixture.Capture());
  // The pixel lies at u = 30.5 / 64, about 0.45 of the way from the black texel's centre to the
  // white one's, so roughly 115. The wide bounds leave room for the filter's precision while still
  // ruling out 0 and 255.
  const int linearMiddle = fixture.Pixel(30, 20).r;
  EXPECT_GT(linearMiddle, 60);
  EXPECT_LT(linearMiddle, 200);
  device().SetTextureStageState(0, TSS_MINFILTER, TEXF_POINT);
  device().SetTextureStageState(0, TSS_MAGFILTER, TEXF_POINT);
  DrawFullScreen(0xFFFFFFFFu);
  // Columns 30 and 33 lie close to the change at 32, where only a hard edge gives pure black and
  // pure white.
  ExpectPixel(30, 20, Rgb{0, 0, 0}, 0, "point sampling left of the middle");
  ExpectPixel(33, 20, Rgb{255, 255, 255}, 0, "point sampling right of the middle");
}

TEST_F(DeviceTest, TextureLocksUseDirect3DsByteLayout) {
  struct Case {
    const char* name;
    Format format;
    std::vector<uint8_t> texel;
    Rgb expected;
  };
  // Sixteen-bit texels are little-endian words: red in R5G6B5 is 0xF800, stored as 00 F8. In
  // A1R5G5B5 the top bit is alpha, so opaque red is 0x8000 + 0x7C00 = 0xFC00, and in A4R4G4B4
  // opaque green is 0xF0F0.
  const Case cases[] = {
      {"A8R8G8B8 as B, G, R, A", FMT_A8R8G8B8, {0x10, 0x20, 0xF0, 0xFF}, {0xF0, 0x20, 0x10}},
      {"X8R8G8B8", FMT_X8R8G8B8, {0x40, 0x80, 0x00, 0x00}, {0x00, 0x80, 0x40}},
      {"R5G6B5 red", FMT_R5G6B5, {0x00, 0xF8}, {255, 0, 0}},
      {"R5G6B5 green", FMT_R5G6B5, {0xE0, 0x07}, {0, 255, 0}},
      {"X1R5G5B5 blue", FMT_X1R5G5B5, {0x1F, 0x00}, {0, 0, 255}},
      {"A1R5G5B5 red", FMT_A1R5G5B5, {0x00, 0xFC}, {255, 0, 0}},
      {"A4R4G4B4 green", FMT_A4R4G4B4, {0xF0, 0xF0}, {0, 255, 0}},
      {"L8", FMT_L8, {0x80}, {128, 128, 128}},
  };
  // Takes the texture's colour alone, so what is seen is the format's conversion and nothing else.
  device().SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Texture> t = SolidTexture(c.format, c.texel);
    LockedRect lock{};
    ASSERT_EQ(t->LockRect(0, &lock, nullptr, LOCK_READONLY), S_OK);
    // The textures are four texels wide, so the rows are packed with nothing between them: 16
    // bytes for four-byte texels, 8 for two-byte ones and 4 for L8.
    EXPECT_EQ(lock.pitch, static_cast<int32_t>(4 * c.texel.size()));
    ASSERT_EQ(t->UnlockRect(0), S_OK);
    device().SetTexture(0, t.get());
    DrawFullScreen(0xFFFFFFFFu);
    ExpectPixel(30, 20, c.expected, 2, c.name);
  }

  // A locked rectangle starts at its own corner; only it is sent again.
  std::unique_ptr<Texture> t = SolidTexture(FMT_X8R8G8B8, {0, 0, 0, 0}, 2, 1);
  // Left, top, right, bottom, with right and bottom just outside: this is the second texel of a
  // row of two.
  const Rect right{1, 0, 2, 1};
  LockedRect lock{};
  ASSERT_EQ(t->LockRect(0, &lock, &right, 0), S_OK);
  const uint8_t blue[4] = {255, 0, 0, 0};
  std::memcpy(lock.bits, blue, 4);
  ASSERT_EQ(t->UnlockRect(0), S_OK);
  ASSERT_EQ(t->LockRect(0, &lock, nullptr, LOCK_READONLY), S_OK);
  // The full lock starts at the first texel, so byte 4 is the blue byte of the second one, which
  // the write through the rectangle must have reached.
  EXPECT_EQ(static_cast<uint8_t*>(lock.bits)[4], 255) << "memory copy holds the write";
  ASSERT_EQ(t->UnlockRect(0), S_OK);
  device().SetTexture(0, t.get());
  DrawFullScreen(0xFFFFFFFFu);
  ExpectPixel(10, 20, Rgb{0, 0, 0}, 0, "left texel untouched");
  ExpectPixel(50, 20, Rgb{0, 0, 255}, 0, "right texel written through the rectangle");

  // One texel too wide for the row of two. The call after it asks for level 1 of a texture made
  // with a single level. Both must be refused instead of handing out memory that is not the
  // texture's.
  const Rect outside{1, 0, 3, 1};
  EXPECT_EQ(t->LockRect(0, &lock, &outside, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(t->LockRect(1, &lock, nullptr, 0), D3DERR_INVALIDCALL);
}

// GL is asked for a texture's texels only where nothing else holds them and
// they must be kept: never for the first lock of a new texture (it holds
// nothing yet), nor for a texture going away; once for a lock after the
// first, which keeps its copy from then on.
TEST_F(DeviceTest, TexturesAreReadBackOnlyWhereTheirTexelsMustBeKept) {
  StartGlCounting();
  // Asks for the count at the moment of the call, so the same lambda serves before and after each
  // step.
  auto readBacks = [] { return ReadGlCounts().Calls("glGetTexImage"); };
  // SolidTexture does the first lock, write and unlock of the texture, so the checks below begin
  // with that lock already spent.
  std::unique_ptr<Texture> t = SolidTexture(FMT_A8R8G8B8, {1, 2, 3, 4});
  EXPECT_EQ(readBacks(), 0u) << "the first lock of a new texture read it back";
  t.reset();
  EXPECT_EQ(readBacks(), 0u) << "a texture going away was read back";

  t = SolidTexture(FMT_A8R8G8B8, {1, 2, 3, 4});
  // Both rounds expect a total of one: the second lock fetches the texels from GL, and the third
  // finds the copy that it kept.
  for (const char* lockAfterTheFirst : {"the second lock", "the third lock"}) {
    LockedRect lock{};
    ASSERT_EQ(t->LockRect(0, &lock, nullptr, LOCK_READONLY), S_OK);
    const uint8_t* texel = static_cast<const uint8_t*>(lock.bits);
    EXPECT_EQ(std::vector<uint8_t>(texel, texel + 4), (std::vector<uint8_t>{1, 2, 3, 4}))
        << lockAfterTheFirst << " sees the texels as filled";
    ASSERT_EQ(t->UnlockRect(0), S_OK);
    EXPECT_EQ(readBacks(), 1u) << "one read-back, by the second lock, at " << lockAfterTheFirst;
  }
  StopGlCounting();
}

// A level's texels never written read as zeros, whatever the first lock
// promised of the part it locked; a lock that writes the whole level with
// LOCK_DISCARD keeps what it wrote.
TEST_F(DeviceTest, ALevelReadsAsZerosWhereNoLockWroteIt) {
  const Rect corner{0, 0, 1, 1};
  // Discard says that the old contents are not needed. For a corner that promise covers only the
  // part locked, so the rest must still read as zeros; for the whole level the write below fills
  // it completely.
  const struct {
    const char* what;
    const Rect* rect;
    uint32_t flags;
  } locks[] = {{"a corner locked", &corner, 0},
               {"a corner locked with discard", &corner, LOCK_DISCARD},
               {"the whole level locked with discard", nullptr, LOCK_DISCARD}};
  for (const auto& lock : locks) {
    std::unique_ptr<Texture> t;
    ASSERT_EQ(device().CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &t), S_OK);
    LockedRect locked{};
    ASSERT_EQ(t->LockRect(0, &locked, lock.rect, lock.flags), S_OK);
    // One row of one four-byte texel for the corner, or four rows of 4 x 4 = 16 bytes for the
    // whole level.
    const uint32_t rows = lock.rect ? 1 : 4, bytes = lock.rect ? 4 : 16;
    for (uint32_t y = 0; y < rows; ++y)
      std::memset(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, 0x5A, bytes);
    ASSERT_EQ(t->UnlockRect(0), S_OK);
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, LOCK_READONLY), S_OK);
    const auto* texels = static_cast<const uint8_t*>(locked.bits);
    EXPECT_EQ(texels[0], 0x5A) << lock.what << ": the texel written";
    // Row 3 and byte 3 x 4 = 12 is the last texel of the 4 x 4 level, the one farthest from the
    // corner that was written.
    EXPECT_EQ(texels[3 * locked.pitch + 12], lock.rect ? 0 : 0x5A)
        << lock.what << ": the far corner";
    ASSERT_EQ(t->UnlockRect(0), S_OK);
  }
}

// Zero levels asks for the whole chain. The width goes 64, 32, 16, 8, 4, 2, 1, which is seven
// levels, while the height stops at 1 from level 4 on; a side must not shrink to 0. Level 2 is 16
// x 4.
TEST_F(DeviceTest, MipChainsAreMadeDownToOneTexel) {
  std::unique_ptr<Texture> t;
  ASSERT_EQ(device().CreateTexture(64, 16, 0, 0, FMT_A4R4G4B4, POOL_MANAGED, &t), S_OK);
  ASSERT_EQ(t->GetLevelCount(), 7u);
  SurfaceDesc desc{};
  ASSERT_EQ(t->GetLevelDesc(6, &desc), S_OK);
  EXPECT_EQ(desc.width, 1u);
  EXPECT_EQ(desc.height, 1u);
  ASSERT_EQ(t->GetLevelDesc(2, &desc), S_OK);
  EXPECT_EQ(desc.width, 16u);
  EXPECT_EQ(desc.height, 4u);
  EXPECT_EQ(desc.format, FMT_A4R4G4B4);
}

TEST_F(DeviceTest, BuffersDrawAndReadBack) {
  std::unique_ptr<VertexBuffer> vb;
  ASSERT_EQ(device().CreateVertexBuffer(4 * sizeof(ScreenVertex), USAGE_WRITEONLY, SCREEN_FVF,
                                        POOL_MANAGED, &vb),
            S_OK);
  void* data = nullptr;
  // Offset 0 and size 0 stand for the whole buffer.
  ASSERT_EQ(vb->Lock(0, 0, &data, 0), S_OK);
  const uint32_t green = 0xFF00FF00u;
  // Edges at -0.5 and 31.5 cover the pixel columns 0 to 31, so x 10 is inside and x 40 is not.
  const ScreenVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, green, 0, 0},
                             {31.5f, -0.5f, 0.5f, 1, green, 0, 0},
                             {-0.5f, 47.5f, 0.5f, 1, green, 0, 0},
                             {31.5f, 47.5f, 0.5f, 1, green, 0, 0}};
  std::memcpy(data, v, sizeof v);
  ASSERT_EQ(vb->Unlock(), S_OK);
  // Offset and size are in bytes: this locks the second vertex alone, and the pointer handed out
  // must start there and not at the front of the buffer.
  ASSERT_EQ(vb->Lock(sizeof(ScreenVertex), sizeof(ScreenVertex), &data, LOCK_READONLY), S_OK);
  EXPECT_EQ(static_cast<ScreenVertex*>(data)->x, 31.5f);
  ASSERT_EQ(vb->Unlock(), S_OK);
  // One byte more than the four vertices take.
  EXPECT_EQ(vb->Lock(0, 4 * sizeof(ScreenVertex) + 1, &data, 0), D3DERR_INVALIDCALL);

  std::unique_ptr<IndexBuffer> ib;
  ASSERT_EQ(device().CreateIndexBuffer(6 * 2, 0, FMT_INDEX16, POOL_MANAGED, &ib), S_OK);
  ASSERT_EQ(ib->Lock(0, 0, &data, 0), S_OK);
  // Two triangles sharing the diagonal from vertex 1 to vertex 2, both clockwise on the screen so
  // that neither is culled.
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(data, indices, sizeof indices);
  ASSERT_EQ(ib->Unlock(), S_OK);

  device().SetVertexShader(SCREEN_FVF);
  device().SetStreamSource(0, vb.get(), sizeof(ScreenVertex));
  device().SetIndices(ib.get(), 0);
  ASSERT_EQ(device().DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), S_OK);
  ExpectPixel(10, 20, Rgb{0, 255, 0}, 0, "indexed draw from buffers");
  ExpectPixel(40, 20, Rgb{0, 0, 0}, 0, "right of the quad");
  // Drawing past the buffer is refused, not read.
  EXPECT_EQ(device().DrawPrimitive(PT_TRIANGLELIST, 2, 1), D3DERR_INVALIDCALL);
  // The second argument is added to each index. The largest index is 3, so the draw would reach
  // vertex 4 of a buffer that holds 0 to 3 and is refused.
  device().SetIndices(ib.get(), 1);
  EXPECT_EQ(device().DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
  // A refused draw must leave the device usable. This one does not go through the indices, so the
  // added vertex does not matter to it.
  ASSERT_EQ(device().DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), S_OK);

  // The call declares four vertices, and index 9 points outside them. The vertices come from the
  // caller's own memory here, so following the index would read past the array.
  const uint16_t far[3] = {0, 1, 9};
  EXPECT_EQ(device().DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 4, 1, far, FMT_INDEX16, v,
                                            sizeof(ScreenVertex)),
            D3DERR_INVALIDCALL);
}

// A dynamic buffer refilled whole with discard, as the text is, sends GL only
// the vertices each draw reads, through the stream, and every draw reads
// what was written last; no refill makes GL a new store.
TEST_F(DeviceTest, DynamicBufferSendsOnlyTheVerticesItsDrawsRead) {
  // The buffer holds 300 x 28 = 8400 bytes, of which a quad takes 6 x 28 = 168. Sending the whole
  // buffer would therefore stand out clearly in the count of bytes.
  constexpr uint32_t VERTICES = 300, QUAD = 6 * sizeof(ScreenVertex);
  std::unique_ptr<VertexBuffer> vb;
  ASSERT_EQ(device().CreateVertexBuffer(VERTICES * sizeof(ScreenVertex),
                                        USAGE_WRITEONLY | USAGE_DYNAMIC, 0, POOL_DEFAULT, &vb),
            S_OK);
  // Quads as two triangles each: [0] the left half, [1] the right half.
  auto fill = [&](uint32_t leftColour, uint32_t rightColour) {
    void* data = nullptr;
    // Locks the whole buffer but writes only 12 of its 300 vertices below; the byte counts show
    // that the size of the lock does not decide what is sent.
    ASSERT_EQ(vb->Lock(0, 0, &data, LOCK_DISCARD), S_OK);
    auto* v = static_cast<ScreenVertex*>(data);
    // Edges at half pixels as in DrawScreenQuad: 31.5 splits the screen between columns 31 and 32,
    // and 63.5 and 47.5 are its right and bottom borders.
    const float half = WIDTH / 2 - 0.5f, right = WIDTH - 0.5f, bottom = HEIGHT - 0.5f;
    for (int q = 0; q < 2; ++q) {
      const float x0 = q ? half : -0.5f, x1 = q ? right : half;
      const uint32_t c = q ? rightColour : leftColour;
      const ScreenVertex quad[6] = {{x0, bottom, 0.5f, 1, c, 0, 0}, {x0, -0.5f, 0.5f, 1, c, 0, 0},
                                    {x1, bottom, 0.5f, 1, c, 0, 0}, {x1, -0.5f, 0.5f, 1, c, 0, 0},
                                    {x1, bottom, 0.5f, 1, c, 0, 0}, {x0, -0.5f, 0.5f, 1, c, 0, 0}};
      std::memcpy(v + 6 * q, quad, sizeof quad);
    }
    ASSERT_EQ(vb->Unlock(), S_OK);
  };
  device().SetVertexShader(SCREEN_FVF);
  device().SetStreamSource(0, vb.get(), sizeof(ScreenVertex));
  struct Step {
    const char* what;
    bool refill;  // with red and green, then with blue and white
    uint32_t firstQuad, quads;
    uint64_t bytesSent;  // since the start
    Rgb left, right;
  };
  // The byte counts add up from the start: 168 for the left quad, 336 with the right one, 672
  // after both are drawn again, 1008 after the refill. Drawing unchanged vertices sends them
  // again. In the first step the right half is still black, as its quad is filled but not yet
  // drawn.
  const Step steps[] = {
      {"the left quad of a buffer locked whole", true, 0, 1, QUAD, {255, 0, 0}, {0, 0, 0}},
      {"then the right quad", false, 1, 1, 2 * QUAD, {255, 0, 0}, {0, 255, 0}},
      {"both again", false, 0, 2, 4 * QUAD, {255, 0, 0}, {0, 255, 0}},
      {"both after a refill", true, 0, 2, 6 * QUAD, {0, 0, 255}, {255, 255, 255}},
  };
  device().Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  // Counting starts after the buffer is created, so a store made at creation is not counted and
  // one made by a draw or a refill is.
  StartGlCounting();
  bool second = false;
  for (const Step& step : steps) {
    if (step.refill) {
      fill(second ? 0xFF0000FFu : 0xFFFF0000u, second ? 0xFFFFFFFFu : 0xFF00FF00u);
      second = true;
    }
    // The start is given in vertices, six to a quad, and the length in triangles, two to a quad.
    ASSERT_EQ(device().DrawPrimitive(PT_TRIANGLELIST, 6 * step.firstQuad, 2 * step.quads), S_OK);
    EXPECT_EQ(ReadGlCounts().bytesUploaded, step.bytesSent) << step.what;
    EXPECT_EQ(ReadGlCounts().Calls("glBufferData"), 0u) << step.what;
    ExpectPixel(10, 20, step.left, 0, step.what);
    // The halves are never cleared between steps, so the right half also shows that a draw of the
    // left quad alone leaves it as it was.
    ExpectPixel(WIDTH - 10, 20, step.right, 0, step.what);
  }
  StopGlCounting();
}

// The stream's writes of a frame start at the front of a buffer no draw of
// the frames before it is still reading, the frames taking turns with a few:
// no present makes GL a new store, and each frame draws what it wrote.
TEST_F(DeviceTest, FramesStreamIntoBuffersTheyTakeTurnsWithAndMakeNoNewStores) {
  // Neighbouring frames have different colours, so a frame drawn from vertices left over by the
  // frame before it would show the wrong one.
  const struct {
    uint32_t argb;
    Rgb rgb;
  } frames[] = {{0xFFFF0000u, {255, 0, 0}},
                {0xFF00FF00u, {0, 255, 0}},
                {0xFF0000FFu, {0, 0, 255}},
                {0xFFFFFFFFu, {255, 255, 255}},
                {0xFFFF0000u, {255, 0, 0}}};
  // Starts after the device is made, so only stores made while the frames run are counted.
  StartGlCounting();
  for (size_t i = 0; i < std::size(frames); ++i) {
    device().Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    DrawFullScreen(frames[i].argb);
    ExpectPixel(10, 10, frames[i].rgb, 0, "frame " + std::to_string(i + 1));
    ASSERT_EQ(device().Present(), S_OK);
  }
  EXPECT_EQ(ReadGlCounts().Calls("glBufferData"), 0u) << "a present made a new store";
  StopGlCounting();
}

TEST_F(DeviceTest, StateBlocksRecordApplyAndCapture) {
  // Between Begin and End the set calls are written to the block and not to the device. The token
  // that End returns names the block for the later calls and is never 0 for a valid one.
  ASSERT_EQ(device().BeginStateBlock(), S_OK);
  device().SetRenderState(RS_ALPHABLENDENABLE, 1);
  device().SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  device().SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
  uint32_t token = 0;
  ASSERT_EQ(device().EndStateBlock(&token), S_OK);
  ASSERT_NE(token, 0u);
  uint32_t value = 0;
  device().GetRenderState(RS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, 0u) << "recording leaves the device as it was";

  ASSERT_EQ(device().ApplyStateBlock(token), S_OK);
  device().GetRenderState(RS_SRCBLEND, &value);
  EXPECT_EQ(value, BLEND_SRCALPHA);
  device().GetTextureStageState(0, TSS_COLOROP, &value);
  EXPECT_EQ(value, TOP_SELECTARG2);

  // Capture takes the device's values of the recorded states only.
  device().SetRenderState(RS_SRCBLEND, BLEND_ONE);
  device().SetRenderState(RS_ZFUNC, CMP_ALWAYS);
  // Capture refreshes the values in the block but not the list of states it covers: the source
  // blend becomes BLEND_ONE, and the depth function, which was not recorded, stays out.
  ASSERT_EQ(device().CaptureStateBlock(token), S_OK);
  // Both states are moved away again so that the apply has something to do: the blend must come
  // back to BLEND_ONE and the depth function must stay at CMP_LESS.
  device().SetRenderState(RS_SRCBLEND, BLEND_ZERO);
  device().SetRenderState(RS_ZFUNC, CMP_LESS);
  ASSERT_EQ(device().ApplyStateBlock(token), S_OK);
  device().GetRenderState(RS_SRCBLEND, &value);
  EXPECT_EQ(value, BLEND_ONE);
  device().GetRenderState(RS_ZFUNC, &value);
  EXPECT_EQ(value, CMP_LESS) << "a state outside the block is untouched";

  ASSERT_EQ(device().DeleteStateBlock(token), S_OK);
  // A deleted token is refused, and so is ending a block that was not begun.
  EXPECT_EQ(device().ApplyStateBlock(token), D3DERR_INVALIDCALL);
  EXPECT_EQ(device().EndStateBlock(&token), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, StateBlockForgetsATextureThatIsReleased) {
  std::unique_ptr<Texture> t = SolidTexture(FMT_A8R8G8B8, {0, 0, 255, 255});
  device().BeginStateBlock();
  device().SetTexture(0, t.get());
  uint32_t token = 0;
  device().EndStateBlock(&token);
  // Bound a second time because the call above was only recorded. Now both the device and the
  // block refer to the texture, and its release must clear both.
  device().SetTexture(0, t.get());
  t.reset();
  // A value that is no real texture and is never followed. GetTexture has to overwrite it, so
  // nullptr afterwards is an answer and not a leftover.
  Texture* bound = reinterpret_cast<Texture*>(1);
  device().GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);
  // Applying the block must not bring back the pointer to the released texture.
  ASSERT_EQ(device().ApplyStateBlock(token), S_OK);
  device().GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);
  DrawFullScreen(ColorArgb(255, 1, 2, 3));
  ExpectPixel(30, 20, Rgb{1, 2, 3}, 0, "drawn without the released texture");
}

TEST_F(DeviceTest, LostDeviceReportsNotResetUntilReset) {
  EXPECT_EQ(device().TestCooperativeLevel(), S_OK);
  device().SimulateLoss();
  // The report depends on the calls before it: the first question after a loss answers that the
  // device is lost, the next that it may be reset. Present goes on answering that it is lost until
  // a reset succeeds.
  EXPECT_EQ(device().TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device().TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device().Present(), D3DERR_DEVICELOST);

  // A default-pool buffer alive blocks the reset, as in Direct3D.
  std::unique_ptr<VertexBuffer> vb;
  // Creating resources still works while the device waits for its reset.
  ASSERT_EQ(device().CreateVertexBuffer(280, USAGE_DYNAMIC | USAGE_WRITEONLY, 0, POOL_DEFAULT, &vb),
            S_OK);
  PresentParams params = device().GetPresentParams();
  // The same parameters are used again after the buffer is gone, so the refusal here comes from
  // the buffer and not from the parameters.
  EXPECT_EQ(device().Reset(&params), D3DERR_INVALIDCALL);
  vb.reset();
  std::unique_ptr<Texture> managed;
  ASSERT_EQ(device().CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &managed), S_OK);
  ASSERT_EQ(device().Reset(&params), S_OK);
  EXPECT_EQ(device().TestCooperativeLevel(), S_OK);
  EXPECT_EQ(device().Present(), S_OK);
  // The managed texture lives through the reset and is the one resource left; the buffer was taken
  // off the count when it was released.
  EXPECT_EQ(device().LiveResourceCount(), 1u);
}

TEST_F(DeviceTest, ResetToANewSizeChangesTheBackBuffer) {
  PresentParams params = device().GetPresentParams();
  params.backBufferWidth = 40;
  params.backBufferHeight = 30;
  ASSERT_EQ(device().Reset(&params), S_OK);
  SurfaceDesc desc{};
  device().GetBackBufferDesc(&desc);
  EXPECT_EQ(desc.width, 40u);
  EXPECT_EQ(desc.height, 30u);
  // The viewport follows the new back buffer. Left at 64 x 48, it would reach beyond the 40 x 30
  // buffer.
  Viewport viewport{};
  device().GetViewport(&viewport);
  EXPECT_EQ(viewport.width, 40u);
  EXPECT_EQ(viewport.height, 30u);
  device().Clear(CLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
  std::vector<uint8_t> rgb;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(device().ReadBackBuffer(&rgb, &w, &h));
  EXPECT_EQ(w, 40u);
  EXPECT_EQ(h, 30u);
}

TEST_F(DeviceTest, PresentsArePacedWhereTheSwapDoesNotWait) {
  // Either the swap or the clock holds each present to a refresh: five take
  // at least four refreshes. (A virtual display's swap does not wait.)
  DisplayMode mode{};
  ASSERT_EQ(device().GetDisplayMode(&mode), S_OK);
  // Also keeps the division by the rate below away from zero.
  ASSERT_GT(mode.refreshRate, 0u);
  device().SetFramePacing(true);
  const uint64_t before = device().PresentCount();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(device().Present(), S_OK);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The first present may go out at once, so five presents span four refreshes. Asking for 3.9
  // leaves a little slack for the clock: at 60 refreshes a second that is 65 ms.
  EXPECT_GE(seconds, 3.9 / mode.refreshRate)
      << (device().SwapWaitsForRefresh() ? "the swap" : "the clock") << " did not pace";
  EXPECT_EQ(device().PresentCount(), before + 5);
}

TEST_F(DeviceTest, GammaRampIsKeptAndPresented) {
  GammaRamp ramp{};
  for (int i = 0; i < 256; ++i) {
    // Half of full brightness: the top entry is 255 x 128 = 32640, which fits the 16 bits of an
    // entry.
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 128);
  }
  device().SetGammaRamp(SGR_NO_CALIBRATION, ramp);
  GammaRamp back{};
  device().GetGammaRamp(&back);
  EXPECT_EQ(back.green[255], 255 * 128);
  EXPECT_EQ(device().Present(), S_OK);
  // The ramp shapes the picture on its way out; the back buffer keeps its own.
  DrawFullScreen(0xFFFFFFFFu);
  // The capture reads the back buffer, which is before the ramp, so white must still be white
  // here. The picture after the ramp is the matter of the tests further down.
  ExpectPixel(30, 20, Rgb{255, 255, 255}, 0, "back buffer not touched by the ramp");
}

}  // namespace

namespace {

// A ramp within one 8-bit level of the identity everywhere (as a display of
// 8 bits shows it: each entry's high byte) is no ramp at all.
TEST(GammaRampTest, RampWithinOneLevelOfTheIdentityIsTheIdentity) {
  struct Case {
    const char* ramp;
    int multiplier;    // entry i is i x multiplier
    int changedEntry;  // -1, or the entry of the green channel moved by `by`
    int by;
    bool identity;
  };
  // What counts is the high byte. For 255 the top entry is 65025, high byte 254, one level off and
  // still the identity; for 254 it is 64770, high byte 253, two off. Green entry 100 is 25700 -
  // 512 = 25188, high byte 98 instead of 100.
  const Case cases[] = {
      {"i x 257", 257, -1, 0, true},
      {"i x 255, the game's brightness 255", 255, -1, 0, true},
      {"i x 256", 256, -1, 0, true},
      {"i x 254: 255 shows as 253", 254, -1, 0, false},
      {"i x 128, half", 128, -1, 0, false},
      {"i x 257 with entry 0 a level up", 257, 0, 256, true},
      {"i x 257 with green 100 two levels down", 257, 100, -512, false},
      {"i x 257 with green 200 two levels up", 257, 200, 512, false},
  };
  for (const Case& c : cases) {
    GammaRamp ramp{};
    for (int i = 0; i < 256; ++i)
      ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * c.multiplier);
    // Only green is moved, so a check that looked at red alone would call these ramps the
    // identity.
    if (c.changedEntry >= 0)
      ramp.green[c.changedEntry] = static_cast<uint16_t>(ramp.green[c.changedEntry] + c.by);
    EXPECT_EQ(RampIsIdentity(ramp), c.identity) << c.ramp;
  }
}

// The window as Present leaves it: the back buffer scaled to fit, centred,
// with black bars, through the gamma ramp.
TEST(PresentTest, FullScreenLetterboxesTheGamesBackBufferThroughTheRamp) {
  RenderFixture fixture;
  if (!fixture.Create(64, 48)) GTEST_SKIP() << fixture.error();
  Device& device = fixture.device();
  PresentParams params = device.GetPresentParams();
  params.windowed = false;
  params.backBufferWidth = 800;
  params.backBufferHeight = 600;
  params.backBufferFormat = FMT_R5G6B5;
  // The one call changes size and format and takes the window to full screen.
  ASSERT_EQ(device.Reset(&params), S_OK);
  EXPECT_TRUE(fixture.window().IsFullscreen());
  SurfaceDesc desc{};
  device.GetBackBufferDesc(&desc);
  EXPECT_EQ(desc.width, 800u) << "the back buffer keeps the game's size";
  EXPECT_EQ(desc.height, 600u);

  GammaRamp ramp{};
  for (int i = 0; i < 256; ++i) {
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 128);  // half
  }
  device.SetGammaRamp(SGR_NO_CALIBRATION, ramp);
  device.Clear(CLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
  // Must be on before the Present whose picture is to be read. It stays on through the second
  // reset below, where it is not asked for again.
  device.CapturePresents(true);
  ASSERT_EQ(device.Present(), S_OK);
  std::vector<uint8_t> rgb;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(device.ReadPresented(&rgb, &w, &h));
  ASSERT_GT(w, 0u);
  // Holds the picture and its width by reference, so it also serves the second picture read below.
  // Pixels are three bytes each, rows without a gap.
  auto at = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = rgb.data() + (size_t{y} * w + x) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_TRUE(Near(at(w / 2, h / 2), Rgb{128, 128, 128}, 2))
      << "centre is " << Show(at(w / 2, h / 2)) << ": white through a half ramp";
  // A back buffer of 32 x 48 in the window stands between two bars.
  params.windowed = true;
  params.backBufferWidth = 32;
  params.backBufferHeight = 48;
  // The ramp is not set again after this reset, yet half grey is expected below: a reset keeps it.
  ASSERT_EQ(device.Reset(&params), S_OK);
  device.Clear(CLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
  ASSERT_EQ(device.Present(), S_OK);
  ASSERT_TRUE(device.ReadPresented(&rgb, &w, &h));
  // The smaller of the two ratios makes the whole picture fit. With a window of 64 x 48 the scale
  // is min(2, 1) = 1, the picture is 32 wide and stands from 16 to 48.
  const double scale = std::min(w / 32.0, h / 48.0);
  const auto pictureWidth = static_cast<uint32_t>(32 * scale + 0.5);
  const uint32_t left = (w - pictureWidth) / 2, right = left + pictureWidth;
  // The cases below take left - 2 in unsigned numbers, which needs a bar of some width; without
  // one the test would prove nothing about bars either.
  ASSERT_GT(left, 3u) << "the window is wider than the picture";
  struct Case {
    uint32_t x;
    Rgb expected;
  };
  // Samples stand two or three pixels to either side of the picture's edges, so that rounding of
  // the scaled width cannot turn a result.
  const Case cases[] = {{1, {0, 0, 0}},
                        {left - 2, {0, 0, 0}},
                        {left + 2, {128, 128, 128}},
                        {right - 3, {128, 128, 128}},
                        {right + 1, {0, 0, 0}},
                        {w - 2, {0, 0, 0}}};
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(at(c.x, h / 2), c.expected, 2))
        << "x " << c.x << " is " << Show(at(c.x, h / 2));
  }
  EXPECT_FALSE(fixture.window().IsFullscreen());
}

// The game's brightness knob sets a ramp of entry i = i x step in every frame:
// each new ramp shapes the very next picture, whichever ramp came before it
// (the one next to the identity that the first run starts with included),
// and textured drawing in between changes nothing of that.
TEST_F(DeviceTest, EveryNewRampShowsInTheNextPresentedPicture) {
  const std::unique_ptr<Texture> white = SolidTexture(FMT_A8R8G8B8, {0xFF, 0xFF, 0xFF, 0xFF});
  // One complete frame: ramp, clear, textured quad, present, and the middle pixel of what was
  // shown. Setting the ramp first and drawing with a texture afterwards checks that the drawing
  // does not disturb the ramp on its way to the screen.
  auto presentWhiteThrough = [&](int step) {
    GammaRamp ramp{};
    for (int i = 0; i < 256; ++i)
      ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * step);
    device().SetGammaRamp(SGR_NO_CALIBRATION, ramp);
    device().Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    SurfaceDesc desc{};
    // The size is asked for in each frame because the second half of the test runs with a back
    // buffer of 800 x 600.
    device().GetBackBufferDesc(&desc);
    device().SetTexture(0, white.get());
    DrawScreenQuad(0, 0, static_cast<float>(desc.width), static_cast<float>(desc.height),
                   0xFFFFFFFFu);
    device().SetTexture(0, nullptr);
    device().CapturePresents(true);
    EXPECT_EQ(device().Present(), S_OK);
    std::vector<uint8_t> rgb;
    uint32_t w = 0, h = 0;
    // A failed read answers a colour that lies outside the tolerance of each level expected below,
    // so it fails as a mismatch.
    if (!device().ReadPresented(&rgb, &w, &h) || w == 0) return Rgb{-1, -1, -1};
    const uint8_t* p = rgb.data() + (size_t{h / 2} * w + w / 2) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  // Chosen for the changes between neighbours: 255 counts as the identity, so the list goes from
  // no ramp to a ramp and back, repeats 100 unchanged, and steps from 255 to 254, the nearest one
  // that is a real ramp.
  const int steps[] = {255, 100, 200, 255, 160, 100, 100, 255, 254, 180};
  for (const char* shape : {"windowed", "full screen, letterboxed"}) {
    // Only the second shape resets the device; the first runs on it as SetUp left it, and the
    // second starts with the ramp the first one ended with.
    if (shape[0] == 'f') {
      PresentParams params = device().GetPresentParams();
      params.windowed = false;
      params.backBufferWidth = 800;
      params.backBufferHeight = 600;
      ASSERT_EQ(device().Reset(&params), S_OK);
    }
    for (int step : steps) {
      // The ramp of step 257 is the full one, so white shows as 255 x step / 257: 99 for step 100.
      // For step 255 this gives 253, and as that ramp is taken as the identity white may show as
      // 255, which the tolerance of 2 still allows.
      const int level = 255 * step / 257;  // the ramp's top entry, as 8 bits show it
      const Rgb got = presentWhiteThrough(step);
      EXPECT_TRUE(Near(got, Rgb{level, level, level}, 2))
          << shape << ": white through the ramp of step " << step << " shows as " << Show(got)
          << ", expected " << level;
    }
  }
}

}  // namespace

namespace {

// Tests both unusual orders of release: a texture that outlives its device, and a device that
// outlives its window.
TEST(DeviceLifetimeTest, ResourcesAndDevicesMayOutliveWhatMadeThem) {
  RenderFixture fixture;
  if (!fixture.Create(32, 32)) GTEST_SKIP() << fixture.error();
  std::unique_ptr<Texture> texture;
  ASSERT_EQ(fixture.device().CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), S_OK);
  LockedRect lock{};
  ASSERT_EQ(texture->LockRect(0, &lock, nullptr, 0), S_OK);
  // A mark in the second texel. It has to be found again after the device is gone, when GL can no
  // longer be asked for it.
  static_cast<uint8_t*>(lock.bits)[5] = 42;
  ASSERT_EQ(texture->UnlockRect(0), S_OK);
  std::unique_ptr<VertexBuffer> buffer;
  ASSERT_EQ(fixture.device().CreateVertexBuffer(64, 0, 0, POOL_MANAGED, &buffer), S_OK);
  EXPECT_EQ(fixture.device().LiveResourceCount(), 2u);
  // The count follows each release at once, not only at a reset or at the end of the device.
  buffer.reset();
  EXPECT_EQ(fixture.device().LiveResourceCount(), 1u);

  // The device goes first: the texture keeps its memory copy.
  fixture.Destroy();
  // The lock now works on memory alone. Writing and unlocking must do without a device to send the
  // texels to, and so must the release of the texture that follows.
  ASSERT_EQ(texture->LockRect(0, &lock, nullptr, 0), S_OK);
  EXPECT_EQ(static_cast<uint8_t*>(lock.bits)[5], 42) << "the texels filled before the device went";
  static_cast<uint8_t*>(lock.bits)[0] = 7;
  EXPECT_EQ(texture->UnlockRect(0), S_OK);
  texture.reset();

  // A device released after its window does not touch the window.
  std::unique_ptr<System> system = System::Create();
  ASSERT_TRUE(system);
  std::unique_ptr<win::Window> window = win::Window::Create("lifetime", 32, 32, true);
  ASSERT_TRUE(window);
  PresentParams params;
  params.windowed = true;
  params.deviceWindow = window.get();
  std::unique_ptr<Device> device;
  ASSERT_EQ(system->CreateDevice(0, DEVTYPE_HAL, window.get(), 0, &params, &device), S_OK);
  // The parameters are also an output: the format was left open above and CreateDevice filled it
  // in.
  EXPECT_EQ(params.backBufferFormat, FMT_X8R8G8B8) << "a window takes the desktop's format";
  window.reset();
  ::testing::internal::CaptureStderr();
  device.reset();
  // The late release is survived but reported on the error stream; the test looks for part of that
  // message.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("after its window"), std::string::npos);
}

}  // namespace

namespace {

// A white triangle whose long edge runs across pixel centres at a slant, on
// black; answers how many back-buffer pixels lie strictly between the two.
uint32_t DrawSlantedEdge(Device& device, uint32_t width, uint32_t height) {
  // Clears the depth as well, so the triangle is not hidden by an earlier one when the function is
  // called again for the same device.
  device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  // The corners run clockwise on the screen, so the default culling keeps the triangle. The left
  // side is upright; the two other sides cross pixels at a slant and give partly covered ones when
  // there are several samples.
  const ScreenVertex v[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                             {w, 0.3f * h, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                             {0, h, 0.5f, 1, 0xFFFFFFFFu, 0, 0}};
  device.SetVertexShader(SCREEN_FVF);
  EXPECT_EQ(device.DrawPrimitiveUP(PT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), S_OK);
  std::vector<uint8_t> rgb;
  uint32_t rw = 0, rh = 0;
  EXPECT_TRUE(device.ReadBackBuffer(&rgb, &rw, &rh));
  // Runs over the bytes of the picture, three to a pixel, and takes values from 9 to 246. A grey
  // pixel of 128 adds three to the result; with one sample the picture is pure black and white and
  // the result is 0.
  return static_cast<uint32_t>(
      std::count_if(rgb.begin(), rgb.end(), [](uint8_t c) { return c > 8 && c < 247; }));
}

// A multisampled back buffer is drawn with its samples and resolved for the
// read-back and the picture; a type GL does not offer is refused at creation
// and at a reset, as Direct3D refuses it, and a reset to none draws hard edges.
TEST(MultisampleTest, OfferedTypesDrawSmoothEdgesAndOthersAreRefused) {
  constexpr uint32_t SIZE = 64;
  RenderFixture fixture;
  if (!fixture.Create(SIZE, SIZE)) GTEST_SKIP() << fixture.error();
  uint32_t offered = 0, refused = 0;
  // Finds the smallest type that is offered and the smallest that is not. Either may stay 0,
  // depending on the GL at hand, and the parts that need it are then left out.
  for (uint32_t type = 2; type <= 16; ++type) {
    const bool ok = fixture.system().CheckDeviceMultiSampleType(0, DEVTYPE_HAL, FMT_X8R8G8B8, true,
                                                                type) == S_OK;
    if (ok && !offered) offered = type;
    if (!ok && !refused) refused = type;
  }
  EXPECT_EQ(DrawSlantedEdge(fixture.device(), SIZE, SIZE), 0u) << "one sample: hard edges";

  std::unique_ptr<win::Window> window = win::Window::Create("samples", SIZE, SIZE, true);
  ASSERT_TRUE(window);
  PresentParams params = platform::testing::TestPresentParams(window.get(), SIZE, SIZE);
  std::unique_ptr<Device> device;
  if (refused) {
    params.multiSampleType = refused;
    EXPECT_EQ(fixture.system().CreateDevice(0, DEVTYPE_HAL, window.get(), 0, &params, &device),
              D3DERR_INVALIDCALL)
        << refused << " samples are not offered";
    // A refused creation must leave the pointer empty.
    EXPECT_FALSE(device);
  }
  if (!offered) GTEST_SKIP() << "GL offers no multisampling here";
  params.multiSampleType = offered;
  params.swapEffect = SWAPEFFECT_COPY;
  // Apart from the swap effect these are the parameters that succeed just below, so the refusal
  // comes from SWAPEFFECT_COPY alone.
  EXPECT_EQ(fixture.system().CreateDevice(0, DEVTYPE_HAL, window.get(), 0, &params, &device),
            D3DERR_INVALIDCALL)
      << "samples need a discarded back buffer";
  params.swapEffect = SWAPEFFECT_DISCARD;
  device = platform::testing::CreateTestDevice(fixture.system(), &params);
  ASSERT_TRUE(device);
  SurfaceDesc desc{};
  device->GetBackBufferDesc(&desc);
  EXPECT_EQ(desc.multiSampleType, offered);
  // The slanted sides must show greys in fair number, more than 32 of them. The exact count
  // depends on where GL places its samples, so only a lower bound is asked for.
  EXPECT_GT(DrawSlantedEdge(*device, SIZE, SIZE), SIZE / 2) << offered << " samples: a soft edge";
  device->CapturePresents(true);
  ASSERT_EQ(device->Present(), S_OK);
  std::vector<uint8_t> presented;
  // The width and height are not needed, as the search below runs over the whole picture.
  ASSERT_TRUE(device->ReadPresented(&presented, nullptr, nullptr));
  EXPECT_TRUE(std::any_of(presented.begin(), presented.end(), [](uint8_t c) {
    return c > 8 && c < 247;
  })) << "the picture shows the resolved edge";

  if (refused) {
    PresentParams bad = params;
    bad.multiSampleType = refused;
    // A reset with a type that is not offered must fail before it changes anything: the device
    // still reports the old sample count, and the reset to one sample afterwards starts from a
    // working device.
    EXPECT_EQ(device->Reset(&bad), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->GetPresentParams().multiSampleType, offered) << "the device is unchanged";
  }
  params.multiSampleType = MULTISAMPLE_NONE;
  ASSERT_EQ(device->Reset(&params), S_OK);
  device->GetBackBufferDesc(&desc);
  EXPECT_EQ(desc.multiSampleType, MULTISAMPLE_NONE);
  EXPECT_EQ(DrawSlantedEdge(*device, SIZE, SIZE), 0u) << "back to one sample";
  EXPECT_EQ(device->Present(), S_OK);
  // Goes from one sample back to several, so the sampled buffer must also be buildable after it
  // was once given up.
  params.multiSampleType = offered;
  ASSERT_EQ(device->Reset(&params), S_OK) << "and to samples again";
  EXPECT_GT(DrawSlantedEdge(*device, SIZE, SIZE), SIZE / 2);
}

// A full-screen mode of another shape than 4:3 gets the largest 4:3 back
// buffer within it; the screen shows the mode as a monitor in that mode
// would, and the picture centred in it between black bars.
TEST(PresentTest, FullScreenModesOfOtherShapesLetterboxAFourByThreeBackBuffer) {
  RenderFixture fixture;
  if (!fixture.Create(64, 48)) GTEST_SKIP() << fixture.error();
  TestDisplay display;
  // One mode wider than 4:3 and one narrower, so that the back buffer is limited by the height in
  // the first and by the width in the second.
  display.modes = {{1280, 720, 60, FMT_X8R8G8B8}, {1280, 1024, 60, FMT_X8R8G8B8}};
  std::unique_ptr<System> system = System::CreateForTesting(display);
  struct Case {
    uint32_t backBufferWidth, backBufferHeight;
  };
  // In the order of the modes above. For 1280 x 720 the height decides: 720 x 4 / 3 = 960 wide.
  // For 1280 x 1024 the width decides: 1280 x 3 / 4 = 960 high.
  const Case cases[] = {{960, 720}, {1280, 960}};
  ASSERT_EQ(system->GetAdapterModeCount(0), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    DisplayMode mode{};
    ASSERT_EQ(system->EnumAdapterModes(0, i, &mode), S_OK);
    SCOPED_TRACE(std::to_string(mode.width) + " x " + std::to_string(mode.height));
    PresentParams params =
        platform::testing::TestPresentParams(&fixture.window(), mode.width, mode.height);
    // The parameters ask for the full size of the mode; the device itself has to cut the back
    // buffer down to 4:3.
    params.windowed = false;
    params.backBufferFormat = mode.format;
    std::unique_ptr<Device> device = platform::testing::CreateTestDevice(*system, &params);
    ASSERT_TRUE(device);
    SurfaceDesc desc{};
    device->GetBackBufferDesc(&desc);
    EXPECT_EQ(desc.width, cases[i].backBufferWidth);
    EXPECT_EQ(desc.height, cases[i].backBufferHeight);
    Viewport viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.width, desc.width);
    EXPECT_EQ(viewport.height, desc.height);
    DisplayMode shown{};
    device->GetDisplayMode(&shown);
    EXPECT_EQ(shown.width, mode.width) << "the display runs the mode";
    EXPECT_EQ(shown.height, mode.height);

    device->Clear(CLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    device->CapturePresents(true);
    ASSERT_EQ(device->Present(), S_OK);
    std::vector<uint8_t> rgb;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device->ReadPresented(&rgb, &w, &h));
    // The mode fits the screen, the back buffer fits the mode; a window that
    // does not really cover the display (hidden here, or refused full
    // screen) is a window, which the back buffer fits.
    const bool inMode = fixture.window().CoversDisplay();
    // Two fits, one inside the other. On a screen of 1920 x 1080 the mode 1280 x 720 is scaled by
    // 1.5 and fills it; the back buffer of 960 x 720 then becomes 1440 x 1080, with bars of 240 on
    // the left and right.
    const double areaScale = std::min(w / double(mode.width), h / double(mode.height));
    const double areaWidth = inMode ? mode.width * areaScale : w;
    const double areaHeight = inMode ? mode.height * areaScale : h;
    const double scale = std::min(areaWidth / desc.width, areaHeight / desc.height);
    const double pictureWidth = desc.width * scale, pictureHeight = desc.height * scale;
    // The box starts inside out, so the first pixel that is not black sets all four sides. Right
    // and bottom are kept one past the last pixel, which makes the differences the size of the
    // picture.
    uint32_t left = w, right = 0, top = h, bottom = 0, white = 0, other = 0;
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const uint8_t* p = rgb.data() + (size_t{y} * w + x) * 3;
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        // Adds to one of the two counters. A pixel neither black nor white would mean that the
        // scaling blended the edge or that something else was drawn.
        ++(p[0] == 255 && p[1] == 255 && p[2] == 255 ? white : other);
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
    EXPECT_EQ(other, 0u) << "only the picture and black bars";
    // The number of white pixels equals the area of their box only if the box has no holes and no
    // white pixel stands apart from the picture.
    EXPECT_EQ(white, size_t{right - left} * (bottom - top)) << "the picture is whole";
    EXPECT_NEAR(right - left, pictureWidth, 1.0);
    EXPECT_NEAR(bottom - top, pictureHeight, 1.0);
    EXPECT_NEAR((right - left) * 3.0, (bottom - top) * 4.0, 4.0) << "the picture is 4:3";
    // The free room may be an odd number of pixels, so the two bars may differ by one.
    EXPECT_LE(std::abs(int(left) - int(w - right)), 1) << "centred across";
    EXPECT_LE(std::abs(int(top) - int(h - bottom)), 1) << "centred down";
    // Only asked for where the window shows the mode: a plain window of 4:3 shape is filled by the
    // picture and has no bars.
    if (inMode) {
      EXPECT_GT(left + top, 0u) << "there are bars on a " << w << " x " << h << " screen";
    }
  }
}

// Full screen shows on the whole screen, whoever stands between the program
// and the X server: without a window manager nobody answers the request and
// the window covers the screen itself. The mode fits the screen, the picture
// fits the mode, black bars around; the four quarters of a test picture are
// shot from the server where that puts them. Back to a window, the window
// has its old size and place again.
TEST(PresentTest, FullScreenShotFromTheXServerFillsTheScreenAndTheWindowComesBack) {
  platform::win::SetHeadless(true);
  std::unique_ptr<System> system = System::Create();
  if (!system) GTEST_SKIP() << "no display";
  std::unique_ptr<win::Window> window = win::Window::Create("full screen", 400, 300);
  ASSERT_NE(window, nullptr);
  // Taken before the first device goes to full screen; the window must return to exactly this
  // place after each mode. An empty rectangle means that there is no X server to ask.
  const Rect windowed = platform::testing::ScreenRectOf(*window);
  if (windowed.right == 0) GTEST_SKIP() << "no X server";
  std::vector<uint8_t> screen;
  uint32_t sw = 0, sh = 0;
  // The first shot gives the size of the screen, on which the expected positions below are built.
  ASSERT_TRUE(platform::testing::ShootScreen(&screen, &sw, &sh));
  // Reads the latest shot, as it holds the picture and its size by reference. Positions off the
  // screen answer a colour that lies outside the tolerance of those looked for.
  auto at = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || uint32_t(x) >= sw || uint32_t(y) >= sh) return Rgb{-1, -1, -1};
    const uint8_t* px = &screen[(size_t(y) * sw + size_t(x)) * 3];
    return Rgb{px[0], px[1], px[2]};
  };
  // Run by the waits below between two looks, so that the window gets to handle its messages while
  // the test stands still.
  const auto pump = [] { win::inject::DrainMessages(); };
  struct Mode {
    uint32_t width, height, pictureWidth, pictureHeight;
  };
  // Picture sizes are those of the largest 4:3 back buffer in the mode. The window is shared by
  // both rounds, so the second also starts from a window that came back from full screen.
  for (const Mode mode : {Mode{800, 600, 800, 600}, Mode{1280, 720, 960, 720}}) {
    SCOPED_TRACE(std::to_string(mode.width) + " x " + std::to_string(mode.height) + " on a " +
                 std::to_string(sw) + " x " + std::to_string(sh) + " screen");
    PresentParams params =
        platform::testing::TestPresentParams(window.get(), mode.width, mode.height);
    params.windowed = false;
    std::unique_ptr<Device> device = platform::testing::CreateTestDevice(*system, &params);
    ASSERT_NE(device, nullptr);
    // A window manager answers in its own time.
    platform::testing::WaitFor([&] { return window->CoversDisplay(); }, pump);
    // Only a window manager may have refused the request, and then the test cannot go on. Without
    // one the window has to cover the screen by itself, and a failure to do so is reported below.
    bool managed = false;
    win::QueryX11WindowManager(win::SdlWindowOf(*window), &managed);
    if (managed && !window->CoversDisplay()) GTEST_SKIP() << "the window manager refuses";
    const Rect client = platform::testing::ScreenRectOf(*window);
    EXPECT_TRUE(client.left == 0 && client.top == 0 && client.right == int32_t(sw) &&
                client.bottom == int32_t(sh))
        << "the window covers the screen: " << client.left << ", " << client.top << " to "
        << client.right << ", " << client.bottom;
    EXPECT_TRUE(window->ReadsRelativeMotion()) << "the mouse reads as in full screen";

    // The mode's area in the screen, the picture in the area, both centred.
    const double areaScale = std::min(sw / double(mode.width), sh / double(mode.height));
    const double scale = std::min(mode.width * areaScale / mode.pictureWidth,
                                  mode.height * areaScale / mode.pictureHeight);
    const int32_t pw = int32_t(mode.pictureWidth * scale), ph = int32_t(mode.pictureHeight * scale);
    const int32_t left = (int32_t(sw) - pw) / 2, top = (int32_t(sh) - ph) / 2;
    const int32_t w = int32_t(mode.pictureWidth), h = int32_t(mode.pictureHeight);
    // Each quarter by its middle and its corner of the picture, three pixels in.
    const struct {
      Rect quarter;
      uint32_t argb;
      Rgb rgb;
      // A picture starting at left ends with the pixel left + pw - 1, so left + pw - 4 is three
      // pixels in from that side, just as left + 3 is from the other.
      int32_t cornerX, cornerY;
    } quarters[] = {
        {{0, 0, w / 2, h / 2}, 0xFFFF0000u, {255, 0, 0}, left + 3, top + 3},
        {{w / 2, 0, w, h / 2}, 0xFF00FF00u, {0, 255, 0}, left + pw - 4, top + 3},
        {{0, h / 2, w / 2, h}, 0xFF0000FFu, {0, 0, 255}, left + 3, top + ph - 4},
        {{w / 2, h / 2, w, h}, 0xFFFFFFFFu, {255, 255, 255}, left + pw - 4, top + ph - 4}};
    // Clears with one rectangle each, in back-buffer pixels. Four different colours show a picture
    // that is mirrored, shifted or cut off, which a single colour would not.
    for (const auto& q : quarters) device->Clear(1, &q.quarter, CLEAR_TARGET, q.argb, 1.0f, 0);
    const Rgb black{0, 0, 0};
    auto picture = [&] {
      for (const auto& q : quarters) {
        // The middle of the quarter carried over to the screen. With a back buffer 800 wide shown
        // 1440 wide, the right quarters have their middle at (400 + 800) x 1440 / 1600 = 1080 from
        // the picture's left edge.
        const int32_t mx = left + (q.quarter.left + q.quarter.right) * pw / (2 * w);
        const int32_t my = top + (q.quarter.top + q.quarter.bottom) * ph / (2 * h);
        if (!Near(at(mx, my), q.rgb, 8) || !Near(at(q.cornerX, q.cornerY), q.rgb, 8)) return false;
      }
      // Black bars where the shapes leave room, and nothing else there.
      if (left >= 6 && (!Near(at(left - 3, int32_t(sh) / 2), black, 8) ||
                        !Near(at(left + pw + 2, int32_t(sh) / 2), black, 8))) {
        return false;
      }
      // Bars thinner than six pixels are not looked at, as the sample three pixels outside the
      // picture would come too close to the edge of the screen.
      return top < 6 || (Near(at(int32_t(sw) / 2, top - 3), black, 8) &&
                         Near(at(int32_t(sw) / 2, top + ph + 2), black, 8));
    };
    // The server shows a swap a moment after it was made.
    const bool shows = platform::testing::WaitFor(
        [&] { return platform::testing::ShootScreen(&screen, &sw, &sh) && picture(); },
        [&] {
          // Presents in each round of the wait, so a swap that came too early for the window to
          // show it is followed by another.
          device->Present();
          pump();
        });
    EXPECT_TRUE(shows) << "the four quarters fill " << pw << " x " << ph << " at " << left << ", "
                       << top;
    // Saves the last shot only on failure, to show what stood on the screen instead.
    if (!shows) platform::WritePng("full_screen_on_the_screen.png", sw, sh, screen);

    // The size the window was created with. The parameters from the helper are not changed to full
    // screen this time, so the reset takes the window back.
    params = platform::testing::TestPresentParams(window.get(), 400, 300);
    ASSERT_EQ(device->Reset(&params), S_OK);
    // All four sides are compared, so a window of the right size in another place does not count.
    // The wait gives a window manager time to move it.
    const auto back = [&] {
      const Rect r = platform::testing::ScreenRectOf(*window);
      return r.left == windowed.left && r.top == windowed.top && r.right == windowed.right &&
             r.bottom == windowed.bottom;
    };
    EXPECT_TRUE(platform::testing::WaitFor(back, pump))
        << "a window again where it was, " << windowed.left << ", " << windowed.top << " to "
        << windowed.right << ", " << windowed.bottom;
    EXPECT_FALSE(window->ReadsRelativeMotion()) << "the mouse reads as in a window";
  }
}

}  // namespace
