#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/emu/gfx/Types.h"

// The lights file "lights1.txt": a label and the ambient colour (an integer
// of automatic base), then entries of 13 labels and 26 numbers each: label,
// type; label, diffuse r g b a; label, specular r g b a; label, ambient
// r g b a; label, position x y z; label, direction x y z; then label and one
// number each for range, falloff, attenuation 0, 1 and 2, theta and phi.
// Labels are any words; 9999 in a float place stands for its default.

// One entry as written: the numbers in a light record's layout, the type
// apart.
struct LightEntry {
  int64_t type = 0;
  platform::gfx::Light values{};
};

struct LightsFile {
  bool ambientRead = false;  // a missing or unreadable ambient colour leaves it unset
  uint32_t ambient = 0;
  std::vector<LightEntry> entries;  // up to the first entry not read whole
  bool overLimit = false;           // entries past MAX_TRACK_LIGHTS were left unread
};

// Reads at most MAX_TRACK_LIGHTS entries.
LightsFile ParseLightsFile(std::string_view text);

// The light an entry makes: a white light of the entry's type at its
// position, shining along the position normalised, range 1000; then every
// colour component, the direction (all three, when its x is given), the
// range, the attenuations, theta and phi that are not 9999 taken from the
// entry. The falloff is read but never applied: it stays 0.
platform::gfx::Light MakeLight(const LightEntry& entry);
