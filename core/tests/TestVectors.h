#pragma once

#include <gtest/gtest.h>

#include "core/Vec3.h"

// Compares a vector component by component, naming it in the failure message.
inline void ExpectNearVec(const Vec3& got, const Vec3& want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what << ": x";
  EXPECT_NEAR(got.y, want.y, tol) << what << ": y";
  EXPECT_NEAR(got.z, want.z, tol) << what << ": z";
}
