#pragma once

#include "core/ObjectFrame.h"

// How far each kind of scenery is drawn: beyond the near limit only within
// CULL_ANGLE of the camera's view (measured across the ground, both
// directions taken with a y of 1), never beyond the far limit. Rivals, flags,
// figure parts, trees and spark rings are measured by squared distance,
// placards by plain distance.
struct CullRange {
  float nearLimit;
  float farLimit;
};
constexpr float CULL_ANGLE = 1.2f;
constexpr CullRange RIVAL_CULL{90000.0f, 49000000.0f};
constexpr CullRange FLAG_CULL{10000.0f, 25000000.0f};
constexpr CullRange PLACARD_CULL{2000.0f, 8000.0f};
constexpr CullRange FIGURE_CULL{4000000.0f, 64000000.0f};
constexpr CullRange TREE_CULL{1000000.0f, 49000000.0f};
constexpr CullRange SPARK_CULL{1000000.0f, 25000000.0f};

// Whether an object at `at`, `measure` away by its kind's measure, is drawn.
bool InView(const ObjectFrame& camera, const Vec3& at, float measure, const CullRange& range);
