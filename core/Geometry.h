#pragma once

#include <cstddef>

#include "core/Vec3.h"

struct ObjectFrame;

// Angle between two vectors in radians, 0 .. pi; with a zero vector pi/2.
float AngleBetween(Vec3 a, Vec3 b);

// Rotates the point in place about the axis through the origin.
void RotatePointAboutAxis(Vec3& point, const Vec3& axis, float angle);

float Distance(const Vec3& a, const Vec3& b);
float DistanceSquared(const Vec3& a, const Vec3& b);

// Copies everything after the first '.' of the name (later dots included) into
// out, at most outSize - 1 characters and always terminated; a name without a
// dot gives an empty text. Only the first 256 characters of the name count.
void GetExtension(const char* name, char* out, size_t outSize);
template <size_t N>
void GetExtension(const char* name, char (&out)[N]) {
  GetExtension(name, out, N);
}

// A point of the circle in the plane of the frame's up and right axes, relative
// to the frame's origin (the caller adds the centre).
void PointOnCircle(Vec3& out, const ObjectFrame& frame, float radius, float angle);

// (b - a) x (c - a), not normalised.
Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c);
void TriangleNormalTo(const Vec3& a, const Vec3& b, const Vec3& c, Vec3& out);

// True, with the crossing point in out, when the segment from s to e meets the
// plane of the triangle a, b, c (its ends included). A segment all but parallel
// to the plane misses and leaves out unchanged.
bool SegmentHitsPlane(const Vec3& s, const Vec3& e, const Vec3& a, const Vec3& b, const Vec3& c,
                      Vec3& out);

// True when p, taken to lie on the triangle's plane, is inside the triangle.
bool PointInTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);
