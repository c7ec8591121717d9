#include "core/Random.h"

namespace {
uint32_t randomState = 1;

constexpr uint32_t MULTIPLIER = 214013u;
constexpr uint32_t INCREMENT = 2531011u;

uint32_t Step(uint32_t state) {
  return state * MULTIPLIER + INCREMENT;
}

int RawValue(uint32_t state) {
  return static_cast<int>((state >> 16) & 32767u);
}
}  // namespace

void SeedRandom(uint32_t seed) {
  randomState = seed;
}

uint32_t RandomState() {
  return randomState;
}

int NextRandom() {
  randomState = Step(randomState);
  return RawValue(randomState);
}

int RandomInt(int lo, int hi) {
  // Draw even for an empty range, so that the values later callers see do
  // not depend on whether one caller's bounds were degenerate.
  int64_t r = NextRandom();
  int64_t width = static_cast<int64_t>(hi) - lo;
  if (width <= 0) return lo;
  return static_cast<int>(lo + r % width);
}

bool RandomPairCanGive(int firstWidth, int firstLo, int firstHi, int secondWidth, int secondLo,
                       int secondHi) {
  // A pair's first value is read from the state one step on. Every step
  // flips the state's lowest bit, and the rule's period passes all 2^32
  // states, so the pairs to come start at every state of the parity opposite
  // to the present one, and only at those. The first value is bits 16 to 30
  // of that state; the second depends on its bits below 31 alone.
  const uint32_t parity = (randomState & 1u) ^ 1u;
  for (uint32_t first = 0; first < 32768u; ++first) {
    const int64_t column = int64_t{first} % firstWidth;
    if (column < firstLo || column > firstHi) continue;
    for (uint32_t low = parity; low < 65536u; low += 2) {
      const int64_t row = int64_t{RawValue(Step(first << 16 | low))} % secondWidth;
      if (row >= secondLo && row <= secondHi) return true;
    }
  }
  return false;
}
