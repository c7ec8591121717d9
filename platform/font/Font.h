#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::font {

// Outline fonts rasterised into grey coverage bitmaps, with the extent rules the
// game's glyph layout was built on: the cell of a character is the font's ascent
// plus descent, its width the sum of the characters' whole-pixel advances.

// The logical resolution of every drawing surface, as a desktop display reports it.
constexpr int32_t PIXELS_PER_INCH = 96;

// One byte of coverage per pixel (0 background, 255 full ink), rows top-down.
struct CoverageBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height bytes

  CoverageBitmap() = default;
  CoverageBitmap(int32_t w, int32_t h);
  uint8_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Extent {
  int32_t cx = 0;
  int32_t cy = 0;
};

class Font {
 public:
  // Opens the installed face that best matches the name and style. `height` is
  // a logical font height: negative asks for that many pixels per em (the
  // character height without internal leading), positive for that cell height
  // (ascent + descent), zero for a default of 12 points. A missing face gets
  // the first installed face of about its width where the game's faces are
  // asked for ("Impact" and its decorative face), else fontconfig's nearest
  // substitute, either holding every printable ASCII character; when none
  // does, the upright DejaVu Sans faces (an italic request slanted by a
  // shear). Null only when no usable face exists at all.
  static std::unique_ptr<Font> Open(const std::string& faceName, int32_t height, bool bold,
                                    bool italic);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The size of the text's box: the summed advances of its characters (no
  // kerning) by the cell height. Bytes are Latin-1 characters.
  Extent TextExtent(std::string_view text) const;

  // Draws white text on black with the box's top-left at (x, y): the box is
  // cleared first, then the glyphs are laid over it. Ink that falls outside the
  // bitmap is dropped.
  void DrawText(CoverageBitmap& target, int32_t x, int32_t y, std::string_view text) const;

  bool HasGlyph(char32_t character) const;
  int32_t CellHeight() const { return ascent_ + descent_; }
  int32_t Ascent() const { return ascent_; }
  int32_t Descent() const { return descent_; }
  const std::string& FamilyName() const { return familyName_; }
  const std::string& FilePath() const { return filePath_; }

  struct Impl;

 private:
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  int32_t ascent_ = 0;
  int32_t descent_ = 0;
  std::string familyName_;
  std::string filePath_;
};

// Makes the face choice see only the fonts in `folder` (an empty folder: no
// font at all), so that the fallbacks can be exercised; an empty argument
// returns to the system's fonts.
void UseFontFolderForTesting(const std::string& folder);

}  // namespace platform::font
