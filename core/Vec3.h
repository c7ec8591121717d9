#pragma once

#include <cmath>

// Three 32-bit floats, the game's point and direction type. Everything is done
// in single precision so that results match on every system.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  Vec3& Set(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
    return *this;
  }

  Vec3 Plus(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 Minus(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 Times(float f) const { return {x * f, y * f, z * f}; }

  // A zero divisor stands for a tiny one, so the result stays finite.
  Vec3 DividedBy(float d) const {
    if (d == 0.0f) d = 0.0001f;
    return {x / d, y / d, z / d};
  }

  Vec3 Negated() const { return {-x, -y, -z}; }
  Vec3 ComponentProduct(float a, float b, float c) const { return {x * a, y * b, z * c}; }

  Vec3& Add(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }

  Vec3& Subtract(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }

  Vec3& MultiplyComponents(float a, float b, float c) {
    x *= a;
    y *= b;
    z *= c;
    return *this;
  }

  float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }

  Vec3 Cross(const Vec3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }

  // Lengths below 0.0001 count as 0.0001: a zero vector stays zero and a very
  // short one comes out shorter than unit length rather than blowing up.
  Vec3& Normalize() {
    float len = Length();
    if (len < 0.0001f) len = 0.0001f;
    x /= len;
    y /= len;
    z /= len;
    return *this;
  }
};

// Four numbers of a track file: an axis and an angle, or a vector and a period.
struct Vec4 : Vec3 {
  float w = 0.0f;

  Vec4() = default;
  Vec4(float nx, float ny, float nz, float nw) : Vec3{nx, ny, nz}, w(nw) {}
};

// Five numbers of a track file: a direction, a speed (w) and a period (v).
struct Vec5 : Vec3 {
  float w = 0.0f;
  float v = 0.0f;

  Vec5() = default;
  Vec5(float nx, float ny, float nz, float nw, float nv) : Vec3{nx, ny, nz}, w(nw), v(nv) {}
};
