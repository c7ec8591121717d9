/*
 * Checks which step of the start countdown belongs to a remaining time, and with which text, scale
 * divisor and sound.
 */
#include <gtest/gtest.h>

#include <string>

#include "race/StartCountdown.h"

namespace {

TEST(StartCountdown, EachSecondShowsItsStepGrowingFromDivisorTwo) {
  struct Case {
    float t;
    const char* text;  // null: nothing drawn
    float divisor;
    int32_t stage;  // whose sound plays
  };
  // The divisor falls from 2 by 1.8 per second within each step: 1.95 is 0.05 into its second,
  // giving 2 - 0.09 = 1.91.
  const Case cases[] = {
      {6.0f, nullptr, 0, 0},     {4.5f, nullptr, 0, 0},     {4.0f, "3", 2.0f, 1},
      {3.0f, "2", 2.0f, 2},      {2.999f, "2", 1.9982f, 2}, {1.95f, "1", 1.91f, 3},
      {0.5f, "GO !!!", 1.1f, 4}, {0.0f, nullptr, 0, 0},     {-0.25f, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    const CountdownStep* step = CountdownStepAt(c.t);
    if (!c.text) {
      EXPECT_EQ(step, nullptr) << "T = " << c.t;
      continue;
    }
    // Fatal, since the lines below read through the pointer.
    ASSERT_NE(step, nullptr) << "T = " << c.t;
    EXPECT_EQ(std::string(step->text), c.text) << "T = " << c.t;
    EXPECT_NEAR(CountdownScale(*step, c.t), c.divisor, 1e-4f) << "T = " << c.t;
    EXPECT_EQ(step->stage, c.stage) << "T = " << c.t;
    EXPECT_EQ(std::string(step->sound), c.stage == 4 ? "count_last.wav" : "count.wav");
  }
}

}  // namespace
