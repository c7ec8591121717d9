/*
 * Draws the loading screen's backdrop, progress bar and bar frame pixel by pixel, then encodes
 * them as JPEG, BMP and TGA and writes them into the world folder. The backdrop is layered: for
 * each sample point a sky colour is overpainted by sun, rider and hills, the samples are averaged
 * into a pixel, and stars are blended into the finished result. The shape tests work in the
 * backdrop's own pixel coordinates, with y growing downwards, so its size and the shapes' numbers
 * belong together.
 */
#include "content/PictureContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/WorldFile.h"
#include "platform/image/Codecs.h"

namespace content {

namespace {

using platform::image::Image;

struct Colour {
  float r, g, b;
};

Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint32_t Pack(Colour c, float alpha = 255.0f) {
  // The upper clamp leaves 255.5 at most, which truncates to 255, so a channel stays within its
  // own byte.
  auto q = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  return q(alpha) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

float Smooth(float edge0, float edge1, float v) {
  const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  // t is where p projects onto the line, as a share of a-b; clamping it makes points beyond an end
  // measure to that end, which gives thick strokes round caps. The two ends must differ, since the
  // squared length is the divisor.
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// True when p lies inside the triangle a, b, c (either winding).
bool InTriangle(float px, float py, const float (&t)[6]) {
  auto side = [&](int i, int j) {
    return (t[2 * j] - t[2 * i]) * (py - t[2 * i + 1]) -
           (t[2 * j + 1] - t[2 * i + 1]) * (px - t[2 * i]);
  };
  const float a = side(0, 1), b = side(1, 2), c = side(2, 0);
  // Each value's sign tells on which side of an edge p lies. Inside, all three agree, and a zero
  // counts for both signs, so points on an edge are inside.
  return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// A small hash for the star field, so the picture is the same on every build.
uint32_t Hash(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  return v ^ (v >> 16);
}

// The rider on the broom, in picture coordinates: true where the silhouette is.
bool InRider(float x, float y) {
  // The limit is half the stroke's thickness, so 3.5 draws a shaft 7 pixels wide.
  if (SegmentDistance(x, y, 250, 262, 500, 212) < 3.5f) return true;  // shaft
  const float bristles1[6] = {262, 256, 170, 236, 176, 292};
  const float bristles2[6] = {262, 256, 176, 292, 264, 266};
  if (InTriangle(x, y, bristles1) || InTriangle(x, y, bristles2)) return true;
  if (SegmentDistance(x, y, 352, 236, 368, 186) < 11.0f) return true;  // body
  if (SegmentDistance(x, y, 360, 238, 392, 262) < 5.0f) return true;   // leg
  if (SegmentDistance(x, y, 366, 196, 404, 224) < 4.0f) return true;   // arm to the shaft
  if (std::hypot(x - 374, y - 170) < 11.0f) return true;               // head
  const float hat[6] = {358, 166, 392, 160, 382, 118};
  const float cape[6] = {362, 186, 358, 206, 300, 214};
  return InTriangle(x, y, hat) || InTriangle(x, y, cape);
}

}  // namespace

Image IntroPicture() {
  constexpr uint32_t W = 800, H = 600;
  constexpr int SAMPLES = 3;  // per side, for smooth edges
  const Colour skyTop{18, 24, 70}, skyLow{236, 140, 70}, sun{255, 226, 150};
  const Colour farHill{86, 62, 112}, nearHill{34, 66, 52}, ground{14, 32, 24};
  const Colour silhouette{16, 12, 28};
  Image img;
  img.width = W;
  img.height = H;
  img.pixels.resize(W * H);
  for (uint32_t py = 0; py < H; ++py)
    for (uint32_t px = 0; px < W; ++px) {
      Colour sum{0, 0, 0};
      for (int sy = 0; sy < SAMPLES; ++sy)
        for (int sx = 0; sx < SAMPLES; ++sx) {
          const float x = px + (sx + 0.5f) / SAMPLES, y = py + (sy + 0.5f) / SAMPLES;
          // The layers go from back to front and each overwrites what is behind it, so their order
          // decides what hides what.
          Colour c = Mix(skyTop, skyLow, Smooth(0, 400, y));
          const float sunDistance = std::hypot(x - 590, y - 330);
          c = Mix(c, sun, std::exp(-sunDistance / 90.0f) * 0.6f);
          if (sunDistance < 52) c = sun;
          if (InRider(x, y)) c = silhouette;
          const float far = 372 + 26 * std::sin(x * 0.011f + 1) + 14 * std::sin(x * 0.029f);
          // The haze is strongest at the crest, where a quarter of the low sky's colour is mixed
          // in, and is gone 40 pixels below it.
          if (y > far) c = Mix(farHill, skyLow, 0.25f * Smooth(far + 40, far, y));
          const float near = 430 + 34 * std::sin(x * 0.0062f + 2) + 11 * std::sin(x * 0.023f);
          if (y > near) c = Mix(nearHill, ground, Smooth(near, 600, y));
          const float front = 520 + 18 * std::sin(x * 0.004f + 0.7f);
          if (y > front) c = ground;
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      constexpr float n = SAMPLES * SAMPLES;
      // Averaging the nine samples softens the outlines: a pixel with three samples in the rider
      // takes a third of its colour from the silhouette.
      img.pixels[py * W + px] = Pack({sum.r / n, sum.g / n, sum.b / n});
    }
  // Stars in the upper sky, fading towards the horizon.
  for (uint32_t i = 0; i < 160; ++i) {
    // Star i hashes 2i and 2i + 1, so no two stars share an input. Rows stay below 260, above the
    // far hills, whose crest is never higher than row 332.
    const uint32_t x = Hash(2 * i) % W, y = Hash(2 * i + 1) % 260;
    const float bright = 1.0f - y / 260.0f;
    if (InRider(float(x), float(y)) || std::hypot(float(x) - 590, float(y) - 330) < 120) continue;
    const uint32_t p = img.pixels[y * W + x];
    const Colour old{float(p >> 16 & 0xFF), float(p >> 8 & 0xFF), float(p & 0xFF)};
    img.pixels[y * W + x] = Pack(Mix(old, {255, 255, 240}, bright));
  }
  return img;
}

Image ProgressPicture() {
  constexpr uint32_t W = 128, H = 16;
  Image img;
  img.width = W;
  img.height = H;
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x) {
      // Bright along the middle, with soft diagonal bands of magic.
      const float across = 1.0f - std::abs((y + 0.5f) / H * 2 - 1);
      // x + y is constant along a diagonal, which slants the bands; they repeat about every 14
      // pixels.
      const float band = 0.5f + 0.5f * std::sin((x + y) * 0.45f);
      const float v = 120 + 110 * across + 25 * band * across;
      img.pixels.push_back(Pack({v, v, std::min(255.0f, v + 20)}));
    }
  return img;
}

Image FramePicture() {
  constexpr uint32_t W = 256, H = 32;
  Image img;
  img.width = W;
  img.height = H;
  img.hasAlpha = true;
  const Colour gold{214, 174, 84}, dark{96, 70, 30};
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x) {
      // A rounded rectangle's rim, three pixels wide; inside and outside are clear.
      const float cx = std::abs(x + 0.5f - W / 2.0f), cy = std::abs(y + 0.5f - H / 2.0f);
      const float r = 10, qx = std::max(cx - (W / 2.0f - r - 1), 0.0f);
      const float qy = std::max(cy - (H / 2.0f - r - 1), 0.0f);
      const float outer = std::hypot(qx, qy) - r;  // < 0 inside the outer edge
      // outer + 1.5 is the distance from the middle of the rim. On a straight side, pixel centres
      // at outer = -0.5, -1.5 and -2.5 get full cover, while 0.5 and -3.5 get none; on the rounded
      // corners values between give partial alpha.
      const float rim = std::clamp(0.5f - std::abs(outer + 1.5f) + 1.5f, 0.0f, 1.0f);
      const Colour c = Mix(gold, dark, (y + 0.5f) / H);
      img.pixels.push_back(Pack(c, 255 * rim));
    }
  return img;
}

int WritePictures(const std::string& folder) {
  std::vector<uint8_t> bytes;
  std::string error;
  // Each step runs only if those before it succeeded, so the shared buffer is written out before
  // the next encoder gets it.
  bool ok = platform::image::EncodeJpeg(IntroPicture(), 90, bytes, error) &&
            WriteWorldFile(folder, "textures/intro.jpg", bytes);
  ok = ok && platform::image::EncodeBmp(ProgressPicture(), bytes, error) &&
       WriteWorldFile(folder, "textures/gun_magic.bmp", bytes);
  ok = ok && platform::image::EncodeTga(FramePicture(), true, bytes, error) &&
       WriteWorldFile(folder, "textures/frame2.tga", bytes);
  if (!ok) {
    // Only the encoders are handed error, so it can be empty when a file write was what failed.
    if (!error.empty()) std::fprintf(stderr, "zephrin-content: %s\n", error.c_str());
    return -1;
  }
  return 0;
}

}  // namespace content
