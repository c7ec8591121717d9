#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// The sample rate of the synthesised sounds.
constexpr uint32_t SOUND_RATE = 22050;

// The twelve sounds of the race and the menus, in the order the game loads them.
extern const char* const SOUND_NAMES[12];

// The samples of one of them (mono, 16-bit, SOUND_RATE), synthesised the same
// way on every build; empty for another name.
std::vector<int16_t> SynthesiseSound(const std::string& name);

// Writes the twelve into "sound/" of the world `folder`. Returns 0, or a
// negative value after reporting a failure on stderr.
int WriteSounds(const std::string& folder);

}  // namespace content
