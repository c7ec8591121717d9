#pragma once

// Test support: the advance widths of Microsoft's Impact, as its published
// metrics give them, for measuring how near a substitute comes to its width.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace platform::testing {

// Hundredths of an em, characters 32 (space) to 126.
constexpr int16_t IMPACT_ADVANCES[95] = {
    18, 27, 37, 63, 55, 69, 58, 19, 31, 31, 28, 53, 17, 29, 18, 40,  // space to /
    54, 38, 50, 53, 50, 54, 54, 39, 53, 54, 20, 20, 53, 53, 53, 52,  // 0 to ?
    77, 51, 55, 55, 55, 42, 40, 55, 56, 29, 33, 54, 38, 72, 54, 55,  // @ to O
    50, 55, 54, 52, 46, 55, 52, 81, 48, 47, 40, 28, 40, 28, 48, 55,  // P to _
    33, 50, 52, 49, 52, 51, 29, 52, 52, 27, 28, 48, 27, 77, 52, 51,  // ` to o
    52, 52, 36, 47, 30, 52, 44, 67, 43, 45, 35, 37, 27, 37, 52,      // p to ~
};

// The width in pixels that Impact gives the text at `pixelsPerEm`, each
// advance rounded to whole pixels as the glyph layout rounds it.
inline int32_t ImpactWidth(std::string_view text, double pixelsPerEm) {
  int32_t width = 0;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code <= 126)
      width += static_cast<int32_t>(std::lround(IMPACT_ADVANCES[code - 32] * pixelsPerEm / 100.0));
  }
  return width;
}

}  // namespace platform::testing
