#include "content/HeightMaps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/Courses.h"

namespace content {

namespace {

constexpr float PI = 3.14159265f;

uint32_t Hash(int x, int z, uint32_t seed) {
  uint32_t v = uint32_t(x) * 0x8DA6B343u ^ uint32_t(z) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  v ^= v >> 13;
  v *= 0x5BD1E995u;
  return v ^ (v >> 15);
}

// Smooth value noise in 0..1 with lattice spacing 1.
float Noise(float x, float z, uint32_t seed) {
  const int ix = int(std::floor(x)), iz = int(std::floor(z));
  const float fx = x - ix, fz = z - iz;
  const float sx = fx * fx * (3 - 2 * fx), sz = fz * fz * (3 - 2 * fz);
  auto at = [&](int dx, int dz) { return (Hash(ix + dx, iz + dz, seed) & 0xFFFF) / 65535.0f; };
  const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return a + (b - a) * sz;
}

// Octaves of noise: `scale` samples per lattice step of the first octave.
float Fbm(float x, float z, float scale, int octaves, uint32_t seed) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * Noise(x / scale, z / scale, seed + o);
    total += amplitude;
    amplitude *= 0.5f;
    scale *= 0.5f;
  }
  return sum / total;
}

// Noise folded into sharp crests, for rugged country.
float Ridged(float x, float z, float scale, uint32_t seed) {
  return 1.0f - std::abs(2 * Fbm(x, z, scale, 4, seed) - 1);
}

float Smoothstep(float edge0, float edge1, float v) {
  const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float Bump(float x, float z, float cx, float cz, float radius) {
  const float d = std::hypot(x - cx, z - cz) / radius;
  return d >= 1 ? 0 : 0.5f + 0.5f * std::cos(d * PI);
}

// Height 0..1 of sample (x, z) of track `track`: each track has a landscape
// of its own kind, with noise so that no two are alike.
float Landscape(int track, float x, float z) {
  const uint32_t seed = uint32_t(track) * 7919u;
  const float n = Fbm(x, z, 32, 5, seed);
  const float cx = x - 63.5f, cz = z - 63.5f;
  const float r = std::hypot(cx, cz) / 64.0f;  // 0 in the middle, 1 at the edge's middle
  switch (track) {
    case 1:  // rolling hills
      return 0.15f + 0.55f * n;
    case 2: {  // a winding river valley across the field
      const float river = 63.5f + 22 * std::sin(x * 0.07f);
      const float d = std::min(std::abs(z - river) / 40.0f, 1.0f);
      return 0.05f + 0.55f * d * d + 0.25f * n;
    }
    case 3:  // a basin ringed by mountains
      return 0.1f + 0.6f * Smoothstep(0.45f, 1.05f, r) + 0.25f * n;
    case 4: {  // terraced plateau
      const float h = 0.2f + 0.7f * Fbm(x, z, 40, 3, seed);
      return std::floor(h * 6) / 6 * 0.8f + 0.2f * n;
    }
    case 5:  // a coast: sea to the west, land rising to the east
      return std::max(0.04f, 0.7f * Smoothstep(30, 110, z) + 0.3f * n - 0.12f);
    case 6:  // dunes
      return 0.2f + 0.25f * (0.5f + 0.5f * std::sin(x * 0.18f + 3 * n)) + 0.3f * n;
    case 7:  // a harbour under cliffs
      return 0.05f + 0.05f * n + (0.5f + 0.3f * n) * Smoothstep(36, 44, x - 12 * n);
    case 8:  // lakes among low islands
      return std::max(0.08f, 1.2f * n - 0.35f);
    case 9:  // rugged ridges
      return 0.1f + 0.75f * Ridged(x, z, 36, seed) * (0.6f + 0.4f * n);
    case 10:  // gentle plains
      return 0.08f + 0.4f * n;
    case 11:  // two old volcanoes
      return 0.1f + 0.2f * n + 0.7f * Bump(x, z, 38, 44, 34) + 0.55f * Bump(x, z, 92, 86, 30) -
             0.35f * Bump(x, z, 38, 44, 9) - 0.3f * Bump(x, z, 92, 86, 8);
    case 12:  // lowlands with copses of knolls
      return 0.1f + 0.2f * n + 0.3f * std::pow(Fbm(x, z, 10, 3, seed + 99), 3.0f);
    case 13:  // a round basin around a single hill
      return 0.15f + 0.45f * Smoothstep(0.55f, 1.0f, r) + 0.65f * Bump(x, z, 64, 64, 26) +
             0.15f * n;
    case 14:  // deep wooded valleys
      return 0.1f + 0.8f * std::pow(Ridged(x, z, 48, seed), 2.0f) + 0.1f * n;
    case 15: {  // flat land with mesas
      const float m = Fbm(x, z, 24, 2, seed + 5);
      return 0.12f + 0.58f * Smoothstep(0.58f, 0.65f, m) + 0.12f * n;
    }
    case 16:  // an oval bowl
      return 0.1f + 0.7f * Smoothstep(0.5f, 1.0f, std::hypot(cx / 1.2f, cz / 0.85f) / 64) +
             0.1f * n;
    default: {  // two valleys crossing in a figure of eight
      const float a = std::hypot(cx - 24, cz) / 28, b = std::hypot(cx + 24, cz) / 28;
      const float valley = std::min(std::abs(a - 1), std::abs(b - 1));
      return 0.1f + 0.6f * std::min(valley * 2.5f, 1.0f) + 0.2f * n;
    }
  }
}

}  // namespace

float LandscapeLevel(int track, float row, float column) {
  return std::clamp(Landscape(track, row, column), 0.0f, 1.0f);
}

std::vector<uint8_t> HeightField(int track) {
  const CourseDefinition& course = Course(track);
  const float cellX = float(course.terraX), cellZ = float(course.terraZ);
  // The highest each sample may be, in world units: under the course the
  // valley floor, rising up its sides.
  constexpr size_t SAMPLES = HEIGHT_MAP_SIZE * HEIGHT_MAP_SIZE;
  std::vector<float> limit(SAMPLES, std::numeric_limits<float>::max());
  const float top = 255.0f * course.terraHeight;
  const std::vector<Vec3> line = LayOutCourse(track).line;
  for (size_t s = 0; s < line.size(); ++s) {
    const Vec3& a = line[s];
    const Vec3& b = line[(s + 1) % line.size()];
    const float reach = VALLEY_HALF_WIDTH +
                        std::max(0.0f, top - (std::min(a.y, b.y) - VALLEY_DEPTH)) / VALLEY_SLOPE;
    const int row0 = std::max(0, int((std::min(a.x, b.x) - reach) / cellX));
    const int row1 =
        std::min(int(HEIGHT_MAP_SIZE) - 1, int((std::max(a.x, b.x) + reach) / cellX) + 1);
    const int col0 = std::max(0, int((std::min(a.z, b.z) - reach) / cellZ));
    const int col1 =
        std::min(int(HEIGHT_MAP_SIZE) - 1, int((std::max(a.z, b.z) + reach) / cellZ) + 1);
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float lengthSquared = std::max(dx * dx + dz * dz, 1e-6f);
    for (int row = row0; row <= row1; ++row)
      for (int column = col0; column <= col1; ++column) {
        const float px = float(row) * cellX, pz = float(column) * cellZ;
        const float t = std::clamp(((px - a.x) * dx + (pz - a.z) * dz) / lengthSquared, 0.0f, 1.0f);
        const float d = std::hypot(px - a.x - t * dx, pz - a.z - t * dz);
        const float floor = a.y + (b.y - a.y) * t - VALLEY_DEPTH;
        float& l = limit[size_t(row) * HEIGHT_MAP_SIZE + size_t(column)];
        l = std::min(l, floor + std::max(0.0f, d - VALLEY_HALF_WIDTH) * VALLEY_SLOPE);
      }
  }
  std::vector<uint8_t> heights(SAMPLES);
  for (uint32_t row = 0; row < HEIGHT_MAP_SIZE; ++row)
    for (uint32_t column = 0; column < HEIGHT_MAP_SIZE; ++column) {
      const size_t i = row * HEIGHT_MAP_SIZE + column;
      const float h = LandscapeLevel(track, float(row), float(column)) * 255 + 0.5f;
      const float floorSteps = std::floor(std::max(0.0f, limit[i]) / course.terraHeight);
      heights[i] = uint8_t(std::min(h, std::min(floorSteps, 255.0f)));
    }
  return heights;
}

platform::image::IndexedImage HeightMapPicture(int track) {
  platform::image::IndexedImage picture;
  picture.width = picture.height = HEIGHT_MAP_SIZE;
  for (uint32_t k = 0; k < 256; ++k) picture.palette[k] = 0xFF000000u | (255 - k) * 0x010101u;
  for (uint8_t h : HeightField(track)) picture.indices.push_back(uint8_t(255 - h));
  return picture;
}

}  // namespace content
