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

// Whether pairs of draws RandomInt(0, firstWidth) then RandomInt(0,
// secondWidth), the first pair made from the present state and each later one
// right after the pair before, can ever give a first value in firstLo ..
// firstHi together with a second in secondLo .. secondHi. Widths of at least 1.
bool RandomPairCanGive(int firstWidth, int firstLo, int firstHi, int secondWidth, int secondLo,
                       int secondHi);
