#pragma once

#include <string>
#include <vector>

#include "core/Vec3.h"

namespace content {

// The sample world's seventeen courses. One definition per track is the
// source of its point files, its radar map and the valley its height map
// carves under the course, so the three always agree.
constexpr int COURSE_COUNT = 17;

// A place on the course's outline: u along the field's x, v along its z, both
// 0..1 across the part of the field a course may use; `lift` raises the
// course around it (a bridge over another part of the course).
struct CourseMark {
  float u, v;
  float lift = 0.0f;
};

struct TreeKind {
  const char* name;  // picture base name ("empty": no tree of this kind)
  float sizeX, sizeY;
};

struct CourseDefinition {
  const char* name;    // "01-melburn": the height map, point files and radar map are named after it
  int terraX, terraZ;  // terrain cell sizes
  float terraHeight;   // height of one height step
  // The start straight: where it begins and its heading in degrees (0 along
  // +x, 90 along +z). Points 0 to 10 lie on it.
  CourseMark start;
  float headingDegrees;
  // The rest of the loop after the straight, in order; it closes back into
  // the start along the heading.
  std::vector<CourseMark> marks;
  TreeKind trees[3];
  float minSpeedRival, maxSpeedRival;
  float blueRings;
  float scaleTerraTexture;  // cells the landscape's picture spans
};

// Track 1..17.
const CourseDefinition& Course(int track);

// The laid-out course of a track, in world units.
struct CourseLayout {
  std::vector<Vec3> points;  // the path points, about 1250 apart, point 0 at the start
  std::vector<Vec3> line;    // the same loop finely sampled, for the terrain and the radar
  // Per point of `points`: the level unit vector across the course towards
  // the inside of its turn there (the flags stand on that side).
  std::vector<Vec3> inward;
};

// The course of track 1..17 laid out over its landscape: the path follows
// the landscape at a flying height between 380 and 820, level along the
// start straight.
CourseLayout LayOutCourse(int track);

// Spacing of the path points and the size of the field's margin that every
// point keeps.
constexpr float COURSE_SPACING = 1250.0f;
constexpr float FIELD_MARGIN = 2000.0f;
// Length of the start straight: ten spacings of the longest allowed, and some.
constexpr float START_STRAIGHT = 15500.0f;

}  // namespace content
