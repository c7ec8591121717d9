#include "core/RepeatTimer.h"

void RepeatTimer::Start(float seconds, float repeatCount) {
  remaining = seconds;
  period = seconds;
  // Converting a float outside the integer range is undefined, so counts past
  // it are pinned (they are endless either way) and not-a-number gives 0.
  if (!(repeatCount > -2147483648.0f)) {
    repeats = 0;
  } else if (repeatCount >= 2147483648.0f) {
    repeats = ENDLESS_REPEATS;
  } else {
    repeats = static_cast<int32_t>(repeatCount);
  }
}

void RepeatTimer::Tick(float dt) {
  remaining -= dt;
  if (remaining > 0.0f) return;
  remaining = 0.0f;
  if (repeats > 0 && repeats < ENDLESS_REPEATS) {
    remaining = period;
    --repeats;
  }
  if (repeats >= ENDLESS_REPEATS) remaining = period;
}
