/*
 * Checks that colour sums stay within 0 .. 255 and that packing cuts fractions off and puts alpha
 * in the top byte.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/FloatColor.h"

namespace {

TEST(FloatColorTest, AddClampedKeepsEveryComponentInRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  FloatColor c;
  c.Set(250, 10, 100, 300);
  EXPECT_EQ(c.a, 300.0f) << "Set stores values out of range";
  c.AddClamped(10, -20, 5.5f, nan);
  EXPECT_EQ(c.r, 255.0f);
  EXPECT_EQ(c.g, 0.0f);
  EXPECT_EQ(c.b, 105.5f);
  EXPECT_EQ(c.a, 0.0f) << "not a number becomes 0";
  c.Clear();
  EXPECT_EQ(c.r + c.g + c.b + c.a, 0.0f);
}

TEST(FloatColorTest, PacksTruncatedComponentsAsArgb) {
  FloatColor c;
  c.Set(25.9f, 25, 255, 150);
  EXPECT_EQ(c.ToArgb(), 0x961919FFu);
  // Clamping comes before packing: 256 has to become FF, since its low byte alone would leave
  // alpha at 0.
  c.Set(-4, 300, 1, 256);
  EXPECT_EQ(c.ToArgb(), 0xFF00FF01u) << "components out of range stay in their own byte";
}

}  // namespace
