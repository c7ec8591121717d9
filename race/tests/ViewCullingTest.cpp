#include <gtest/gtest.h>

#include "core/Geometry.h"
#include "race/ViewCulling.h"

namespace {

// A level camera at the origin looking along +z.
ObjectFrame LevelCamera() {
  ObjectFrame camera;
  camera.forward = {0.0f, 0.0f, 1.0f};
  return camera;
}

TEST(ViewCulling, NearObjectsAlwaysFarOnesNeverBetweenByTheAngle) {
  const ObjectFrame camera = LevelCamera();
  struct Case {
    const char* what;
    Vec3 at;
    CullRange range;
    bool placard;  // measured by plain distance
    bool drawn;
  };
  const Case cases[] = {
      {"a rival 250 behind", {0, 0, -250}, RIVAL_CULL, false, true},
      {"a rival 400 behind", {0, 0, -400}, RIVAL_CULL, false, false},
      {"a tree 6999 ahead", {0, 0, 6999}, TREE_CULL, false, true},
      {"a tree 7001 ahead", {0, 0, 7001}, TREE_CULL, false, false},
      {"a spark ring 5001 ahead", {0, 0, 5001}, SPARK_CULL, false, false},
      {"a placard 2000 behind", {0, 0, -2000}, PLACARD_CULL, true, true},
      {"a placard 2001 behind", {0, 0, -2001}, PLACARD_CULL, true, false},
      {"a tree 3000 off at 45 degrees", {3000, 0, 3000}, TREE_CULL, false, true},
      {"a tree 3000 off to the side", {3000, 0, 0}, TREE_CULL, false, false},
  };
  for (const Case& c : cases) {
    const float measure =
        c.placard ? Distance(camera.position, c.at) : DistanceSquared(camera.position, c.at);
    EXPECT_EQ(InView(camera, c.at, measure, c.range), c.drawn) << c.what;
  }
}

TEST(ViewCulling, WithBothYsAtOneTheCutOffLiesAbout1Point033RadOffTheView) {
  // A far object straight ahead is already 0.785 rad off: (0, 1, 1) against
  // (0, 1, 0). The cut-off of 1.2 between (0, 1, 1) and (sin a, 1, cos a) x r
  // for a far r falls near a = 1.033.
  const ObjectFrame camera = LevelCamera();
  auto drawnAt = [&](float angle) {
    const Vec3 at{3000.0f * std::sin(angle), 0.0f, 3000.0f * std::cos(angle)};
    return InView(camera, at, DistanceSquared(camera.position, at), TREE_CULL);
  };
  EXPECT_TRUE(drawnAt(1.0f));
  EXPECT_FALSE(drawnAt(1.07f));
}

}  // namespace
