#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/DevControls.h"

namespace {

TEST(DevControls, AKeyScriptLineHoldsItsKeyCodesOrNoneWhenItIsBad) {
  struct Case {
    const char* line;
    bool good;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"", true, {}},
      {"38", true, {38}},
      {"  38\t37 65 ", true, {38, 37, 65}},
      {"1 255", true, {1, 255}},
      {"0", false, {}},
      {"256", false, {}},
      {"38 up", false, {}},
      {"38x", false, {}},
      {"-38", false, {}},
      {"99999999999999999999", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> keys = {7};
    EXPECT_EQ(ParseKeyScriptLine(c.line, keys), c.good) << '"' << c.line << '"';
    EXPECT_EQ(keys, c.keys) << '"' << c.line << '"';
  }
}

}  // namespace
