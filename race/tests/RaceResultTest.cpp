#include <gtest/gtest.h>

#include <string>

#include "race/RaceResult.h"

namespace {

TEST(RaceResult, TheLineJoinsDayNameSkillAndTheWholeTotalByTabs) {
  EXPECT_EQ(ResultLine("2026-Dec-15", "noname", 1, 123456.7f), "2026-Dec-15\tnoname\t1\t123456");
  EXPECT_EQ(ResultLine("2026-Dec-15", "Ann Lee", 0, 99.99f), "2026-Dec-15\tAnn Lee\t0\t99")
      << "spaces stay, the total is cut towards zero";
  const std::string longName(199, 'n');
  const std::string line = ResultLine("2026-Dec-15", longName.c_str(), 2, 360000.0f);
  EXPECT_EQ(line, "2026-Dec-15\t" + longName + "\t2\t360000") << "a long name is written whole";
}

TEST(RaceResult, TheDayIsWrittenInTheTablesForm) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(ResultDate(1765800000), "2025-Dec-15");
  EXPECT_EQ(ResultDate(951091200), "2000-Feb-21");
  EXPECT_EQ(ResultDate(0), "1970-Jan-01");
}

}  // namespace
