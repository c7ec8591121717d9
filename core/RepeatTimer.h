#pragma once

#include <cstdint>

// A countdown that reloads its period a number of times. Users read
// `remaining`: above zero the timer runs, at zero it has expired.
struct RepeatTimer {
  // Repeat counts from this one up never run out.
  static constexpr int32_t ENDLESS_REPEATS = 9999;

  float remaining = 0.0f;
  float period = 0.0f;
  int32_t repeats = 0;

  void Clear() {
    remaining = 0.0f;
    period = 0.0f;
    repeats = 0;
  }
  // The repeat count comes as a float and is truncated toward zero.
  void Start(float seconds, float repeatCount);
  // Counts down by the frame time; a period's overshoot is dropped, not
  // carried into the next one.
  void Tick(float dt);
};
