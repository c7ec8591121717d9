/*
 * Pins the exact text of ResultLine: four fields parted by tabs, with a total of 99.99 cut to 99
 * and a name of 199 letters kept whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "race/RaceResult.h"

namespace {

TEST(RaceResult, TheLineJoinsTheFixedDateNameSkillAndTheWholeTotalByTabs) {
  EXPECT_EQ(ResultLine("noname", 1, 123456.7f), "2000-Feb-21\tnoname\t1\t123456");
  EXPECT_EQ(ResultLine("Ann Lee", 0, 99.99f), "2000-Feb-21\tAnn Lee\t0\t99")
      << "spaces stay, the total is cut towards zero";
  const std::string longName(199, 'n');
  EXPECT_EQ(ResultLine(longName.c_str(), 2, 360000.0f), "2000-Feb-21\t" + longName + "\t2\t360000")
      << "a long name is written whole";
}

}  // namespace
