/*
 * Checks the geometry helpers on small figures whose answers can be worked out by hand. The plane
 * and triangle tests share one triangle in the plane y = 0, which keeps the crossing test, blind
 * to the triangle's edges, apart from the inside test, which assumes a point already on the plane.
 * Degenerate input, such as zero vectors and parallel segments, has fixed answers here that
 * callers can count on.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "core/Geometry.h"
#include "core/ObjectFrame.h"
#include "core/tests/TestVectors.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

TEST(GeometryTest, AngleBetweenClampsAndTreatsZeroAsPerpendicular) {
  struct Case {
    Vec3 a, b;
    float want;
  };
  // The last pair is parallel but not exactly representable, so rounding can push its cosine past
  // 1. The arc cosine is steep there: an error of 6e-8 in the cosine is already about 0.00035
  // radians, hence the wide tolerance below.
  const Case cases[] = {
      {{1, 0, 0}, {-2, 0, 0}, PI},
      {{1, 0, 0}, {0, 0, 0}, PI / 2},
      {{1, 0, 0}, {3, 3, 0}, PI / 4},
      {{0.1f, 0.2f, 0.3f}, {1, 2, 3}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(AngleBetween(c.a, c.b), c.want, 1e-3f)
        << "(" << c.a.x << ", " << c.a.y << ", " << c.a.z << ")";
  }
}

TEST(GeometryTest, DistancesBetweenPoints) {
  EXPECT_EQ(Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
  EXPECT_EQ(DistanceSquared({1, 2, 3}, {4, 6, 3}), 25.0f);
}

TEST(GeometryTest, ExtensionIsEverythingAfterTheFirstDot) {
  struct Case {
    std::string name;
    const char* want;
  };
  // In the long name the dot is character 255 and the b character 256, so the m and p fall outside
  // the limit.
  const Case cases[] = {
      {"tree.bmp", "bmp"},
      {"textures\\frame2.tga", "tga"},
      {"skin.old.jpg", "old.jpg"},
      {"noextension", ""},
      {"trailing.", ""},
      {std::string(254, 'a') + ".bmp", "b"},  // only the first 256 characters count
  };
  for (const Case& c : cases) {
    // Old content in the buffer proves that a name without an extension really writes an empty
    // text.
    char out[16] = "junk";
    GetExtension(c.name.c_str(), out);
    EXPECT_STREQ(out, c.want) << c.name;
  }
  char tiny[3];
  GetExtension("a.jpeg", tiny);
  EXPECT_STREQ(tiny, "jp") << "a small buffer gets a terminated prefix";
}

TEST(GeometryTest, PointOnCircleLiesInTheUpRightPlaneAroundTheOrigin) {
  ObjectFrame frame;
  // A position away from the origin would show up in the result if the helper added it.
  frame.position.Set(100, 100, 100);
  Vec3 p;
  PointOnCircle(p, frame, 2, 0);
  ExpectNearVec(p, {0, 2, 0}, 1e-6f, "angle 0 along up");
  PointOnCircle(p, frame, 2, PI / 2);
  ExpectNearVec(p, {2, 0, 0}, 1e-6f, "angle pi/2 along right");
}

TEST(GeometryTest, TriangleNormalIsTheUnnormalisedCrossProduct) {
  Vec3 n;
  // The edges from a are (1, 0, 2) and (2, 0, 0), so y is 2 * 2 - 1 * 0 = 4, twice the triangle's
  // area. Swapping b and c would flip the sign.
  TriangleNormalTo({-1, 0, -1}, {0, 0, 1}, {1, 0, -1}, n);
  ExpectNearVec(n, {0, 4, 0}, 0.0f, "normal");
  ExpectNearVec(TriangleNormal({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), {0, 1, 0}, 0.0f, "normal");
}

TEST(GeometryTest, SegmentHitsPlaneBetweenItsEnds) {
  const Vec3 a{-1, 0, -1}, b{0, 0, 1}, c{1, 0, -1};
  struct Case {
    const char* name;
    Vec3 s, e;
    bool hit;
    Vec3 at;
  };
  // Here t is the fraction of the way from s to e. In the slanted case y falls from 1 to -3 and
  // reaches 0 after a quarter, at x = 1. The point (2, 0, 5) lies outside the triangle and still
  // counts, and the last segment does cross the plane but travels only 0.0002 towards it, which is
  // treated as parallel.
  const Case cases[] = {
      {"t = 0.5", {0, 1, 0}, {0, -1, 0}, true, {0, 0, 0}},
      {"t = 0 (starts on the plane)", {2, 0, 5}, {2, -1, 5}, true, {2, 0, 5}},
      {"t = 1 (ends on the plane)", {0.5f, 1, 0}, {0.5f, 0, 0}, true, {0.5f, 0, 0}},
      {"t = 0.25, slanted", {0, 1, 0}, {4, -3, 0}, true, {1, 0, 0}},
      {"t = 1.5", {0, 3, 0}, {0, 1, 0}, false, {}},
      {"t = -1", {0, -1, 0}, {0, -2, 0}, false, {}},
      {"parallel", {0, 1, 0}, {1, 1, 0}, false, {}},
      {"too short to tell", {0, 0.0001f, 0}, {0, -0.0001f, 0}, false, {}},
  };
  for (const Case& k : cases) {
    Vec3 out{7, 7, 7};
    EXPECT_EQ(SegmentHitsPlane(k.s, k.e, a, b, c, out), k.hit) << k.name;
    ExpectNearVec(out, k.hit ? k.at : Vec3{7, 7, 7}, 1e-6f, k.name);
  }
}

TEST(GeometryTest, PointInTriangleSumsTheAnglesAtThePoint) {
  const Vec3 a{-1, 0, -1}, b{0, 0, 1}, c{1, 0, -1};
  struct Case {
    const char* name;
    Vec3 p;
    bool inside;
  };
  // The sides narrow towards z = 1: at z = 0.5 the half width is 0.25, so x = 0 is inside and x =
  // 0.3 just outside.
  const Case cases[] = {
      {"centroid", {0, 0, -1.0f / 3}, true},
      {"near the top corner", {0, 0, 0.5f}, true},
      {"beside the top corner", {0.3f, 0, 0.5f}, false},
      {"well outside", {3, 0, 0}, false},
      {"behind the base", {0, 0, -1.5f}, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(PointInTriangle(k.p, a, b, c), k.inside) << k.name;
  }
}

}  // namespace
