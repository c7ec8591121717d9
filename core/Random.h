#pragma once

#include <cstdint>

// The game's one pseudo-random generator, shared by every user on the one
// thread: a 32-bit linear congruential rule with 15-bit results, the same on
// every system. Its state is 1 until the first seeding.

// Sets the generator's state (the game seeds it with the calendar time).
void SeedRandom(uint32_t seed);

// The generator's state now, as the race report records it.
uint32_t RandomState();

// The next raw value, 0 .. 32767.
int NextRandom();

// lo + (next raw value mod (hi - lo)): lo .. hi - 1, though a width above
// 32768 never reaches its upper part. A width of zero or less gives lo.
int RandomInt(int lo, int hi);
