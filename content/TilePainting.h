#pragma once

// Small tools for the sample world's drawn pictures: colours mixed in floats
// and value noise that repeats with the picture, so that pictures laid side
// by side (terrain, meshes' wrapped textures) show no seam.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {

struct Paint {
  float r, g, b;
};

inline Paint Mix(Paint a, Paint b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Paint Scaled(Paint c, float f) {
  return {c.r * f, c.g * f, c.b * f};
}

// 0xAARRGGBB, each channel clamped to 0..255.
inline uint32_t Argb(Paint c, float alpha = 255.0f) {
  auto q = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  return q(alpha) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

inline uint32_t TileHash(int x, int y, uint32_t seed) {
  uint32_t v = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
  v ^= v >> 15;
  v *= 0x2C1B3C6Du;
  v ^= v >> 12;
  return v;
}

// Smooth value noise in 0..1 over a lattice of `period` x `period` cells that
// repeats: x and y in cells, any range.
inline float TileNoise(float x, float y, int period, uint32_t seed) {
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const float fx = x - float(ix), fy = y - float(iy);
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto at = [&](int dx, int dy) {
    const int px = ((ix + dx) % period + period) % period;
    const int py = ((iy + dy) % period + period) % period;
    return float(TileHash(px, py, seed) & 0xFFFF) / 65535.0f;
  };
  const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

// Octaves of TileNoise over a picture of `size` pixels: the first octave has
// `period` cells across it, each next one twice as many at half the weight.
inline float TileFbm(float px, float py, float size, int period, int octaves, uint32_t seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * TileNoise(px / size * float(period), py / size * float(period), period,
                              seed + uint32_t(o));
    total += weight;
    weight *= 0.5f;
    period *= 2;
  }
  return sum / total;
}

}  // namespace content
