#include "core/Random.h"

namespace {
uint32_t randomState = 1;
}

void SeedRandom(uint32_t seed) {
  randomState = seed;
}

uint32_t RandomState() {
  return randomState;
}

int NextRandom() {
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int>((randomState >> 16) & 32767u);
}

int RandomInt(int lo, int hi) {
  // Draw even for an empty range, so that the values later callers see do
  // not depend on whether one caller's bounds were degenerate.
  int64_t r = NextRandom();
  int64_t width = static_cast<int64_t>(hi) - lo;
  if (width <= 0) return lo;
  return static_cast<int>(lo + r % width);
}
