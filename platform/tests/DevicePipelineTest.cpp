// The device's pipeline as GL sees it: what each draw sends (counted through
// the layer's GL wrappers), buffers as GL buffer objects, the streamed
// user-pointer draws, the fill rule of screen vertices, the defaults of
// enumerated states set outside Direct3D's lists, and where a frame is drawn
// (the window or off screen) and what its present copies.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/emu/gfx/Device.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "platform/gfx/GlTrace.h"
#include "platform/testing/RenderFixture.h"

using namespace platform;
using namespace platform::gfx;
using platform::testing::Near;
using platform::testing::RenderFixture;
using platform::testing::Rgb;

namespace {

// The points probed by the DevicePipelineTest cases must lie inside this back buffer, x up to 63
// and y up to 47. The PresentTargetTest cases declare larger sizes of their own under the same
// names.
constexpr uint32_t WIDTH = 64, HEIGHT = 48;
// Must agree with ScreenVertex: the flags promise a transformed position with rhw, a diffuse
// colour and one set of texture coordinates, in that order.
constexpr uint32_t SCREEN_FVF = FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1;

// The memory layout is what the device reads: 16 bytes of position, 4 of colour and 8 of texture
// coordinates, 28 in all, with no padding. Adding or moving a field means changing SCREEN_FVF too.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};

std::string Show(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A quad as a strip: corners (x0, y0) and (x1, y1) in back-buffer pixels.
void Quad(ScreenVertex* v, float x0, float y0, float x1, float y1, uint32_t color, float z = 0.5f) {
  // The order is top left, top right, bottom left, bottom right, so the strip's first triangle
  // runs clockwise on the screen and survives the default culling of counterclockwise faces. An
  // rhw of 1 leaves the texture coordinates without perspective.
  v[0] = {x0, y0, z, 1, color, 0, 0};
  v[1] = {x1, y0, z, 1, color, 1, 0};
  v[2] = {x0, y1, z, 1, color, 0, 1};
  v[3] = {x1, y1, z, 1, color, 1, 1};
}

// Gives each test a device of its own with a black, cleared back buffer and the screen vertex
// format set. The helpers draw or fill whole-height quads and read single pixels back, so a test
// mostly changes states and compares colours.
class DevicePipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A machine where no device can be made skips the test, with the fixture's reason, instead of
    // failing it.
    if (!fixture.Create(WIDTH, HEIGHT)) GTEST_SKIP() << fixture.error();
    device().Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device().SetVertexShader(SCREEN_FVF);
  }
  void TearDown() override {
    // Counting and recording outlast a device, and a test may end with counting still on or leave
    // early at a failed ASSERT. Stopping both here keeps them from running on into the next test.
    StopGlCounting();
    StopGlRecording();
  }

  Device& device() { return fixture.device(); }

  // A full-screen quad whose edges lie on pixel borders.
  void DrawFullScreen(uint32_t color) {
    // Direct3D 8 puts pixel centres at whole coordinates, so pixel 0 spans -0.5 to 0.5. From -0.5
    // to 63.5 the quad therefore covers columns 0 to 63 exactly, with no edge through a centre.
    ScreenVertex v[4];
    Quad(v, -0.5f, -0.5f, WIDTH - 0.5f, HEIGHT - 0.5f, color);
    ASSERT_EQ(device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), S_OK);
  }

  // Room for `quads` strips of four vertices each, not yet written. The caller owns the buffer;
  // being managed, it can outlive a device reset.
  std::unique_ptr<VertexBuffer> QuadBuffer(uint32_t quads, uint32_t usage = USAGE_WRITEONLY) {
    std::unique_ptr<VertexBuffer> vb;
    EXPECT_EQ(device().CreateVertexBuffer(quads * 4 * sizeof(ScreenVertex), usage, SCREEN_FVF,
                                          POOL_MANAGED, &vb),
              S_OK);
    return vb;
  }

  // Rewrites one quad from column x0 up to, but not including, x1 over the whole height. The lock
  // covers that quad alone: index 1 starts at byte 112 and is 112 bytes long, which is what lets a
  // test measure a partial upload.
  void WriteQuad(VertexBuffer* vb, uint32_t index, float x0, float x1, uint32_t color) {
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(index * 4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), &data, 0), S_OK);
    Quad(static_cast<ScreenVertex*>(data), x0 - 0.5f, -0.5f, x1 - 0.5f, HEIGHT - 0.5f, color);
    ASSERT_EQ(vb->Unlock(), S_OK);
  }

  // Captures the back buffer anew at every call, so it shows the draws made so far. The capture
  // makes GL calls of its own, so counts have to be read before it.
  Rgb PixelAt(uint32_t x, uint32_t y) {
    EXPECT_TRUE(fixture.Capture());
    return fixture.Pixel(x, y);
  }

  RenderFixture fixture;
};

TEST_F(DevicePipelineTest, SettingTheSameStatesAgainSendsOnlyTheDraw) {
  std::unique_ptr<VertexBuffer> vb = QuadBuffer(1);
  WriteQuad(vb.get(), 0, 0, WIDTH, 0xFF336699u);
  std::unique_ptr<Texture> texture;
  ASSERT_EQ(device().CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), S_OK);
  Material material{};
  material.diffuse = ColorValue{1, 0.5f, 0.25f, 1};
  Light light{};
  light.type = LIGHT_DIRECTIONAL;
  light.diffuse = ColorValue{1, 1, 1, 1};
  light.direction = Vector3f{0, 0, 1};
  const Matrix world = MatrixRotationY(0.25f);
  // Run twice with the same values: the first run and its draw bring GL up to date, the second
  // should find nothing left to send.
  auto setEverything = [&] {
    device().SetRenderState(RS_ALPHABLENDENABLE, 1);
    device().SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device().SetRenderState(RS_CULLMODE, CULL_NONE);
    device().SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device().SetTexture(0, texture.get());
    device().SetTransform(TS_WORLD, world);
    device().SetMaterial(material);
    device().SetLight(0, light);
    device().LightEnable(0, true);
    device().SetStreamSource(0, vb.get(), sizeof(ScreenVertex));
  };
  setEverything();
  ASSERT_EQ(device().DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), S_OK);

  // Counting starts only now, after the first draw has sent the pending states, so whatever is
  // counted comes from the repeated settings.
  StartGlCounting();
  setEverything();
  ASSERT_EQ(device().DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), S_OK);
  const GlCounts counts = ReadGlCounts();
  // Fatal, because the next check reads the first entry of the list; on failure that entry names a
  // call that was sent needlessly.
  ASSERT_EQ(counts.calls, 1u) << "the first of them: " << counts.byFunction[0].function;
  EXPECT_EQ(counts.byFunction[0].function, "glDrawArrays");
  EXPECT_EQ(counts.bytesUploaded, 0u) << "a static buffer is sent at its unlock only";
  // SELECTARG2 takes the vertex colour and ignores the texture, which was never written, so the
  // quad shows 0x336699. The lit material plays no part, as the vertices come already transformed.
  EXPECT_TRUE(Near(PixelAt(30, 20), Rgb{0x33, 0x66, 0x99}, 1));
}

TEST_F(DevicePipelineTest, RewrittenRangeOfABufferIsAllThatIsSentAndShows) {
  std::unique_ptr<VertexBuffer> vb = QuadBuffer(2);
  WriteQuad(vb.get(), 0, 0, 32, 0xFF00FF00u);
  WriteQuad(vb.get(), 1, 32, 64, 0xFFFF0000u);
  device().SetStreamSource(0, vb.get(), sizeof(ScreenVertex));
  ASSERT_EQ(device().DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), S_OK);
  // Start vertex 4 is the second quad, since each quad has four vertices of its own.
  ASSERT_EQ(device().DrawPrimitive(PT_TRIANGLESTRIP, 4, 2), S_OK);

  StartGlCounting();
  WriteQuad(vb.get(), 1, 32, 64, 0xFF0000FFu);
  // Four vertices of 28 bytes make 112; sending the whole buffer would count 224. The count is
  // read before the draws, so it covers the upload made at the unlock.
  EXPECT_EQ(ReadGlCounts().bytesUploaded, 4 * sizeof(ScreenVertex)) << "only the locked quad";
  StopGlCounting();
  ASSERT_EQ(device().DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), S_OK);
  ASSERT_EQ(device().DrawPrimitive(PT_TRIANGLESTRIP, 4, 2), S_OK);
  // The left quad was not rewritten and must keep its green: a partial upload that landed at the
  // wrong offset would spoil it or leave the right one red.
  EXPECT_TRUE(Near(PixelAt(10, 20), Rgb{0, 255, 0}, 0)) << Show(PixelAt(10, 20));
  EXPECT_TRUE(Near(PixelAt(50, 20), Rgb{0, 0, 255}, 0)) << Show(PixelAt(50, 20));

  // The memory copy holds what was written, for the game to read back.
  void* data = nullptr;
  // Vertex 4 is the first of the rewritten quad. The read-only lock asks for the contents without
  // announcing a change to them.
  ASSERT_EQ(vb->Lock(4 * sizeof(ScreenVertex), sizeof(ScreenVertex), &data, LOCK_READONLY), S_OK);
  EXPECT_EQ(static_cast<ScreenVertex*>(data)->color, 0xFF0000FFu);
  ASSERT_EQ(vb->Unlock(), S_OK);
}

TEST_F(DevicePipelineTest, UserPointerDrawsLargerThanTheRingAreDrawnWhole) {
  // 60 000 triangles of 28-byte vertices: five megabytes, more than the
  // stream holds. All but the last are empty; the last covers the screen.
  std::vector<ScreenVertex> v(180000, ScreenVertex{5, 5, 0.5f, 1, 0xFFFF0000u, 0, 0});
  const uint32_t white = 0xFFFFFFFFu;
  // One triangle reaching twice the screen's width and height covers all of it: its slanted edge
  // runs from (128, -0.5) to (-0.5, 96) and passes just outside the bottom right pixel. If the
  // tail of the data were cut off, the screen would stay black.
  v[v.size() - 3] = {-0.5f, -0.5f, 0.5f, 1, white, 0, 0};
  v[v.size() - 2] = {2.0f * WIDTH, -0.5f, 0.5f, 1, white, 0, 0};
  v[v.size() - 1] = {-0.5f, 2.0f * HEIGHT, 0.5f, 1, white, 0, 0};
  // Culling is off so that the winding of the covering triangle does not matter.
  device().SetRenderState(RS_CULLMODE, CULL_NONE);
  // The second pass repeats the draw once the stream has already been through an oversized one;
  // clearing between them keeps the first picture from standing in for the second.
  for (int i = 0; i < 2; ++i) {
    device().Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(device().DrawPrimitiveUP(PT_TRIANGLELIST, 60000, v.data(), sizeof(ScreenVertex)),
              S_OK);
    EXPECT_TRUE(Near(PixelAt(40, 30), Rgb{255, 255, 255}, 0)) << "draw " << i;
  }
  // A small draw after the large ones still lands where it should.
  device().Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  DrawFullScreen(0xFF00FF00u);
  EXPECT_TRUE(Near(PixelAt(40, 30), Rgb{0, 255, 0}, 0));
}

TEST_F(DevicePipelineTest, ScreenEdgesThroughPixelCentresFillByTheTopLeftRule) {
  // Corners on pixel centres: the top and left edges take their row and
  // column, the bottom and right ones leave theirs.
  ScreenVertex v[4];
  // Coordinates 0 to 10 and 0 to 5 lie on pixel centres, so columns 0 to 9 and rows 0 to 4 are
  // filled. That is 10 by 5 pixels, the same as the quad's size, and neighbouring quads would
  // share no pixel.
  Quad(v, 0, 0, 10, 5, 0xFFFFFFFFu);
  ASSERT_EQ(device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), S_OK);
  struct Case {
    uint32_t x, y;
    bool lit;
  };
  // The four lit points are the corners of the filled area; the others lie on the right edge, on
  // the bottom edge and where the two meet.
  const Case cases[] = {{0, 0, true},   {9, 0, true},  {0, 4, true},  {9, 4, true},
                        {10, 0, false}, {0, 5, false}, {10, 5, false}};
  ASSERT_TRUE(fixture.Capture());
  for (const Case& c : cases) {
    const Rgb got = fixture.Pixel(c.x, c.y);
    EXPECT_EQ(got.r, c.lit ? 255 : 0) << "pixel (" << c.x << ", " << c.y << ") is " << Show(got);
  }
}

TEST_F(DevicePipelineTest, ManagedResourcesDrawAfterAResetThatBringsTheDefaultsBack) {
  std::unique_ptr<VertexBuffer> vb = QuadBuffer(1);
  WriteQuad(vb.get(), 0, 0, WIDTH, 0xFFFFFFFFu);
  std::unique_ptr<Texture> texture;
  ASSERT_EQ(device().CreateTexture(2, 2, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &texture), S_OK);
  LockedRect lock{};
  ASSERT_EQ(texture->LockRect(0, &lock, nullptr, 0), S_OK);
  // The bytes are blue, green, red and an unused one, so each texel is red 0xC0, green 0x80, blue
  // 0x40. The four go in as one run of 16 bytes, which takes the two rows to lie 8 bytes apart.
  for (int i = 0; i < 4; ++i)
    std::memcpy(static_cast<uint8_t*>(lock.bits) + 4 * i, "\x40\x80\xC0\x00", 4);
  ASSERT_EQ(texture->UnlockRect(0), S_OK);
  // Additive blending and a colour operation that ignores the texture: both differ from the
  // defaults, so either one surviving the reset would change the picture checked below.
  device().SetRenderState(RS_ALPHABLENDENABLE, 1);
  device().SetRenderState(RS_DESTBLEND, BLEND_ONE);
  device().SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
  device().SetTexture(0, texture.get());
  device().SetStreamSource(0, vb.get(), sizeof(ScreenVertex));
  // Draws once before the reset, so that the buffer and the texture have been in use by the device
  // that is reset.
  ASSERT_EQ(device().DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), S_OK);

  PresentParams params = device().GetPresentParams();
  ASSERT_EQ(device().Reset(&params), S_OK);
  // The grey background makes leftover blending visible: added to it, red would read 0xC0 + 0x20 =
  // 0xE0 instead of 0xC0.
  device().Clear(CLEAR_TARGET, 0xFF202020u, 1.0f, 0);
  // The defaults: no blending, stage 0 modulating, no texture, no stream.
  device().SetVertexShader(SCREEN_FVF);
  // The reset dropped the bindings, but the objects and their contents are expected to remain, so
  // they are bound again without being refilled.
  device().SetTexture(0, texture.get());
  device().SetStreamSource(0, vb.get(), sizeof(ScreenVertex));
  ASSERT_EQ(device().DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), S_OK);
  EXPECT_TRUE(Near(PixelAt(30, 20), Rgb{0xC0, 0x80, 0x40}, 1))
      << "the managed texture times white, unblended: " << Show(PixelAt(30, 20));
}

TEST_F(DevicePipelineTest, BoundTextureIsTheObjectTheStageDrawsWith) {
  std::unique_ptr<Texture> a, b;
  ASSERT_EQ(device().CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &a), S_OK);
  ASSERT_EQ(device().CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &b), S_OK);
  EXPECT_EQ(device().BoundTexture(0), nullptr);
  device().SetTexture(0, a.get());
  EXPECT_EQ(device().BoundTexture(0), a.get());
  // A state block binds without the caller knowing the name.
  device().BeginStateBlock();
  // Between BeginStateBlock and EndStateBlock the call is recorded and not carried out, so `a`
  // stays bound until the block is applied.
  device().SetTexture(0, b.get());
  uint32_t token = 0;
  device().EndStateBlock(&token);
  EXPECT_EQ(device().BoundTexture(0), a.get()) << "recording binds nothing";
  device().ApplyStateBlock(token);
  EXPECT_EQ(device().BoundTexture(0), b.get());
  // Destroying the texture while it is bound must also clear the stage, or the device would keep a
  // pointer to a dead object.
  b.reset();
  EXPECT_EQ(device().BoundTexture(0), nullptr) << "a released texture is bound no more";
  // MAX_TEXTURE_STAGES is one past the last stage; asking for it answers null.
  EXPECT_EQ(device().BoundTexture(MAX_TEXTURE_STAGES), nullptr);
}

// Each case sets a scene in which the state matters, then draws it with the
// state at its default, at another listed value, and at a value outside the
// list: the last must look as the first, and the second must not. The device
// answers back the value as it was set, and GL raises no error on any draw.
TEST_F(DevicePipelineTest, EnumeratedStatesOutsideTheirListsDrawAsTheirDefaults) {
  std::unique_ptr<Texture> texture;
  ASSERT_EQ(device().CreateTexture(2, 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), S_OK);
  LockedRect lock{};
  ASSERT_EQ(texture->LockRect(0, &lock, nullptr, 0), S_OK);
  // Left texel blue and half transparent, right one yellow and opaque.
  const uint8_t texels[8] = {255, 0, 0, 128, 0, 255, 255, 255};
  std::memcpy(lock.bits, texels, sizeof texels);
  ASSERT_EQ(texture->UnlockRect(0), S_OK);

  // A render state, or a state of stage 0.
  struct State {
    bool stage;
    uint32_t id;
  };
  auto render = [](RenderState state) { return State{false, state}; };
  auto stage = [](TextureStageState state) { return State{true, state}; };
  struct Case {
    const char* name;
    std::function<void()> scene;
    State state;
    uint32_t defaultValue, otherValue, unlisted;
    // Drawn after the textured quad, with the state as set.
    std::function<void()> after = [] {};
  };
  auto blending = [&] {
    device().SetRenderState(RS_ALPHABLENDENABLE, 1);
    device().SetTexture(0, texture.get());
  };
  // The alpha of the stage becomes the mix with the dark red background: the texel with alpha 128
  // lets about half of it through, the opaque one nothing. That makes a change of the alpha
  // operation or argument visible as colour.
  auto alphaBlending = [&] {
    blending();
    device().SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device().SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  };
  auto textured = [&] { device().SetTexture(0, texture.get()); };
  // The reference 200 lies between the two texels' alphas. CMP_GREATEREQUAL drops the one with 128
  // and keeps the one with 255, while CMP_ALWAYS keeps both.
  auto alphaTested = [&] {
    textured();
    device().SetRenderState(RS_ALPHATESTENABLE, 1);
    device().SetRenderState(RS_ALPHAREF, 200);
  };
  // Lays down a grey quad at depth 0.5, and the textured quad's place is behind it at 0.75. With
  // CMP_LESSEQUAL the grey stays; with CMP_GREATER, or with depth buffering off, the later quad
  // covers it.
  auto depthTested = [&] {
    device().SetRenderState(RS_ZENABLE, 1);
    ScreenVertex v[4];
    Quad(v, -0.5f, -0.5f, WIDTH - 0.5f, HEIGHT - 0.5f, 0xFF808080u, 0.5f);
    device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex));
  };
  // The stencil is cleared to 0 before each picture and the reference is 1, so a replaced pixel
  // can be told from an untouched one.
  auto stencilled = [&] {
    device().SetRenderState(RS_STENCILENABLE, 1);
    device().SetRenderState(RS_STENCILREF, 1);
  };
  // A green quad where the stencil holds 1: shows what the first quad wrote.
  auto greenWhereStencilled = [&] {
    // Changes the stencil comparison and the pass operation for its own draw, and these may be the
    // very states under test. It must therefore run after the tested quad is drawn and the state's
    // value is read back.
    device().SetTexture(0, nullptr);
    device().SetRenderState(RS_STENCILFUNC, CMP_EQUAL);
    device().SetRenderState(RS_STENCILPASS, STENCILOP_KEEP);
    ScreenVertex v[4];
    Quad(v, -0.5f, -0.5f, WIDTH - 0.5f, HEIGHT - 0.5f, 0xFF00FF00u, 0.25f);
    device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex));
  };
  // A quad red at the top and blue at the bottom, left to right across a strip.
  auto gradient = [&] {
    device().SetTexture(0, nullptr);
    ScreenVertex v[4];
    // The colours differ between the upper and lower pair of vertices. Gouraud shading blends them
    // down the screen, while flat shading gives each triangle a single colour.
    Quad(v, -0.5f, -0.5f, WIDTH - 0.5f, HEIGHT - 0.5f, 0xFFFF0000u, 0.25f);
    v[2].color = v[3].color = 0xFF0000FFu;
    device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex));
  };
  auto fogged = [&] {
    device().SetRenderState(RS_FOGENABLE, 1);
    device().SetRenderState(RS_FOGCOLOR, 0xFF00FF00u);
  };
  // An untransformed grey quad filling the view at depth 0.5: fog reaches it.
  auto untransformed = [&] {
    struct Vertex {
      float x, y, z;
      uint32_t color;
    };
    // With the transforms at their identity defaults after the reset, -1 to 1 spans the view in
    // both directions, y pointing up.
    const Vertex v[4] = {{-1, 1, 0.5f, 0xFF808080u},
                         {1, 1, 0.5f, 0xFF808080u},
                         {-1, -1, 0.5f, 0xFF808080u},
                         {1, -1, 0.5f, 0xFF808080u}};
    device().SetTexture(0, nullptr);
    device().SetRenderState(RS_LIGHTING, 0);
    device().SetRenderState(RS_CULLMODE, CULL_NONE);
    device().SetVertexShader(FVF_XYZ | FVF_DIFFUSE);
    device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
    // Restores the screen format that the rest of the drawing code counts on.
    device().SetVertexShader(SCREEN_FVF);
  };
  const Case cases[] = {
      {"source blend 14", blending, render(RS_SRCBLEND), BLEND_ONE, BLEND_SRCALPHA, 14},
      {"source blend 0", blending, render(RS_SRCBLEND), BLEND_ONE, BLEND_SRCALPHA, 0},
      {"destination blend 99", blending, render(RS_DESTBLEND), BLEND_ZERO, BLEND_ONE, 99},
      {"destination blend 14", blending, render(RS_DESTBLEND), BLEND_ZERO, BLEND_ONE, 14},
      {"blend operation 6",
       [&] {
         // With the destination factor at one, adding gives background plus texel and the reversed
         // subtraction background minus texel. Over the red 0x40 background the blue texel adds
         // full blue in the first and none in the second.
         blending();
         device().SetRenderState(RS_DESTBLEND, BLEND_ONE);
       },
       render(RS_BLENDOP), BLENDOP_ADD, BLENDOP_REVSUBTRACT, 6},
      {"blend operation 0",
       [&] {
         blending();
         device().SetRenderState(RS_DESTBLEND, BLEND_ONE);
       },
       render(RS_BLENDOP), BLENDOP_ADD, BLENDOP_REVSUBTRACT, 0},
      {"alpha comparison 9", alphaTested, render(RS_ALPHAFUNC), CMP_ALWAYS, CMP_GREATEREQUAL, 9},
      {"alpha comparison 0", alphaTested, render(RS_ALPHAFUNC), CMP_ALWAYS, CMP_GREATEREQUAL, 0},
      {"depth comparison 9", depthTested, render(RS_ZFUNC), CMP_LESSEQUAL, CMP_GREATER, 9},
      {"depth buffering 3", depthTested, render(RS_ZENABLE), ZB_TRUE, ZB_FALSE, 3},
      {"stencil comparison 9", stencilled, render(RS_STENCILFUNC), CMP_ALWAYS, CMP_NEVER, 9},
      {"stencil pass operation 9", stencilled, render(RS_STENCILPASS), STENCILOP_KEEP,
       STENCILOP_REPLACE, 9, greenWhereStencilled},
      {"stencil pass operation 0", stencilled, render(RS_STENCILPASS), STENCILOP_KEEP,
       STENCILOP_REPLACE, 0, greenWhereStencilled},
      {"stencil failure operation 9",
       [&] {
         stencilled();
         // A comparison that never passes sends every pixel of the tested quad to the failure
         // operation. With STENCILOP_REPLACE that writes 1, and the green quad then shows.
         device().SetRenderState(RS_STENCILFUNC, CMP_NEVER);
       },
       render(RS_STENCILFAIL), STENCILOP_KEEP, STENCILOP_REPLACE, 9, greenWhereStencilled},
      {"stencil depth failure operation 9",
       [&] {
         // The order matters: the grey quad has to be drawn before the stencil is enabled and
         // before the depth comparison becomes CMP_NEVER. After that the tested quad passes the
         // stencil and fails on depth, which is the one path that runs this operation.
         depthTested();
         stencilled();
         device().SetRenderState(RS_ZFUNC, CMP_NEVER);
       },
       render(RS_STENCILZFAIL), STENCILOP_KEEP, STENCILOP_REPLACE, 9,
       [&] {
         // Lifts the CMP_NEVER of the scene, which would otherwise reject the green quad too and
         // hide what the stencil holds.
         device().SetRenderState(RS_ZFUNC, CMP_ALWAYS);
         greenWhereStencilled();
       }},
      {"colour operation 27", textured, stage(TSS_COLOROP), TOP_MODULATE, TOP_SELECTARG2, 27},
      {"colour operation 0", textured, stage(TSS_COLOROP), TOP_MODULATE, TOP_SELECTARG2, 0},
      {"colour argument 7", textured, stage(TSS_COLORARG1), TA_TEXTURE, TA_TFACTOR, 7},
      {"alpha operation 30", alphaBlending, stage(TSS_ALPHAOP), TOP_SELECTARG1, TOP_SELECTARG2, 30},
      {"alpha operation 0", alphaBlending, stage(TSS_ALPHAOP), TOP_SELECTARG1, TOP_SELECTARG2, 0},
      {"alpha argument 7", alphaBlending, stage(TSS_ALPHAARG1), TA_TEXTURE, TA_DIFFUSE, 7},
      {"magnification filter 6", textured, stage(TSS_MAGFILTER), TEXF_POINT, TEXF_LINEAR, 6},
      {"address mode 6", textured, stage(TSS_ADDRESSU), TADDRESS_WRAP, TADDRESS_CLAMP, 6},
      {"address mode 0", textured, stage(TSS_ADDRESSU), TADDRESS_WRAP, TADDRESS_CLAMP, 0},
      {"fill mode 4", [] {}, render(RS_FILLMODE), FILL_SOLID, FILL_WIREFRAME, 4},
      {"fill mode 0", [] {}, render(RS_FILLMODE), FILL_SOLID, FILL_WIREFRAME, 0},
      {"cull mode 4", [] {}, render(RS_CULLMODE), CULL_CCW, CULL_CW, 4},
      {"cull mode 0", [] {}, render(RS_CULLMODE), CULL_CCW, CULL_CW, 0},
      {"shading 4", [] {}, render(RS_SHADEMODE), SHADE_GOURAUD, SHADE_FLAT, 4, gradient},
      {"shading 0", [] {}, render(RS_SHADEMODE), SHADE_GOURAUD, SHADE_FLAT, 0, gradient},
      {"table fog 4", fogged, render(RS_FOGTABLEMODE), FOG_NONE, FOG_LINEAR, 4, untransformed},
      {"vertex fog 4", fogged, render(RS_FOGVERTEXMODE), FOG_NONE, FOG_LINEAR, 4, untransformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = [&](uint32_t value) {
      if (c.state.stage) {
        device().SetTextureStageState(0, static_cast<TextureStageState>(c.state.id), value);
      } else {
        device().SetRenderState(static_cast<RenderState>(c.state.id), value);
      }
    };
    auto get = [&] {
      uint32_t value = 0;
      if (c.state.stage) {
        device().GetTextureStageState(0, static_cast<TextureStageState>(c.state.id), &value);
      } else {
        device().GetRenderState(static_cast<RenderState>(c.state.id), &value);
      }
      return value;
    };
    std::vector<uint8_t> pictures[3];
    const uint32_t values[3] = {c.defaultValue, c.otherValue, c.unlisted};
    for (int i = 0; i < 3; ++i) {
      // Resetting with unchanged parameters returns the states to their defaults, so neither the
      // previous value nor the previous case can affect this picture.
      PresentParams params = device().GetPresentParams();
      ASSERT_EQ(device().Reset(&params), S_OK);
      device().Clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0xFF400000u, 1.0f, 0);
      device().SetVertexShader(SCREEN_FVF);
      // The scene comes before the tested value, so that its own preparatory draws use the default
      // and its settings cannot overwrite the value.
      c.scene();
      set(values[i]);
      // The texture stretched across the screen one and a half times, from
      // a quarter in, so that filters and addressing show.
      ScreenVertex v[4];
      Quad(v, -0.5f, -0.5f, WIDTH - 0.5f, HEIGHT - 0.5f, 0xFFFFFFFFu, 0.75f);
      v[0].u = v[2].u = 0.25f;
      v[1].u = v[3].u = 1.75f;
      ASSERT_EQ(device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), S_OK);
      if (i == 2) {
        // Read before `after` runs, since that may set the same state again, as the green quad
        // does with the stencil pass operation.
        EXPECT_EQ(get(), c.unlisted) << "the device keeps the value as set";
      }
      c.after();
      EXPECT_EQ(device().TakeGlError(), 0u) << "value " << values[i];
      uint32_t w = 0, h = 0;
      ASSERT_TRUE(device().ReadBackBuffer(&pictures[i], &w, &h));
    }
    // Guards the comparison that follows: if default and listed value looked alike, the scene
    // could not tell whether the unlisted value fell back to the default.
    EXPECT_NE(pictures[0], pictures[1]) << "the scene does not show the state";
    EXPECT_EQ(pictures[0], pictures[2]) << "the unlisted value does not draw as the default";
  }
}

// Where the window has the back buffer's size and the ramp is the identity,
// the frame is drawn in the window and Present copies nothing; otherwise it
// is drawn off screen and copied out, letterboxed, through the ramp. Either
// way the picture, its read-back and its destination alpha are the same, and
// a change during a frame shows at once.
TEST(PresentTargetTest, PresentCopiesOnlyWhatTheWindowCannotHoldAsItIs) {
  // Windows are at least 100 x 100.
  constexpr uint32_t WIDTH = 160, HEIGHT = 120, HALF = WIDTH / 2;
  RenderFixture fixture;
  if (!fixture.Create(WIDTH, HEIGHT)) GTEST_SKIP() << fixture.error();
  auto device = [&]() -> Device& { return fixture.device(); };
  device().SetVertexShader(SCREEN_FVF);
  auto PixelAt = [&](uint32_t x, uint32_t y) {
    EXPECT_TRUE(fixture.Capture());
    return fixture.Pixel(x, y);
  };
  // Left half red, right half a colour that depends on how destination alpha is read. The frame is
  // the same at each step, so differences in the presented picture come from the ramp and the
  // window alone.
  auto drawFrame = [&] {
    device().Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    ScreenVertex v[4];
    Quad(v, -0.5f, -0.5f, HALF - 0.5f, HEIGHT - 0.5f, 0xFFFF0000u);
    ASSERT_EQ(device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), S_OK);
    // Alpha 0 written, then blended by destination alpha: reads 1 without alpha.
    Quad(v, HALF - 0.5f, -0.5f, WIDTH - 0.5f, HEIGHT - 0.5f, ColorArgb(0, 32, 64, 96));
    ASSERT_EQ(device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), S_OK);
    // With destination alpha read as 1, the source counts fully and the target not at all, giving
    // (200, 100, 50). Had the alpha of 0 just written been stored, the first colour (32, 64, 96)
    // would remain.
    device().SetRenderState(RS_ALPHABLENDENABLE, 1);
    device().SetRenderState(RS_SRCBLEND, BLEND_DESTALPHA);
    device().SetRenderState(RS_DESTBLEND, BLEND_INVDESTALPHA);
    Quad(v, HALF - 0.5f, -0.5f, WIDTH - 0.5f, HEIGHT - 0.5f, ColorArgb(0, 200, 100, 50));
    ASSERT_EQ(device().DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), S_OK);
    // Otherwise the next frame's quads would be blended as well.
    device().SetRenderState(RS_ALPHABLENDENABLE, 0);
  };
  GammaRamp identity{}, half{}, brightness255{};
  for (int i = 0; i < 256; ++i) {
    // Multiplying by 257 maps 255 to 65535, the full range of a ramp entry. The half ramp ends at
    // 255 * 128 = 32640, and the third at 65025, whose high byte is 254 where the identity has
    // 255.
    identity.red[i] = identity.green[i] = identity.blue[i] = static_cast<uint16_t>(i * 257);
    half.red[i] = half.green[i] = half.blue[i] = static_cast<uint16_t>(i * 128);
    brightness255.red[i] = brightness255.green[i] = brightness255.blue[i] =
        static_cast<uint16_t>(i * 255);
  }
  enum Change { NONE, HALF_RAMP, IDENTITY_RAMP, BRIGHTNESS_255_RAMP, WIDE_WINDOW, GAME_WINDOW };
  struct Step {
    const char* what;
    Change before, during;  // before the frame is drawn, and after
    uint64_t copies;        // blits and ramp passes of the present
    bool halved, letterboxed;
    bool pictureKept = true;  // not by a window resized during the frame
  };
  // The steps form one sequence on one device, each inheriting the ramp, window size and drawing
  // target the last one left, so they cannot be reordered. The counts take the target as settled
  // by the preceding present: a ramp set before a frame still costs 2 copies if that frame began
  // in the window, and removing it still costs 1 if the frame began off screen.
  const Step steps[] = {
      {"the window holds the back buffer", NONE, NONE, 0, false, false},
      {"a ramp comes during a frame drawn in the window", NONE, HALF_RAMP, 2, true, false},
      {"a frame through the ramp", NONE, NONE, 1, true, false},
      {"the ramp goes before a frame drawn off screen", IDENTITY_RAMP, NONE, 1, false, false},
      {"the window again", NONE, NONE, 0, false, false},
      {"the window widens before a frame", WIDE_WINDOW, NONE, 1, false, true},
      {"a letterboxed frame", NONE, NONE, 1, false, true},
      {"the window narrows before a frame drawn off screen", GAME_WINDOW, NONE, 1, false, false},
      {"the window once more", NONE, NONE, 0, false, false},
      {"the window widens during a frame drawn in it", NONE, WIDE_WINDOW, 2, false, true, false},
      {"the window narrows again", GAME_WINDOW, NONE, 1, false, false},
      {"and holds the back buffer", NONE, NONE, 0, false, false},
      {"a ramp comes before a frame drawn in the window", HALF_RAMP, NONE, 2, true, false},
      {"a ramp within a level of the identity goes before a frame drawn off screen",
       BRIGHTNESS_255_RAMP, NONE, 1, false, false},
      {"and the window holds the back buffer under it", NONE, NONE, 0, false, false},
  };
  device().CapturePresents(true);
  auto apply = [&](Change change) {
    if (change == HALF_RAMP) device().SetGammaRamp(SGR_NO_CALIBRATION, half);
    if (change == IDENTITY_RAMP) device().SetGammaRamp(SGR_NO_CALIBRATION, identity);
    if (change == BRIGHTNESS_255_RAMP) device().SetGammaRamp(SGR_NO_CALIBRATION, brightness255);
    if (change == WIDE_WINDOW) win::inject::ResizeClientArea(fixture.window(), 2 * WIDTH, HEIGHT);
    if (change == GAME_WINDOW) win::inject::ResizeClientArea(fixture.window(), WIDTH, HEIGHT);
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    apply(step.before);
    drawFrame();
    // The back buffer is read before the present, so it shows full colours even while the half
    // ramp is set: the ramp affects what is presented, not what is drawn.
    EXPECT_TRUE(Near(PixelAt(HALF / 2, HEIGHT / 2), Rgb{255, 0, 0}, 1));
    EXPECT_TRUE(Near(PixelAt(HALF + HALF / 2, HEIGHT / 2), Rgb{200, 100, 50}, 1))
        << "destination alpha reads 1";
    apply(step.during);
    // Starts after the read-backs above, whose own GL work must not be counted as the present's.
    StartGlCounting();
    ASSERT_EQ(device().Present(), S_OK);
    const GlCounts counts = ReadGlCounts();
    StopGlCounting();
    EXPECT_EQ(counts.Calls("glBlitFramebuffer") + counts.Calls("glBegin"), step.copies);

    std::vector<uint8_t> rgb;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device().ReadPresented(&rgb, &w, &h));
    ASSERT_EQ(w, step.letterboxed ? 2 * WIDTH : WIDTH) << "the window's size";
    // The 160 pixel wide picture sits in the middle of a 320 pixel wide window, leaving a bar of
    // (320 - 160) / 2 = 80 on either side.
    const uint32_t left = step.letterboxed ? WIDTH / 2 : 0;
    auto at = [&](uint32_t x, uint32_t y) {
      const uint8_t* p = rgb.data() + (size_t{y} * w + x) * 3;
      return Rgb{p[0], p[1], p[2]};
    };
    // Full white comes out of the half ramp at about 128. The blended colour (200, 100, 50) then
    // becomes (100, 50, 25) in whole numbers, and the tolerance of 2 takes up the rounding.
    const int scale = step.halved ? 128 : 255;
    const Rgb red{255 * scale / 255, 0, 0},
        blended{200 * scale / 255, 100 * scale / 255, 50 * scale / 255};
    // A window's buffer resized under a frame holds what the driver left.
    if (step.pictureKept) {
      EXPECT_TRUE(Near(at(left + HALF / 2, HEIGHT / 2), red, 2))
          << Show(at(left + HALF / 2, HEIGHT / 2));
      EXPECT_TRUE(Near(at(left + HALF + HALF / 2, HEIGHT / 2), blended, 2))
          << Show(at(left + HALF + HALF / 2, HEIGHT / 2));
    }
    if (step.letterboxed) {
      // Looks at the middle of each bar, x = 40 and x = 280; the picture itself spans 80 to 239.
      EXPECT_TRUE(Near(at(left / 2, HEIGHT / 2), Rgb{0, 0, 0}, 0)) << "left bar";
      EXPECT_TRUE(Near(at(w - left / 2, HEIGHT / 2), Rgb{0, 0, 0}, 0)) << "right bar";
    }
  }
}

// The window's buffer has depth, so a back buffer without one is drawn off
// screen: a depth test there passes, as it does with no depth buffer.
TEST(PresentTargetTest, BackBufferWithoutDepthIsDrawnOffScreen) {
  constexpr uint32_t WIDTH = 160, HEIGHT = 120;
  RenderFixture fixture;
  if (!fixture.Create(WIDTH, HEIGHT, false)) GTEST_SKIP() << fixture.error();
  Device& device = fixture.device();
  device.SetVertexShader(SCREEN_FVF);
  device.SetRenderState(RS_ZENABLE, ZB_TRUE);
  // A working depth test with CMP_NEVER would reject the whole quad, so green on the screen proves
  // that no depth buffer took part.
  device.SetRenderState(RS_ZFUNC, CMP_NEVER);
  ScreenVertex v[4];
  Quad(v, -0.5f, -0.5f, WIDTH - 0.5f, HEIGHT - 0.5f, 0xFF00FF00u);
  ASSERT_EQ(device.DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), S_OK);
  ASSERT_TRUE(fixture.Capture());
  EXPECT_TRUE(Near(fixture.Pixel(WIDTH / 2, HEIGHT / 2), Rgb{0, 255, 0}, 0)) << "no depth test";
  device.CapturePresents(true);
  StartGlCounting();
  ASSERT_EQ(device.Present(), S_OK);
  // One blit carries the off-screen frame to the window; none would mean it had been drawn in the
  // window's own buffer, which has depth.
  EXPECT_EQ(ReadGlCounts().Calls("glBlitFramebuffer"), 1u);
  StopGlCounting();
  std::vector<uint8_t> rgb;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(device.ReadPresented(&rgb, &w, &h));
  ASSERT_EQ(w, WIDTH);
  // Samples the centre of the presented picture, three bytes to a pixel, to show that the copy
  // brought the green across.
  const uint8_t* p = rgb.data() + (size_t{HEIGHT / 2} * w + WIDTH / 2) * 3;
  EXPECT_TRUE(Near(Rgb{p[0], p[1], p[2]}, Rgb{0, 255, 0}, 0));
}

}  // namespace
