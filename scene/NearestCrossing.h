#pragma once

#include "core/Geometry.h"
#include "core/Vec3.h"

// The crossing of a segment with a run of triangles that lies nearest a given
// position (not necessarily the segment's start), as the collision tests of
// meshes and terrain report it. A crossing is a point where the segment meets
// a triangle's plane inside the triangle.
class NearestCrossing {
 public:
  NearestCrossing(const Vec3& position, const Vec3& start, const Vec3& end, Vec3& hit)
      : position_(position), start_(start), end_(end), hit_(hit) {}

  void Test(const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 point;
    if (!SegmentHitsPlane(start_, end_, a, b, c, point) || !PointInTriangle(point, a, b, c)) return;
    found_ = true;
    const float distance = Distance(point, position_);
    if (distance < best_) {
      best_ = distance;
      hit_ = point;
    }
  }

  // Whether any triangle was crossed; the hit point is written only then.
  bool Found() const { return found_; }

 private:
  const Vec3& position_;
  const Vec3& start_;
  const Vec3& end_;
  Vec3& hit_;
  bool found_ = false;
  float best_ = 100000000.0f;
};
