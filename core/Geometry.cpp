#include "core/Geometry.h"

#include <cmath>

#include "core/DoubleMatrix.h"
#include "core/ObjectFrame.h"

float AngleBetween(Vec3 a, Vec3 b) {
  float d = a.Normalize().Dot(b.Normalize());
  if (d < -1.0f) d = -1.0f;
  if (d > 1.0f) d = 1.0f;
  return std::acos(d);
}

void RotatePointAboutAxis(Vec3& point, const Vec3& axis, float angle) {
  point = AxisRotationMatrix(axis, angle).TransformPoint(point);
}

float DistanceSquared(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

float Distance(const Vec3& a, const Vec3& b) {
  return std::sqrt(DistanceSquared(a, b));
}

void GetExtension(const char* name, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  size_t n = 0;
  bool afterDot = false;
  for (size_t i = 0; name != nullptr && i < 256 && name[i] != '\0'; ++i) {
    if (afterDot) {
      if (n + 1 < outSize) out[n++] = name[i];
    } else if (name[i] == '.') {
      afterDot = true;
    }
  }
  out[n] = '\0';
}

void PointOnCircle(Vec3& out, const ObjectFrame& frame, float radius, float angle) {
  out = frame.up.Times(radius * std::cos(angle)).Plus(frame.right.Times(radius * std::sin(angle)));
}

Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  return b.Minus(a).Cross(c.Minus(a));
}

void TriangleNormalTo(const Vec3& a, const Vec3& b, const Vec3& c, Vec3& out) {
  out = TriangleNormal(a, b, c);
}

bool SegmentHitsPlane(const Vec3& s, const Vec3& e, const Vec3& a, const Vec3& b, const Vec3& c,
                      Vec3& out) {
  const Vec3 n = TriangleNormal(a, b, c);
  const Vec3 d = e.Minus(s);
  // The threshold applies to the unnormalised product, so it scales with the
  // triangle's size and the segment's length.
  const double q = d.Dot(n);
  if (std::fabs(q) < 0.001) return false;
  const double t = a.Minus(s).Dot(n) / q;
  if (!(t >= 0.0 && t <= 1.0)) return false;  // not a number misses too
  out = s.Plus(d.Times(static_cast<float>(t)));
  return true;
}

bool PointInTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 u0 = p.Minus(a), u1 = p.Minus(b), u2 = p.Minus(c);
  u0.Normalize();
  u1.Normalize();
  u2.Normalize();
  // Inside, the angles the corners make at p add up to a full turn. Rounding
  // can push a dot product past +-1; the sum is then not a number: outside.
  const double sum = std::acos(static_cast<double>(u0.Dot(u1))) +
                     std::acos(static_cast<double>(u1.Dot(u2))) +
                     std::acos(static_cast<double>(u2.Dot(u0)));
  return std::fabs(sum - 6.28) < 0.01;
}
