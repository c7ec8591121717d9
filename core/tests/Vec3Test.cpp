/*
 * Checks vector arithmetic against results worked out by hand, including divisors and lengths at
 * or near zero, through one helper that compares component by component.
 */
#include <gtest/gtest.h>

#include "core/Vec3.h"

namespace {

// The default tolerance of zero demands exact results; callers whose quotients are rounded pass a
// larger one.
void ExpectVec(const Vec3& got, const Vec3& want, const char* what, float tol = 0.0f) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(Vec3Test, DivisionByZeroDividesByATenThousandth) {
  struct Case {
    Vec3 v;
    float divisor;
    Vec3 want;
  };
  // A zero of either sign counts as +0.0001, so 1 becomes 10000 and never -10000.
  const Case cases[] = {
      {{1, 2, 3}, 0.0f, {10000, 20000, 30000}},
      {{1, 2, 3}, -0.0f, {10000, 20000, 30000}},
      {{1, -2, 3}, 2.0f, {0.5f, -1, 1.5f}},
      {{0, 0, 0}, 0.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    ExpectVec(c.v.DividedBy(c.divisor), c.want, "quotient", 0.01f);
  }
}

TEST(Vec3Test, NormalizeFloorsTheLengthAtATenThousandth) {
  struct Case {
    Vec3 v;
    Vec3 want;
  };
  // A length of 0.00005 is divided by 0.0001 instead, giving 0.5 rather than a unit vector, and
  // the zero vector stays zero.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},       {{0.00005f, 0, 0}, {0.5f, 0, 0}}, {{0.0001f, 0, 0}, {1, 0, 0}},
      {{3, 0, 4}, {0.6f, 0, 0.8f}}, {{0, -7, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    Vec3 v = c.v;
    ExpectVec(v.Normalize(), c.want, "normalised", 1e-6f);
  }
}

TEST(Vec3Test, ArithmeticKeepsItsOperandsOrder) {
  const Vec3 a{1, 0, 0};
  const Vec3 b{0, 1, 0};
  ExpectVec(a.Cross(b), {0, 0, 1}, "x cross y");
  ExpectVec(b.Cross(a), {0, 0, -1}, "y cross x");
  ExpectVec(Vec3{5, 6, 7}.Minus({1, 2, 3}), {4, 4, 4}, "difference");
  ExpectVec(Vec3{1, 2, 3}.ComponentProduct(2, 3, 4), {2, 6, 12}, "component product");
  EXPECT_EQ(Vec3({1, 2, 3}).Dot({4, -5, 6}), 12.0f);
  EXPECT_EQ(Vec3({2, 3, 6}).Length(), 7.0f);

  Vec3 v{1, 1, 1};
  // Each call must return the vector itself, or later steps would change a copy: (2, 3, 4), then
  // (1.5, 2.5, 3.5), then (3, 5, -7).
  v.Add({1, 2, 3}).Subtract({0.5f, 0.5f, 0.5f}).MultiplyComponents(2, 2, -2);
  ExpectVec(v, {3, 5, -7}, "in-place chain");
}

TEST(Vec3Test, WideFormsStartWithTheirVector) {
  const Vec4 four(1, 2, 3, 4);
  const Vec5 five(1, 2, 3, 4, 5);
  ExpectVec(four, {1, 2, 3}, "vector of four numbers");
  ExpectVec(five, {1, 2, 3}, "vector of five numbers");
  EXPECT_EQ(four.w, 4.0f);
  EXPECT_EQ(five.w, 4.0f);
  EXPECT_EQ(five.v, 5.0f);
}

}  // namespace
