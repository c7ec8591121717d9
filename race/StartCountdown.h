#pragma once

#include <cstdint>

// One step of the start countdown: its text, shown while the start timer's
// seconds left lie in (upperEnd - 1, upperEnd]; its sound plays while
// countdownStage is `stage`, which then moves on to stage + 1.
struct CountdownStep {
  const char* text;
  float upperEnd;
  int32_t stage;
  const char* sound;
};

// The step shown with `startLeft` seconds left; null above 4 and at 0 or
// below.
const CountdownStep* CountdownStepAt(float startLeft);
// The font's scale divisor: 2 as the step begins, 0.2 as it ends.
float CountdownScale(const CountdownStep& step, float startLeft);
