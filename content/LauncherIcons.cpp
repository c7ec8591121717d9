#include "content/LauncherIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "content/WorldFile.h"
#include "platform/image/Codecs.h"

namespace content {

namespace {

struct Rgb {
  float r, g, b;
};

// The sixteen colours of the classic display palette.
std::vector<Rgb> SixteenColours() {
  static const uint32_t values[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  std::vector<Rgb> palette;
  for (uint32_t v : values)
    palette.push_back(
        {float(v >> 16) / 255.0f, float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f});
  return palette;
}

// Six levels of each primary (216 colours) and 40 greys between them.
std::vector<Rgb> TwoHundredFiftySixColours() {
  std::vector<Rgb> palette;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) palette.push_back({r / 5.0f, g / 5.0f, b / 5.0f});
  for (int i = 1; i <= 40; ++i) {
    const float grey = float(i) / 41.0f;
    palette.push_back({grey, grey, grey});
  }
  return palette;
}

uint32_t Nearest(const std::vector<Rgb>& palette, Rgb c) {
  const auto distance = [&](const Rgb& p) {
    return (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
  };
  const Rgb& p = *std::min_element(palette.begin(), palette.end(), [&](const Rgb& a, const Rgb& b) {
    return distance(a) < distance(b);
  });
  const auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return 0xFF000000u | byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b);
}

// Distance from (x, y) to the segment a-b, and where along it (0..1).
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by, float* along) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  *along = t;
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// The picture at a point of the unit square (y down); false outside the disc.
bool Shade(float x, float y, Rgb* colour) {
  const float cx = x - 0.5f, cy = y - 0.5f;
  const float radius = std::hypot(cx, cy);
  if (radius > 0.48f) return false;
  // The sky: deep blue, lighter towards the rim, edged in a thin ring.
  const float depth = radius / 0.48f;
  *colour = radius > 0.43f ? Rgb{0.55f, 0.55f, 0.75f}
                           : Rgb{0.05f + 0.1f * depth, 0.05f + 0.1f * depth, 0.3f + 0.3f * depth};
  // The crescent: a bright disc with a sky-coloured one cut out of it.
  if (std::hypot(x - 0.62f, y - 0.34f) < 0.2f && std::hypot(x - 0.7f, y - 0.27f) > 0.16f)
    *colour = {1.0f, 0.9f, 0.35f};
  // The broom: a brown handle from top left, bristles fanning at its foot.
  float along = 0;
  if (SegmentDistance(x, y, 0.2f, 0.22f, 0.62f, 0.7f, &along) < 0.045f)
    *colour = {0.55f, 0.3f, 0.1f};
  const float bristle = SegmentDistance(x, y, 0.6f, 0.68f, 0.82f, 0.9f, &along);
  if (bristle < 0.04f + 0.09f * along) *colour = {0.9f, 0.7f, 0.2f};
  return true;
}

platform::image::Image Draw(uint32_t size, const std::vector<Rgb>& palette) {
  platform::image::Image image;
  image.width = image.height = size;
  image.hasAlpha = true;
  image.pixels.assign(size_t(size) * size, 0);
  // Four samples a side: a pixel is opaque when most of it is in the disc,
  // its colour the palette's nearest to the average of the covered samples.
  constexpr int SAMPLES = 4;
  for (uint32_t py = 0; py < size; ++py)
    for (uint32_t px = 0; px < size; ++px) {
      Rgb sum{0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < SAMPLES; ++sy)
        for (int sx = 0; sx < SAMPLES; ++sx) {
          Rgb c;
          if (!Shade((px + (sx + 0.5f) / SAMPLES) / size, (py + (sy + 0.5f) / SAMPLES) / size, &c))
            continue;
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          ++covered;
        }
      if (covered * 2 < SAMPLES * SAMPLES) continue;
      image.pixels[size_t(py) * size + px] =
          Nearest(palette, {sum.r / covered, sum.g / covered, sum.b / covered});
    }
  return image;
}

}  // namespace

std::vector<LauncherIcon> LauncherIcons() {
  std::vector<LauncherIcon> icons;
  for (uint32_t size : {16u, 32u})
    for (uint32_t colours : {16u, 256u}) {
      const auto palette = colours == 16 ? SixteenColours() : TwoHundredFiftySixColours();
      icons.push_back({"launcher-" + std::to_string(size) + "x" + std::to_string(size) + "-" +
                           std::to_string(colours) + ".png",
                       size, colours, Draw(size, palette)});
    }
  return icons;
}

int WriteLauncherIcons(const std::string& folder) {
  for (const LauncherIcon& icon : LauncherIcons()) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!platform::image::EncodePng(icon.image, bytes, error)) {
      std::fprintf(stderr, "zephrin-content: %s: %s\n", icon.name.c_str(), error.c_str());
      return -1;
    }
    if (!WriteWorldFile(folder, icon.name, bytes)) return -1;
  }
  return 0;
}

}  // namespace content
