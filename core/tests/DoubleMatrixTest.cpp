/*
 * These tests fix the conventions callers of the rotation matrices depend on: the sign of a turn,
 * the order of a product and the place of a translation. Matrices are applied to sample points and
 * compared with results worked out by hand, and the in-place point rotation must agree with the
 * matrix form. Exact tolerances mark operations that may not disturb a value at all.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "core/DoubleMatrix.h"
#include "core/Geometry.h"
#include "core/tests/TestVectors.h"

namespace {

constexpr double PI = std::numbers::pi;

TEST(DoubleMatrixTest, PositiveRotationsFollowTheRowVectorConvention) {
  struct Case {
    Vec3 axis;
    double angle;
    Vec3 point;
    Vec3 want;
  };
  // Axes of length 2 and 5 show that only the direction counts. A third of a turn about the
  // diagonal permutes the axes, and x must go to z; the opposite sign would send it to y.
  const Case cases[] = {
      {{0, 1, 0}, PI / 2, {1, 0, 0}, {0, 0, 1}},     {{0, 2, 0}, PI / 2, {1, 0, 0}, {0, 0, 1}},
      {{0, 1, 0}, PI / 2, {0, 0, 1}, {-1, 0, 0}},    {{1, 0, 0}, PI / 2, {0, 1, 0}, {0, 0, -1}},
      {{0, 0, 1}, PI / 2, {1, 0, 0}, {0, -1, 0}},    {{0, 0, 5}, PI, {1, 2, 3}, {-1, -2, 3}},
      {{1, 1, 1}, 2 * PI / 3, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    ExpectNearVec(AxisRotationMatrix(c.axis, c.angle).TransformPoint(c.point), c.want, 1e-6f,
                  "rotation of a point");
    Vec3 p = c.point;
    RotatePointAboutAxis(p, c.axis, static_cast<float>(c.angle));
    ExpectNearVec(p, c.want, 1e-6f, "RotatePointAboutAxis");
  }
}

TEST(DoubleMatrixTest, AxisWithoutDirectionRotatesNothing) {
  for (double angle : {PI / 2, PI, 1.0}) {
    Vec3 p{1, 2, 3};
    RotatePointAboutAxis(p, {0, 0, 0}, static_cast<float>(angle));
    ExpectNearVec(p, {1, 2, 3}, 0.0f, "point turned about a zero axis");
    // A length of 0.00005 is under the 0.0001 floor. Had the axis been normalised and used, a turn
    // by pi would give (1, -2, -3).
    RotatePointAboutAxis(p, {0.00005f, 0, 0}, static_cast<float>(angle));
    ExpectNearVec(p, {1, 2, 3}, 0.0f, "point turned about a too-short axis");
  }
}

TEST(DoubleMatrixTest, IdentityLeavesMatricesAndPointsUnchanged) {
  // Rotation and translation entries together give an asymmetric matrix, so a product that swapped
  // rows and columns would show.
  DoubleMatrix m = AxisRotationMatrix({1, 2, 3}, 0.7);
  m.m[4][1] = 5;
  m.m[4][2] = -6;
  m.m[4][3] = 7;
  const DoubleMatrix left = IdentityMatrix().Multiply(m);
  const DoubleMatrix right = m.Multiply(IdentityMatrix());
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) {
      EXPECT_EQ(left.m[i][j], m.m[i][j]) << "I x M at " << i << "," << j;
      EXPECT_EQ(right.m[i][j], m.m[i][j]) << "M x I at " << i << "," << j;
    }
  }
  ExpectNearVec(IdentityMatrix().TransformPoint({1.5f, -2, 3}), {1.5f, -2, 3}, 0.0f, "identity");
  EXPECT_EQ(DoubleMatrix().m[2][2], 0.0) << "a new matrix is all zero";
}

TEST(DoubleMatrixTest, ProductAppliesTheLeftMatrixFirst) {
  const DoubleMatrix turn = AxisRotationMatrix({0, 1, 0}, PI / 2);
  DoubleMatrix move = IdentityMatrix();
  // Row 4 holds the translation, its column 1 the x part.
  move.m[4][1] = 10;
  ExpectNearVec(turn.Multiply(move).TransformPoint({1, 0, 0}), {10, 0, 1}, 1e-6f,
                "turn, then move");
  // The move comes first, so (1, 0, 0) becomes (11, 0, 0) and the turn swings the whole length
  // onto z.
  ExpectNearVec(move.Multiply(turn).TransformPoint({1, 0, 0}), {0, 0, 11}, 1e-6f,
                "move, then turn");
}

}  // namespace
