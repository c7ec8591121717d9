#include <gtest/gtest.h>

#include <set>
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

// The second values that follow a first value of `first`, found by running
// the generator from every state that gives it: states one step before those
// whose bits 16 to 30 are `first`, of one parity.
std::set<int> SecondValuesAfter(int first, uint32_t parity) {
  uint32_t inverse = 214013u;  // of the multiplier, modulo 2^32, by Newton's steps
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  std::set<int> seconds;
  for (uint32_t low = 0; low < 65536u; ++low) {
    const uint32_t next = uint32_t(first) << 16 | low;
    const uint32_t state = (next - 2531011u) * inverse;
    if ((state & 1u) != parity) continue;
    SeedRandom(state);
    EXPECT_EQ(NextRandom(), first);
    seconds.insert(NextRandom());
  }
  return seconds;
}

// Pairs of values that the generator gives in turn, and pairs it never
// gives from a state of that parity, at full width and folded by a modulus.
TEST(RandomTest, APairCanComeUpExactlyWhenTheGeneratorGivesIt) {
  for (const uint32_t parity : {0u, 1u}) {
    const int first = parity ? 12345 : 41;
    const std::set<int> seconds = SecondValuesAfter(first, parity);
    ASSERT_GT(seconds.size(), 1000u);
    ASSERT_LT(seconds.size(), 32768u) << "some pairs never come up";
    // Pairs of two steps each keep the parity of the state they start from.
    const uint32_t from = parity;
    int given = 0, never = 0;
    for (int second = 0; second < 32768 && (given < 20 || never < 20); second += 7) {
      const bool comes = seconds.contains(second);
      SeedRandom(from);
      EXPECT_EQ(RandomPairCanGive(32768, first, first, 32768, second, second), comes)
          << first << ", " << second << " from parity " << from;
      (comes ? given : never) += 1;
    }
    EXPECT_GE(never, 20);
  }

  // Every pair drawn comes up, at any widths; a range of columns past the
  // draw's reach never does.
  struct Widths {
    int first, second;
  };
  for (const Widths w : {Widths{64, 64}, Widths{1000, 40000}, Widths{40000, 3}}) {
    for (const uint32_t seed : {1u, 2u}) {
      SeedRandom(seed);
      for (int i = 0; i < 50; ++i) {
        const int column = RandomInt(0, w.first), row = RandomInt(0, w.second);
        const uint32_t state = RandomState();
        SeedRandom(seed);
        ASSERT_TRUE(RandomPairCanGive(w.first, column, column, w.second, row, row))
            << column << ", " << row << " of " << w.first << " x " << w.second;
        SeedRandom(state);
      }
    }
  }
  SeedRandom(1);
  EXPECT_FALSE(RandomPairCanGive(40000, 32768, 39999, 3, 0, 2));
  EXPECT_TRUE(RandomPairCanGive(40000, 32767, 39999, 3, 0, 2));
}

}  // namespace
