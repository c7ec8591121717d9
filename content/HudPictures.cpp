/*
 * Draws the heads-up pictures pixel by pixel from formulas and writes them out as TGA files. Each
 * picture function hands Draw a small shader that works out a colour and alpha for one point and
 * packs them into a pixel. The place dots take their numerals from a bit table, and both panels
 * share one rim and fill formula. WriteHudPictures encodes and stores the pictures one after
 * another and stops at the first failure.
 */
#include "content/HudPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/WorldFile.h"
#include "platform/image/Codecs.h"

namespace content {

namespace {

using platform::image::Image;

// Components run 0 to 255, not 0 to 1; Pack clamps whatever falls outside.
struct Colour {
  float r, g, b;
};

// Alpha lands in the top byte, then red, green and blue. Clamping before adding the half keeps 255
// from rounding up to 256 and spilling into the next channel.
uint32_t Pack(Colour c, float alpha) {
  auto q = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  return q(alpha) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

// A picture whose pixel is shade(x, y), x and y in pixels from the top left.
template <typename Shade>
Image Draw(uint32_t width, uint32_t height, Shade shade) {
  Image img;
  img.width = width;
  img.height = height;
  img.hasAlpha = true;
  img.pixels.reserve(size_t(width) * height);
  // The half offset samples pixel centres, so a 32-pixel picture is symmetric about 16.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) img.pixels.push_back(shade(x + 0.5f, y + 0.5f));
  return img;
}

// The digits in 3 x 5 cells, a row of three bits each, top row first.
constexpr uint16_t DIGITS[10] = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111,
    0b101'101'111'001'001, 0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'010'010'010,
    0b111'101'111'101'111, 0b111'101'111'001'111};

bool DigitCell(int digit, int column, int row) {
  // The top left cell is bit 14 and the bottom right bit 0: row 0, column 1 gives 4 * 3 + 1 = bit
  // 13, which is set for the digit 1.
  return (DIGITS[digit] >> ((4 - row) * 3 + (2 - column))) & 1;
}

// True where the number's digits, in cells of `cell` pixels centred on
// (cx, cy), cover the point.
bool NumberCovers(int number, float x, float y, float cx, float cy, float cell) {
  // The number must not be negative: a minus sign would index outside DIGITS.
  const std::string text = std::to_string(number);
  // A digit takes three cells and a gap, less the gap after the last: "17" is 7 cells, or 21
  // pixels at 3 a cell.
  const float width = float(text.size()) * 4.0f - 1.0f;
  const float left = cx - width * cell / 2.0f, top = cy - 2.5f * cell;
  const int column = int(std::floor((x - left) / cell)), row = int(std::floor((y - top) / cell));
  // These bounds must come before the text is indexed below. The gap after the last digit still
  // passes here and is turned down by the cellInDigit test.
  if (x < left || y < top || row > 4 || column >= int(text.size()) * 4) return false;
  const int cellInDigit = column % 4;
  return cellInDigit < 3 && DigitCell(text[size_t(column / 4)] - '0', cellInDigit, row);
}

// A rounded panel's rim and dim inside: 0 outside, the rim bright.
Colour PanelColour(float x, float y, float w, float h, float& alpha) {
  const float r = 12.0f;
  // Distance to a box shrunk by the corner radius and one more pixel; taking the radius off again
  // rounds the corners.
  const float qx = std::max(std::abs(x - w / 2) - (w / 2 - r - 1), 0.0f);
  const float qy = std::max(std::abs(y - h / 2) - (h / 2 - r - 1), 0.0f);
  const float edge = std::hypot(qx, qy) - r;  // below 0 inside
  // Full strength for edge between -3 and -1, fading to nothing at -4 and 0. Deep inside, edge is
  // -12, so the rim is 0 and alpha falls to the fill's 110.
  const float rim = std::clamp(2.0f - std::abs(edge + 2.0f), 0.0f, 1.0f);
  const float inside = edge < -2.0f ? 1.0f : 0.0f;
  alpha = std::max(rim * 255.0f, inside * 110.0f);
  return rim > 0.0f ? Colour{214, 174, 84} : Colour{20, 24, 48};
}

}  // namespace

Image PlayerDotPicture() {
  return Draw(32, 32, [](float x, float y) {
    // A diamond, lit from the top left.
    const float d = std::abs(x - 16) + std::abs(y - 16);
    // Brightness falls along the diagonal: 0.4 at the centre, held at 0.3 towards the bottom
    // right.
    const float light = std::clamp(1.2f - (x + y) / 40.0f, 0.3f, 1.0f);
    return Pack({255 * light, 40 * light, 30 * light}, d < 14 ? 255.0f : 0.0f);
  });
}

Image PlaceDotPicture(int place) {
  return Draw(32, 32, [place](float x, float y) {
    const float d = std::hypot(x - 16, y - 16);
    // Tested before the disc so the numeral lies on top. Two digits span 21 by 15 pixels, whose
    // corners are about 12.9 from the centre, within the disc's 15.
    if (NumberCovers(place, x, y, 16, 16, 3.0f)) return Pack({255, 255, 255}, 255);
    if (d < 15) return Pack({30, 60, 200}, 230);
    return Pack({0, 0, 0}, 0);
  });
}

Image LeftPanelPicture() {
  return Draw(256, 128, [](float x, float y) {
    float alpha = 0;
    const Colour c = PanelColour(x, y, 256, 128, alpha);
    return Pack(c, alpha);
  });
}

Image CentrePanelPicture() {
  return Draw(256, 64, [](float x, float y) {
    float alpha = 0;
    const Colour c = PanelColour(x, y, 256, 64, alpha);
    return Pack(c, alpha);
  });
}

int WriteHudPictures(const std::string& folder) {
  std::vector<uint8_t> bytes;
  std::string error;
  auto write = [&](const Image& img, const std::string& name) {
    return platform::image::EncodeTga(img, true, bytes, error) &&
           WriteWorldFile(folder, "textures/" + name, bytes);
  };
  bool ok = write(PlayerDotPicture(), "crist_red.tga") &&
            write(LeftPanelPicture(), "gi_left_down.tga") &&
            write(CentrePanelPicture(), "gi_center_down.tga");
  for (int place = 1; ok && place <= 17; ++place)
    ok = write(PlaceDotPicture(place), std::to_string(place) + ".tga");
  if (!ok) {
    // Only the encoder is handed this string, so it is still empty when storing the file was what
    // failed.
    if (!error.empty()) std::fprintf(stderr, "zephrin-content: %s\n", error.c_str());
    return -1;
  }
  return 0;
}

}  // namespace content
