/*
 * Draws text with TextureFont on a real device and judges it by the pixels that come out. A test
 * creates the glyphs and buffers, draws between BeginFrame and EndFrame, and compares the box of
 * lit pixels with the font's own measurements, so few expectations depend on the exact shape of
 * the typeface. Other tests check the vertex bytes sent to GL, the device states put back after
 * drawing, repeated release and re-creation, and the layout of the glyph texture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/emu/gfx/System.h"
#include "platform/gfx/GlTrace.h"
#include "platform/testing/RenderFixture.h"
#include "shell/TextureFont.h"
#include "shell/testing/SampleWorld.h"
#include "shell/tests/ShellTestSupport.h"

using platform::E_FAIL;
using platform::S_OK;
using platform::gfx::CLEAR_TARGET;

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;

// Bounds of the lit pixels. With nothing lit, count is 0 and left is greater than right, so check
// count before relying on the edges.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  int count = 0;
};

class TextureFontTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip here also skips the test body, but TearDown still runs, so the releases there must
    // cope with a font that was never created.
    if (!render.Create(320, 240)) GTEST_SKIP() << "no display: " << render.error();
  }
  void TearDown() override {
    // The font's resources belong to the device, so they are released before it is destroyed.
    small.ReleaseBuffers();
    small.ReleaseGlyphs();
    render.Destroy();
  }

  void MakeSmallFont() {
    // The device is handed over here; CreateBuffers takes none, so it has to come second.
    ASSERT_EQ(small.CreateGlyphs(&render.device()), S_OK);
    ASSERT_EQ(small.CreateBuffers(), S_OK);
  }

  void BeginFrame() {
    // Opaque black, against which white text is easy to tell apart.
    render.device().Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    render.device().BeginScene();
  }

  // The box of the lit pixels of the frame just drawn.
  Box EndFrame() {
    render.device().EndScene();
    Box box;
    // A function that returns a value cannot use ASSERT, so the failure is recorded and an empty
    // box returned.
    if (!render.Capture()) {
      ADD_FAILURE() << "cannot read the back buffer";
      return box;
    }
    for (uint32_t y = 0; y < render.height(); ++y) {
      for (uint32_t x = 0; x < render.width(); ++x) {
        // One channel is enough because the text is white on black. Faint edge pixels below half
        // brightness do not count as lit.
        if (render.Pixel(x, y).g < 128) continue;
        box.left = std::min<int>(box.left, x);
        box.right = std::max<int>(box.right, x);
        box.top = std::min<int>(box.top, y);
        box.bottom = std::max<int>(box.bottom, y);
        ++box.count;
      }
    }
    return box;
  }

  // Saves the picture taken by the last EndFrame. Calls inside a failure message run only when
  // that check fails, so passing checks leave no picture.
  std::string Keep(const char* name) { return render.SaveCapture(name); }

  platform::testing::RenderFixture render;
  TextureFont small{"Impact", 12, 4};
};

TEST_F(TextureFontTest, AlignmentCodesPlaceTheTextAgainstX) {
  MakeSmallFont();
  const char* text = "Zephrin";
  const float width = small.TextWidth(text, 1.0f, 1.0f);
  const float cell = small.MinGlyphHeight(text, 1.0f, 1.0f);
  ASSERT_GT(width, 40.0f);
  // The scale arguments divide: 0.5 doubles the width, and the 3.0 for y leaves it unchanged.
  EXPECT_FLOAT_EQ(small.TextWidth(text, 0.5f, 3.0f), 2.0f * width) << "x divisor only";

  struct Case {
    uint32_t alignment;
    float left;  // where the text's box starts; NAN: nothing drawn
  };
  const float x = 160.0f, y = 100.0f;
  // The same x of 160 is the text's left edge, right edge or middle. Codes 5 and 9 match no
  // alignment and must draw nothing.
  const Case cases[] = {{TEXT_ALIGN_LEFT, x},
                        {TEXT_ALIGN_RIGHT, x - width},
                        {TEXT_ALIGN_CENTER, x - width / 2.0f},
                        {5, NAN},
                        {9, NAN}};
  for (const Case& c : cases) {
    BeginFrame();
    // Unknown codes also answer S_OK, so only the pixels show that nothing was drawn.
    EXPECT_EQ(small.DrawAligned(x, y, 1.0f, 1.0f, WHITE, text, c.alignment, 0), S_OK);
    const Box box = EndFrame();
    const std::string shot = "align_" + std::to_string(c.alignment);
    // NAN is unequal even to itself, so it cannot be found with ==.
    if (std::isnan(c.left)) {
      EXPECT_EQ(box.count, 0) << "code " << c.alignment << " drew; see " << Keep(shot.c_str());
      continue;
    }
    // Every lit pixel inside the text's box (a pixel of slack for the half-pixel
    // offset of the quads), and the ink reaching across most of it.
    const bool inside = box.count > 50 && box.left >= c.left - 1 && box.right <= c.left + width &&
                        box.top >= y - 1 && box.bottom <= y + cell;
    // Lying inside the box is not enough, since a text cut short would pass too. The four pixels
    // allow for blank space at the sides of the outer glyphs.
    const bool spans = box.left <= c.left + 4 && box.right >= c.left + width - 4;
    EXPECT_TRUE(inside && spans) << "code " << c.alignment << ": lit " << box.left << ".."
                                 << box.right << " x " << box.top << ".." << box.bottom << ", "
                                 << box.count << " pixels, expected " << c.left << ".."
                                 << c.left + width << " x " << y << ".." << y + cell << "; see "
                                 << Keep(shot.c_str());
  }
}

TEST_F(TextureFontTest, ControlCharactersTakeNoRoomAndLineFeedsStartANewLine) {
  MakeSmallFont();
  EXPECT_FLOAT_EQ(small.TextWidth("A\tB\x01", 1, 1), small.TextWidth("AB", 1, 1));
  EXPECT_FLOAT_EQ(small.TextWidth("A\nB", 1, 1), small.TextWidth("AB", 1, 1))
      << "a line feed starts no new line in a measure";
  EXPECT_FLOAT_EQ(small.TextWidth("\x7F\xC9\xFF", 1, 1), 0.0f) << "127 and above take no room";
  EXPECT_FLOAT_EQ(small.TextWidth("", 1, 1), 0.0f);
  // 1000 is the answer when no character has a glyph to measure, so callers must not take it for a
  // real height.
  EXPECT_FLOAT_EQ(small.MinGlyphHeight("", 1, 1), 1000.0f);
  EXPECT_FLOAT_EQ(small.MinGlyphHeight("\t\r\n\x05", 1, 1), 1000.0f);

  // Two lines: the second starts again at x, one cell lower.
  const float line = small.MinGlyphHeight(" ", 1, 1);
  const float width = small.TextWidth("HH", 1, 1);
  BeginFrame();
  // The tab after the line feed takes no room, so the second line also starts at 40. Without the
  // return to x, the box would reach about 40 + 2 * width; without the step down, it would end
  // within the first line.
  small.DrawScaled(40, 50, 1, 1, WHITE, "HH\n\tHH", 0);
  const Box box = EndFrame();
  EXPECT_TRUE(box.left >= 39 && box.right <= 40 + width && box.top >= 49 &&
              box.bottom <= 50 + 2 * line && box.bottom > 50 + line)
      << "lit " << box.left << ".." << box.right << " x " << box.top << ".." << box.bottom
      << "; see " << Keep("line_feed");
}

TEST_F(TextureFontTest, FiftyOneCharactersDrawInTwoBatches) {
  MakeSmallFont();
  // The 51st character is the one that falls into the second batch. Using one letter throughout
  // makes every character equally wide.
  const std::string text(51, 'l');
  const float width = small.TextWidth(text.c_str(), 1, 1);
  // The target is 320 wide and the text starts at 4, so a wider text could lose its last character
  // at the edge.
  ASSERT_LT(width, 300.0f);
  BeginFrame();
  EXPECT_EQ(small.DrawScaled(4, 20, 1, 1, WHITE, text.c_str(), 0), S_OK);
  const Box box = EndFrame();
  const float last = small.TextWidth("l", 1, 1);
  // The lit pixels must reach into the cell of the last character, which begins at 4 + width -
  // last.
  EXPECT_GE(box.right, 4 + width - last)
      << "the 51st character is missing; see " << Keep("batches");
  EXPECT_LE(box.right, 4 + width);
}

// Text hands GL the vertices of the characters it draws (six of 28 bytes
// each), not the whole buffer it locks for every string or batch.
TEST_F(TextureFontTest, TextSendsGlOnlyTheVerticesOfItsCharacters) {
  MakeSmallFont();
  struct Case {
    const char* what;
    std::string text;
    uint64_t drawn;  // characters with a glyph
  };
  // Spaces count as drawn characters, while line feeds and tabs do not: "Lap 1" has five and "of
  // 3" has four, together 9.
  const Case cases[] = {{"a word", "Zephrin", 7},
                        {"a line feed and a control character", "Lap 1\n\tof 3", 9},
                        {"fifty-one characters, two batches", std::string(51, 'l'), 51}};
  for (const Case& c : cases) {
    BeginFrame();
    // Counting starts after the clear and stops before EndScene, so that it covers the text alone.
    platform::gfx::StartGlCounting();
    EXPECT_EQ(small.DrawScaled(4, 20, 1, 1, WHITE, c.text.c_str(), 0), S_OK);
    const uint64_t sent = platform::gfx::ReadGlCounts().bytesUploaded;
    platform::gfx::StopGlCounting();
    render.device().EndScene();
    // A character takes 168 bytes, so "Zephrin" sends 7 * 168 = 1176 and the 51 letters send 8568.
    EXPECT_EQ(sent, c.drawn * 6 * 28) << c.what;
  }
}

TEST_F(TextureFontTest, DrawingTextGivesTheCallerItsStatesBack) {
  using namespace platform::gfx;
  MakeSmallFont();
  Device& device = render.device();
  // A local of the test, so it is gone before TearDown destroys the device.
  std::unique_ptr<Texture> scene;
  ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &scene), S_OK);
  // The scene's states, each unlike what the text draws with.
  struct RenderCase {
    RenderState state;
    uint32_t value;
  };
  const RenderCase renderStates[] = {{RS_ZENABLE, 1},
                                     {RS_ALPHATESTENABLE, 0},
                                     {RS_ALPHABLENDENABLE, 0},
                                     {RS_SRCBLEND, BLEND_ONE},
                                     {RS_DESTBLEND, BLEND_ZERO},
                                     {RS_ALPHAREF, 200},
                                     {RS_ALPHAFUNC, CMP_LESS},
                                     {RS_CULLMODE, CULL_NONE},
                                     {RS_FOGENABLE, 1},
                                     {RS_FILLMODE, FILL_WIREFRAME},
                                     {RS_STENCILENABLE, 1}};
  struct StageCase {
    uint32_t stage;
    TextureStageState state;
    uint32_t value;
  };
  const StageCase stageStates[] = {
      {0, TSS_COLOROP, TOP_SELECTARG2}, {0, TSS_COLORARG2, TA_TFACTOR},
      {0, TSS_ALPHAOP, TOP_SELECTARG1}, {0, TSS_MINFILTER, TEXF_POINT},
      {0, TSS_MAGFILTER, TEXF_POINT},   {0, TSS_MIPFILTER, TEXF_LINEAR},
      {1, TSS_COLOROP, TOP_MODULATE}};
  for (const RenderCase& c : renderStates) device.SetRenderState(c.state, c.value);
  for (const StageCase& c : stageStates) device.SetTextureStageState(c.stage, c.state, c.value);
  // Text binds its own glyph texture, so the scene's must be seen to return to stage 0.
  device.SetTexture(0, scene.get());

  BeginFrame();
  // Filtered text sets the filters of stage 0 beyond its recorded states.
  ASSERT_EQ(small.DrawScaled(10, 10, 1, 1, WHITE, "Zephrin", TEXT_FILTERED), S_OK);
  render.device().EndScene();
  // Read back from the device after drawing, so a state that the text changes without restoring is
  // reported by its number.
  for (const RenderCase& c : renderStates) {
    uint32_t value = 0;
    device.GetRenderState(c.state, &value);
    EXPECT_EQ(value, c.value) << "render state " << c.state << " leaks from the text";
  }
  for (const StageCase& c : stageStates) {
    uint32_t value = 0;
    device.GetTextureStageState(c.stage, c.state, &value);
    EXPECT_EQ(value, c.value) << "stage " << c.stage << " state " << c.state
                              << " leaks from the text";
  }
  Texture* bound = nullptr;
  device.GetTexture(0, &bound);
  EXPECT_EQ(bound, scene.get()) << "the scene's texture is not bound again";
}

TEST_F(TextureFontTest, DrawsNothingWithoutBuffersOrDevice) {
  // This font was never given a device, unlike the next case, which lacks only the buffers.
  TextureFont unused("Impact", 12, 0);
  EXPECT_EQ(unused.DrawScaled(10, 10, 1, 1, WHITE, "never", 0), E_FAIL) << "no device";

  ASSERT_EQ(small.CreateGlyphs(&render.device()), S_OK);
  BeginFrame();
  EXPECT_EQ(small.DrawScaled(10, 10, 1, 1, WHITE, "before", 0), E_FAIL);
  // DrawAligned answers S_OK where DrawScaled fails in the same state, so the pixel count below
  // has to show that nothing was drawn.
  EXPECT_EQ(small.DrawAligned(10, 10, 1, 1, WHITE, "before", TEXT_ALIGN_LEFT, 0), S_OK);
  EXPECT_EQ(EndFrame().count, 0) << "drew before the buffers existed";

  ASSERT_EQ(small.CreateBuffers(), S_OK);
  EXPECT_EQ(small.ReleaseBuffers(), S_OK);
  EXPECT_EQ(small.ReleaseBuffers(), S_OK) << "a second release";
  BeginFrame();
  EXPECT_EQ(small.DrawScaled(10, 10, 1, 1, WHITE, "after", 0), E_FAIL);
  EXPECT_EQ(EndFrame().count, 0) << "drew after the buffers were released";

  // The hooks' order at the close of the window: lost, destroyed, destroyed again.
  EXPECT_EQ(small.ReleaseGlyphs(), S_OK);
  EXPECT_EQ(small.ReleaseGlyphs(), S_OK);
  EXPECT_EQ(small.ReleaseBuffers(), S_OK);
  // Counts what is still alive on the device; a forgotten texture, buffer or state record would
  // show up here.
  EXPECT_EQ(render.device().LiveResourceCount(), 0u) << "a released font holds resources";

  // And the next device's hooks bring the font back.
  MakeSmallFont();
  BeginFrame();
  small.DrawScaled(10, 10, 1, 1, WHITE, "again", TEXT_FILTERED);
  EXPECT_GT(EndFrame().count, 20) << "the font did not come back; see " << Keep("again");
}

TEST_F(TextureFontTest, TextureSizeFollowsTheHeightAndGlyphsStayInside) {
  struct Case {
    uint32_t height, size;
  };
  // 200 points cannot hold every glyph in 1024 x 1024: the rest stay empty.
  const Case cases[] = {{12, 256}, {40, 512}, {41, 1024}, {71, 1024}, {200, 1024}};
  // The texture is square and grows in steps with the font height; 40 and 41 lie on either side of
  // one step.
  for (const Case& c : cases) {
    TextureFont font("Tallowmereface", c.height, 1);
    ASSERT_EQ(font.CreateGlyphs(&render.device()), S_OK) << "height " << c.height;
    EXPECT_EQ(font.textureWidth, c.size) << "height " << c.height;
    EXPECT_EQ(font.textureHeight, c.size) << "height " << c.height;
    // The scale stays 1 even at height 200: glyphs that do not fit are dropped, not shrunk.
    EXPECT_FLOAT_EQ(font.textScale, 1.0f);
    int empty = 0;
    // Entry i belongs to character i + 32. The last entry, character 127, has no glyph and is
    // checked separately below.
    for (uint32_t i = 0; i + 1 < TextureFont::GLYPH_COUNT; ++i) {
      // Left, top, right and bottom as fractions of the texture, hence the range 0 to 1.
      const float* r = font.glyphCoords[i];
      EXPECT_TRUE(r[0] >= 0 && r[2] <= 1 && r[1] >= 0 && r[3] <= 1 && r[0] <= r[2] && r[1] <= r[3])
          << "height " << c.height << ": glyph " << i + 32 << " lies outside the texture";
      // Zero width marks a glyph that found no room.
      if (r[2] == r[0]) ++empty;
    }
    if (c.height < 200) {
      EXPECT_EQ(empty, 0) << "height " << c.height << " lost glyphs";
    } else {
      EXPECT_GT(empty, 0) << "every glyph of height 200 fitted; the case tests nothing";
      EXPECT_FLOAT_EQ(font.TextWidth("~", 1, 1), 0.0f) << "a glyph that did not fit takes room";
    }
    const float* unused = font.glyphCoords[TextureFont::GLYPH_COUNT - 1];
    EXPECT_TRUE(unused[0] == 0 && unused[1] == 0 && unused[2] == 0 && unused[3] == 0)
        << "character 127 has a rectangle";
    // The next round builds another font on the same device, so this one gives its texture back
    // first.
    font.ReleaseGlyphs();
  }
}

// Construction touches no device, so this test needs no fixture and runs without a display.
TEST(TextureFontNames, ConstructionCopiesTheFaceAndCutsALongOne) {
  TextureFont font("Tallowmereface", 71, 1);
  EXPECT_STREQ(font.faceName, "Tallowmereface");
  EXPECT_EQ(font.height, 71u);
  EXPECT_EQ(font.flags, 1u);
  EXPECT_EQ(font.device, nullptr);
  const std::string longName(120, 'x');
  TextureFont cut(longName.c_str(), 12, 0);
  // One place of the array is left for the terminating zero, so 120 characters are cut to
  // FACE_NAME_SIZE - 1.
  EXPECT_EQ(std::strlen(cut.faceName), TextureFont::FACE_NAME_SIZE - 1);
}

}  // namespace
