/*
 * Computes the sprite particles' pictures from formulas and writes them out as texture files.
 * WriteParticlePictures asks for the pictures one after another; each picture function hands Draw
 * a shading function, which turns a pixel's place into distance from the centre, soft steps, noise
 * or rays and ends in Pack. No state is kept between calls, and the noise seeds are constants or
 * come from the frame number, so a frame looks the same each time.
 */
#include "content/ParticlePictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/TrackContent.h"
#include "content/WorldFile.h"

namespace content {

namespace {

using platform::image::Image;

constexpr float PI = std::numbers::pi_v<float>;

struct Colour {
  float r, g, b;
};

uint32_t Pack(Colour c, float alpha) {
  // Clamping comes before the rounding half, so 255 becomes 255.5 and truncates to 255; no channel
  // can spill into its neighbour's eight bits.
  auto q = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  return q(alpha) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

// The edges may come in falling order, which reverses the step: Smooth(1.0, 0.85, d) is 1 up to d
// = 0.85 and 0 from d = 1. They must differ, because their difference is the divisor.
float Smooth(float edge0, float edge1, float v) {
  const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A picture of `size` x `size` whose pixel is shade(x, y), with x and y
// running -1 .. 1 across it from the top left.
template <typename Shade>
Image Draw(uint32_t size, bool alpha, Shade shade) {
  Image img;
  img.width = img.height = size;
  img.hasAlpha = alpha;
  img.pixels.reserve(size_t(size) * size);
  for (uint32_t row = 0; row < size; ++row)
    for (uint32_t column = 0; column < size; ++column)
      img.pixels.push_back(shade((float(column) + 0.5f) / float(size) * 2.0f - 1.0f,
                                 (float(row) + 0.5f) / float(size) * 2.0f - 1.0f));
  return img;
}

// Smooth noise of the plane in 0 .. 1, the same on every build.
float Noise(float x, float y, uint32_t seed) {
  auto lattice = [seed](int ix, int iy) {
    uint32_t v = uint32_t(ix) * 0x9E3779B1u ^ uint32_t(iy) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    return float(v & 0xFFFF) / 65535.0f;
  };
  // floor, unlike a plain cast, keeps the fractions in 0 .. 1 for negative coordinates too: -0.25
  // lies in cell -1 at 0.75.
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const float fx = Smooth(0, 1, x - float(ix)), fy = Smooth(0, 1, y - float(iy));
  const float top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * fx;
  const float bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Fire from cold to hot: black, dark red, red, orange, yellow, white.
Colour Heat(float h) {
  h = std::clamp(h, 0.0f, 1.0f);
  const Colour stops[] = {{0, 0, 0},      {110, 12, 0},   {210, 40, 0},
                          {255, 130, 10}, {255, 215, 70}, {255, 255, 230}};
  const float at = h * 5.0f;
  // The cap lets h = 1 use the last pair of stops with t = 1 instead of reading past the array.
  // For h = 0.5, at is 2.5, halfway from red to orange.
  const int i = std::min(int(at), 4);
  const float t = at - float(i);
  const Colour& a = stops[i];
  const Colour& b = stops[i + 1];
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Four rays along the axes, turned by `angle`, fading along their length.
float Rays(float x, float y, float angle, float sharpness) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float u = x * c - y * s, v = x * s + y * c;
  const float d = std::hypot(u, v);
  const float along = std::max(0.0f, 1.0f - d);
  // Each term peaks where one turned coordinate is zero, which gives a line through the centre, or
  // two opposite rays.
  return along * (std::exp(-std::fabs(u) * sharpness) + std::exp(-std::fabs(v) * sharpness));
}

}  // namespace

Image SparkPicture() {
  return Draw(64, true, [](float x, float y) {
    const float d = std::hypot(x, y);
    const float glow = std::exp(-d * d * 9.0f) + 0.35f * std::exp(-d * 3.5f);
    const float a = std::clamp(glow + 0.6f * Rays(x, y, 0.0f, 14.0f), 0.0f, 1.0f);
    // The exponentials do not reach zero by themselves; this step takes alpha to 0 at d = 1, so
    // the square's border stays hidden.
    return Pack({255, 255, 255}, a * Smooth(1.0f, 0.85f, d) * 255.0f);
  });
}

Image TrailPicture() {
  return Draw(32, true, [](float x, float y) {
    const float d = std::hypot(x, y);
    return Pack({255, 255, 255}, Smooth(1.0f, 0.2f, d) * 230.0f);
  });
}

Image FireballPicture() {
  return Draw(64, true, [](float x, float y) {
    const float d = std::hypot(x, y);
    const float flicker = Noise(x * 4.0f + 7.0f, y * 4.0f + 3.0f, 11) - 0.5f;
    const float edge = 0.78f + 0.18f * flicker;
    const float heat = 1.0f - 0.75f * d / edge + 0.2f * flicker;
    return Pack(Heat(heat), Smooth(edge, edge - 0.25f, d) * 255.0f);
  });
}

Image ExplosionFrame(int frame) {
  const float t = float(std::clamp(frame, 0, EXPLOSION_FRAMES - 1)) / float(EXPLOSION_FRAMES - 1);
  // The square root makes the burst swell fastest at first: frame 4 has t = 0.25 and radius 0.58,
  // already half of the growth from 0.18 to 0.98.
  const float radius = 0.18f + 0.8f * std::sqrt(t);
  return Draw(128, false, [=](float x, float y) {
    const float d = std::hypot(x, y) / radius;
    // The rim noise takes this angle's cosine and sine, not the angle itself, so there is no seam
    // where atan2 jumps between pi and -pi.
    const float angle = std::atan2(y, x);
    // Tongues of fire along the rim, and a core that burns out first.
    const float rim = 1.0f + 0.22f * (Noise(std::cos(angle) * 3 + 5, std::sin(angle) * 3 + 5,
                                            uint32_t(frame) / 3 + 1) -
                                      0.5f);
    const float body = Smooth(rim, rim * 0.6f, d);
    const float hollow = 1.0f - 0.8f * t * Smooth(0.7f, 0.0f, d);
    const float grain = 0.75f + 0.5f * Noise(x * 6 + float(frame) * 0.4f, y * 6, 3);
    const float heat = body * hollow * grain * (1.05f - 0.8f * t);
    return Pack(Heat(heat), 255.0f);
  });
}

Image SparkleFrame(int frame) {
  const float step = float(std::clamp(frame, 0, SPARKLE_FRAMES - 1));
  // The half step keeps flare above zero, as the divisions by it below need: it is about 0.20 in
  // frames 0 and 7 and 0.98 in frames 3 and 4.
  const float flare = std::sin(PI * (step + 0.5f) / float(SPARKLE_FRAMES));
  return Draw(64, false, [=](float x, float y) {
    const float d = std::hypot(x, y) / std::max(flare, 0.05f);
    const float light =
        std::exp(-d * d * 16.0f) + 0.55f * Rays(x / flare, y / flare, step * 0.2f, 16.0f);
    const float level = std::clamp(light * flare, 0.0f, 1.0f);
    return Pack({230 * level, 240 * level, 255 * level}, 255.0f);
  });
}

int WriteParticlePictures(const std::string& folder) {
  auto write = [&folder](const std::string& name, const Image& picture) {
    return WriteWorldPicture(folder, "textures/" + name, picture);
  };
  bool ok = write("spark.tga", SparkPicture()) && write("particle.tga", TrailPicture()) &&
            write("fire_ball0.tga", FireballPicture()) && write("tree1.tga", TreePicture("pine"));
  // The number is not padded, so frame 10 becomes "blow0010.bmp". The first failed write ends both
  // loops.
  for (int frame = 0; ok && frame < EXPLOSION_FRAMES; ++frame)
    ok = write("blow00" + std::to_string(frame) + ".bmp", ExplosionFrame(frame));
  for (int frame = 0; ok && frame < SPARKLE_FRAMES; ++frame)
    ok = write("parti" + std::to_string(frame) + ".bmp", SparkleFrame(frame));
  return ok ? 0 : -1;
}

}  // namespace content
