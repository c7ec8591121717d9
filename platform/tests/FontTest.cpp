#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/font/Font.h"
#include "platform/testing/ImpactWidths.h"
#include "platform/testing/TestFolder.h"

namespace fs = std::filesystem;
using namespace platform::font;

namespace {

// Fonts from an empty font folder: the choice can only end at the DejaVu files.
class NoInstalledFonts : public testing::Test {
 protected:
  void SetUp() override {
    folder = platform::testing::FreshTestFolder("no_fonts_");
    UseFontFolderForTesting(folder.string());
  }
  void TearDown() override { UseFontFolderForTesting(""); }
  fs::path folder;
};

void ExpectEveryPrintableCharacter(const Font& font, const std::string& what) {
  for (char32_t c = 32; c <= 126; ++c) {
    EXPECT_TRUE(font.HasGlyph(c)) << what << " (" << font.FamilyName() << ") lacks character "
                                  << static_cast<int>(c);
  }
}

TEST(FontTest, MissingFaceGetsASubstituteWithEveryPrintableCharacter) {
  struct Case {
    const char* face;
    int32_t height;
    bool bold;
  };
  // The game's two faces; the first exists nowhere, the second is often absent
  // and fontconfig may offer a symbol face in its place.
  const Case cases[] = {{"Tallowmereface", -95, true}, {"Impact", -16, false}};
  for (const Case& c : cases) {
    auto font = Font::Open(c.face, c.height, c.bold, false);
    ASSERT_NE(font, nullptr) << "no font at all for " << c.face;
    ExpectEveryPrintableCharacter(*font, c.face);
    CoverageBitmap bitmap(200, 200);
    font->DrawText(bitmap, 0, 0, "A");
    EXPECT_GT(*std::max_element(bitmap.pixels.begin(), bitmap.pixels.end()), 200)
        << c.face << " drew no ink for A";
  }
  EXPECT_NE(Font::Open("Tallowmereface", -95, true, false)->FamilyName(), "Tallowmereface");
}

TEST(FontTest, AMissingImpactIsReplacedByAFaceOfAboutItsWidth) {
  // Texts of the small face at its 16 pixels per em: a caption that stands 80
  // units before its colon, a time line inside its panel and a letter-spaced
  // hint, mostly blanks, which a wide space stretches most.
  const char* const texts[] = {
      "school", "lap time           : 00:00:00 ",
      "Y o u   m a y   p r e s s   S p a c e   b a r   o r   ' S '   k e y   t o   f i r e"};
  auto font = Font::Open("Impact", -16, false, false);
  ASSERT_NE(font, nullptr);
  for (const char* text : texts) {
    const int32_t impact = platform::testing::ImpactWidth(text, 16.0);
    EXPECT_NEAR(font->TextExtent(text).cx, impact, impact / 5)
        << font->FamilyName() << " stands in for Impact with \"" << text << "\"";
  }
}

TEST(FontTest, NeverChoosesASymbolFaceForText) {
  // Symbol faces map A to a dingbat or to alpha; fontconfig offers the first as
  // its "fantasy" substitute for Impact where the URW fonts are installed.
  for (const char* face : {"Impact", "D050000L", "Standard Symbols PS"}) {
    auto font = Font::Open(face, -16, false, false);
    ASSERT_NE(font, nullptr) << face;
    EXPECT_NE(font->FamilyName(), "D050000L") << "chosen for " << face;
    EXPECT_NE(font->FamilyName(), "Standard Symbols PS") << "chosen for " << face;
  }
}

// How far right the ink of the top rows of an "l" lies of that of its bottom
// rows, in pixels: zero upright, about 2.4 at 32 pixels with the 0.2 shear.
double Lean(const Font& font) {
  CoverageBitmap bitmap(64, 64);
  font.DrawText(bitmap, 16, 8, "l");
  double sum[2] = {0, 0}, weight[2] = {0, 0};
  const int32_t top = 8, bottom = 8 + font.Ascent();
  for (int32_t y = top; y < bottom; ++y) {
    const int half = y < (top + bottom) / 2 ? 0 : 1;
    for (int32_t x = 0; x < bitmap.width; ++x) {
      sum[half] += x * bitmap.At(x, y);
      weight[half] += bitmap.At(x, y);
    }
  }
  if (weight[0] == 0 || weight[1] == 0) return 0;
  return sum[0] / weight[0] - sum[1] / weight[1];
}

TEST_F(NoInstalledFonts, FallsBackToTheUprightDejaVuFacesAndSlantsForItalic) {
  // Only what fonts-dejavu-core holds: a minimal machine has no oblique face.
  struct Case {
    bool bold, italic;
    const char* file;
  };
  const Case cases[] = {{false, false, "DejaVuSans.ttf"},
                        {true, false, "DejaVuSans-Bold.ttf"},
                        {false, true, "DejaVuSans.ttf"},
                        {true, true, "DejaVuSans-Bold.ttf"}};
  for (const Case& c : cases) {
    auto font = Font::Open("Impact", -32, c.bold, c.italic);
    ASSERT_NE(font, nullptr) << "the DejaVu fallback did not open";
    EXPECT_EQ(fs::path(font->FilePath()).filename(), c.file);
    ExpectEveryPrintableCharacter(*font, c.file);
    const double lean = Lean(*font);
    if (c.italic)
      EXPECT_GT(lean, 1.5) << c.file << " asked for italic stands upright";
    else
      EXPECT_LT(std::abs(lean), 0.5) << c.file << " leans without an italic request";
  }
}

TEST_F(NoInstalledFonts, CellHeightFollowsTheSignOfTheLogicalHeight) {
  // DejaVu Sans: 2048 units per em, Windows ascent 1901 and descent 483.
  struct Case {
    int32_t height;
    int32_t ascent, descent;
  };
  const Case cases[] = {
      {-16, 15, 4},   // 16 pixels per em: the cell is taller than the em
      {-95, 88, 22},  // the large title font's request
      {19, 15, 4},    // a cell height is the cell height
      {110, 88, 22},
  };
  for (const Case& c : cases) {
    auto font = Font::Open("DejaVu Sans", c.height, false, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Ascent(), c.ascent) << "height " << c.height;
    EXPECT_EQ(font->Descent(), c.descent) << "height " << c.height;
    EXPECT_EQ(font->TextExtent("x").cy, c.ascent + c.descent) << "height " << c.height;
  }
}

TEST(FontTest, TextExtentIsTheSumOfWholePixelAdvances) {
  auto font = Font::Open("DejaVu Sans", -16, false, false);
  ASSERT_NE(font, nullptr);
  const int32_t i = font->TextExtent("i").cx;
  const int32_t w = font->TextExtent("W").cx;
  EXPECT_GT(i, 0);
  EXPECT_GT(w, i) << "a proportional face gives W more room than i";
  EXPECT_EQ(font->TextExtent("iWi").cx, 2 * i + w);
  EXPECT_EQ(font->TextExtent("").cx, 0);
}

TEST(FontTest, DrawTextClearsItsBoxAndInksOnlyInsideIt) {
  auto font = Font::Open("DejaVu Sans", -16, false, false);
  ASSERT_NE(font, nullptr);
  CoverageBitmap bitmap(64, 64);
  std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), uint8_t{0x80});
  const int32_t x = 10, y = 5;
  const Extent box = font->TextExtent("H");
  font->DrawText(bitmap, x, y, "H");
  int ink = 0, cleared = 0;
  for (int32_t py = 0; py < bitmap.height; ++py) {
    for (int32_t px = 0; px < bitmap.width; ++px) {
      const bool inside = px >= x && px < x + box.cx && py >= y && py < y + box.cy;
      const uint8_t v = bitmap.At(px, py);
      if (!inside) {
        ASSERT_EQ(v, 0x80) << "touched outside the box at " << px << "," << py;
      } else if (v == 0) {
        ++cleared;
      } else if (v > 0xF0) {
        ++ink;
      }
    }
  }
  EXPECT_GT(ink, 10) << "H left almost no ink";
  EXPECT_GT(cleared, 10) << "the box background was not cleared";

  // Text hanging over any edge is cut, never written past the bitmap.
  font->DrawText(bitmap, -5, -7, "Wide text");
  font->DrawText(bitmap, 60, 58, "Wide text");
}

}  // namespace
