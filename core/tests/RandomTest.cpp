#include <gtest/gtest.h>

#include <vector>

#include "core/Random.h"

namespace {

TEST(RandomTest, SeededGeneratorGivesTheFixedSequence) {
  struct Case {
    uint32_t seed;
    std::vector<int> first;
  };
  const Case cases[] = {
      {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}},
      {12345, {7584, 19164, 25795, 22125, 5828}},
  };
  for (const Case& c : cases) {
    SeedRandom(c.seed);
    for (size_t i = 0; i < c.first.size(); ++i) {
      EXPECT_EQ(NextRandom(), c.first[i]) << "value " << i << " after seed " << c.seed;
    }
  }
}

TEST(RandomTest, RandomIntIsTheLowBoundPlusTheDrawModuloTheWidth) {
  SeedRandom(1);
  EXPECT_EQ(RandomInt(0, 17), 41 % 17);
  EXPECT_EQ(RandomInt(-5, 5), -5 + 18467 % 10);
  EXPECT_EQ(RandomInt(0, 100000), 6334) << "a wide range gets the raw value";
}

TEST(RandomTest, RandomIntStaysInItsRange) {
  struct Case {
    int lo, hi, min, max;
  };
  const Case cases[] = {
      {3, 4, 3, 3},
      {0, 2, 0, 1},
      {0, 100000, 0, 32767},
      {-10, -7, -10, -8},
  };
  SeedRandom(7);
  for (const Case& c : cases) {
    for (int i = 0; i < 2000; ++i) {
      int r = RandomInt(c.lo, c.hi);
      ASSERT_GE(r, c.min) << "RandomInt(" << c.lo << ", " << c.hi << ")";
      ASSERT_LE(r, c.max) << "RandomInt(" << c.lo << ", " << c.hi << ")";
    }
  }
}

TEST(RandomTest, EmptyOrReversedRangeGivesTheLowBound) {
  struct Case {
    int lo, hi;
  };
  const Case cases[] = {{5, 5}, {0, 0}, {10, 3}, {-1, -2}, {2147483647, -2147483647 - 1}};
  SeedRandom(1);
  for (const Case& c : cases) {
    EXPECT_EQ(RandomInt(c.lo, c.hi), c.lo) << "RandomInt(" << c.lo << ", " << c.hi << ")";
  }
  EXPECT_EQ(NextRandom(), 15724) << "each call draws one value, whatever its bounds";
}

}  // namespace
