#pragma once

// Transforms in the device's convention: row vectors (point x matrix),
// translation in row 3, left-handed view space with z into the screen and
// projected depth from 0 at the near plane to 1 at the far plane.

#include <cmath>

#include "platform/emu/gfx/Types.h"

namespace platform::gfx {

inline Matrix MatrixIdentity() {
  return Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// a then b: a point transformed by the result is transformed by a, then b.
inline Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

inline Matrix MatrixTranslation(float x, float y, float z) {
  Matrix r = MatrixIdentity();
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

inline Matrix MatrixScaling(float x, float y, float z) {
  Matrix r = MatrixIdentity();
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

// Rotations by `angle` radians, clockwise when looking down the axis towards
// the origin (the left-handed sense).
inline Matrix MatrixRotationX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix r = MatrixIdentity();
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

inline Matrix MatrixRotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix r = MatrixIdentity();
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

inline Matrix MatrixRotationZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix r = MatrixIdentity();
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

inline float Vec3Dot(const Vector3f& a, const Vector3f& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vector3f Vec3Cross(const Vector3f& a, const Vector3f& b) {
  return Vector3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector along v; a zero vector stays zero.
inline Vector3f Vec3Normalize(const Vector3f& v) {
  const float length = std::sqrt(Vec3Dot(v, v));
  if (length == 0.0f) return Vector3f{0, 0, 0};
  return Vector3f{v.x / length, v.y / length, v.z / length};
}

// Perspective projection: vertical field of view `fovY` in radians, aspect
// width / height, near and far distances.
inline Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  const float xScale = yScale / aspect;
  const float q = zFar / (zFar - zNear);
  Matrix r{};
  r.m[0][0] = xScale;
  r.m[1][1] = yScale;
  r.m[2][2] = q;
  r.m[2][3] = 1.0f;
  r.m[3][2] = -zNear * q;
  return r;
}

// View transform of an eye at `eye` looking at `at` with `up` upwards.
inline Matrix MatrixLookAtLH(const Vector3f& eye, const Vector3f& at, const Vector3f& up) {
  const Vector3f zAxis = Vec3Normalize(Vector3f{at.x - eye.x, at.y - eye.y, at.z - eye.z});
  const Vector3f xAxis = Vec3Normalize(Vec3Cross(up, zAxis));
  const Vector3f yAxis = Vec3Cross(zAxis, xAxis);
  Matrix r{};
  r.m[0][0] = xAxis.x;
  r.m[0][1] = yAxis.x;
  r.m[0][2] = zAxis.x;
  r.m[1][0] = xAxis.y;
  r.m[1][1] = yAxis.y;
  r.m[1][2] = zAxis.y;
  r.m[2][0] = xAxis.z;
  r.m[2][1] = yAxis.z;
  r.m[2][2] = zAxis.z;
  r.m[3][0] = -Vec3Dot(xAxis, eye);
  r.m[3][1] = -Vec3Dot(yAxis, eye);
  r.m[3][2] = -Vec3Dot(zAxis, eye);
  r.m[3][3] = 1.0f;
  return r;
}

// The point p transformed by m, divided by w.
inline Vector3f Vec3TransformCoord(const Vector3f& p, const Matrix& m) {
  const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
  const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
  const float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
  const float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
  if (w == 0.0f) return Vector3f{x, y, z};
  return Vector3f{x / w, y / w, z / w};
}

}  // namespace platform::gfx
