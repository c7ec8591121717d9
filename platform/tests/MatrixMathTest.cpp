#include <gtest/gtest.h>

#include "platform/emu/gfx/MatrixMath.h"

using namespace platform::gfx;

namespace {

void ExpectMatrix(const Matrix& got, const float (&expected)[4][4], const char* what) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(got.m[i][j], expected[i][j], 1e-5f)
          << what << " element [" << i << "][" << j << "]";
    }
  }
}

TEST(MatrixMathTest, PerspectiveFovMatchesHandComputedValues) {
  // 90 degrees, aspect 2, near 1, far 3: y scale cot(45) = 1, x scale 0.5,
  // q = 3 / 2, -near q = -1.5.
  const float expected[4][4] = {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.5f, 1}, {0, 0, -1.5f, 0}};
  ExpectMatrix(MatrixPerspectiveFovLH(1.5707964f, 2.0f, 1.0f, 3.0f), expected, "projection");

  // The game's race projection maps its near and far planes to depth 0 and 1.
  const Matrix race = MatrixPerspectiveFovLH(1.2566371f, 800.0f / 600.0f, 10.0f, 14000.0f);
  EXPECT_NEAR(Vec3TransformCoord(Vector3f{0, 0, 10}, race).z, 0.0f, 1e-5f);
  EXPECT_NEAR(Vec3TransformCoord(Vector3f{0, 0, 14000}, race).z, 1.0f, 1e-5f);
  EXPECT_NEAR(race.m[1][1], 1.0f / std::tan(0.62831855f), 1e-5f);
}

TEST(MatrixMathTest, LookAtMatchesHandComputedValues) {
  // Eye at (0, 0, -5) looking at the origin: the identity axes, moved by 5.
  const float straight[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}};
  ExpectMatrix(MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}), straight, "straight view");

  // Eye at (3, 0, 0) looking along -x: z axis (-1, 0, 0), x axis up x z =
  // (0, 0, 1), y axis (0, 1, 0); translation (-(x.eye), -(y.eye), -(z.eye)).
  const float side[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 3, 1}};
  ExpectMatrix(MatrixLookAtLH({3, 0, 0}, {0, 0, 0}, {0, 1, 0}), side, "side view");
  const Vector3f origin =
      Vec3TransformCoord(Vector3f{0, 0, 0}, MatrixLookAtLH({3, 0, 0}, {0, 0, 0}, {0, 1, 0}));
  EXPECT_NEAR(origin.z, 3.0f, 1e-6f) << "the target lies ahead at its distance";
}

TEST(MatrixMathTest, RotationAndMultiplyActOnRowVectors) {
  // A quarter turn about y carries +x to -z in the left-handed sense.
  const Vector3f p = Vec3TransformCoord(Vector3f{1, 0, 0}, MatrixRotationY(1.5707964f));
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.z, -1.0f, 1e-6f);
  // Scale then translate: (1, 1, 1) -> (2, 2, 2) -> (12, 2, 2).
  const Matrix m = MatrixMultiply(MatrixScaling(2, 2, 2), MatrixTranslation(10, 0, 0));
  const Vector3f q = Vec3TransformCoord(Vector3f{1, 1, 1}, m);
  EXPECT_FLOAT_EQ(q.x, 12.0f);
  EXPECT_FLOAT_EQ(q.y, 2.0f);
  const Vector3f zero = Vec3Normalize(Vector3f{0, 0, 0});
  EXPECT_EQ(zero.x, 0.0f) << "a zero vector stays zero";
}

}  // namespace
