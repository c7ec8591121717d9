/*
 * Text becomes light entries, and each entry later becomes a light record. ParseLightsFile pulls
 * tokens in a fixed order through ReadLabel, ReadNumbers and ReadEntry, which all advance one
 * shared reader, so one missing token shifts the meaning of those after it. MakeLight starts from
 * the values of FillLight and lets TakeGiven overwrite them.
 */
#include "race/LightsFile.h"

#include <string_view>

#include "race/TextTokens.h"
#include "race/TrackLimits.h"
#include "shell/DeviceHelpers.h"

namespace {

// The value standing for "the default of this place"; compared exactly.
constexpr float DEFAULT_MARK = 9999.0f;

// The word is dropped unchecked, so a number standing where a label belongs is swallowed as the
// label.
bool ReadLabel(TokenReader& reader) {
  std::string_view label;
  return reader.Next(label);
}

// A failure partway leaves the earlier places already overwritten.
bool ReadNumbers(TokenReader& reader, std::initializer_list<float*> places) {
  if (!ReadLabel(reader)) return false;
  for (float* place : places)
    if (!reader.NextFloat(*place)) return false;
  return true;
}

// The chain of && fixes the reading order and stops at the first failure, leaving the entry half
// filled; it may be used only after true.
bool ReadEntry(TokenReader& reader, LightEntry& entry) {
  platform::gfx::Light& l = entry.values;
  return ReadLabel(reader) && reader.NextInteger(entry.type) &&
         ReadNumbers(reader, {&l.diffuse.r, &l.diffuse.g, &l.diffuse.b, &l.diffuse.a}) &&
         ReadNumbers(reader, {&l.specular.r, &l.specular.g, &l.specular.b, &l.specular.a}) &&
         ReadNumbers(reader, {&l.ambient.r, &l.ambient.g, &l.ambient.b, &l.ambient.a}) &&
         ReadNumbers(reader, {&l.position.x, &l.position.y, &l.position.z}) &&
         ReadNumbers(reader, {&l.direction.x, &l.direction.y, &l.direction.z}) &&
         ReadNumbers(reader, {&l.range}) && ReadNumbers(reader, {&l.falloff}) &&
         ReadNumbers(reader, {&l.attenuation0}) && ReadNumbers(reader, {&l.attenuation1}) &&
         ReadNumbers(reader, {&l.attenuation2}) && ReadNumbers(reader, {&l.theta}) &&
         ReadNumbers(reader, {&l.phi});
}

// A range of 9999 keeps the value already in place, while 9998.5 replaces it.
void TakeGiven(float& place, float given) {
  if (given != DEFAULT_MARK) place = given;
}

void TakeGiven(platform::gfx::ColorValue& place, const platform::gfx::ColorValue& given) {
  TakeGiven(place.r, given.r);
  TakeGiven(place.g, given.g);
  TakeGiven(place.b, given.b);
  TakeGiven(place.a, given.a);
}

}  // namespace

LightsFile ParseLightsFile(std::string_view text) {
  LightsFile file;
  TokenReader reader(text);
  int64_t ambient = 0;
  // Without the ambient colour no entry is tried.
  if (!ReadLabel(reader) || !reader.NextInteger(ambient)) return file;
  file.ambientRead = true;
  // The cast keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
  file.ambient = static_cast<uint32_t>(ambient);
  // One entry serves every round: a successful ReadEntry rewrites the type and all 25 floats, so
  // nothing carries over.
  LightEntry entry;
  while (ReadEntry(reader, entry)) {
    // Tested with a further whole entry in hand: exactly MAX_TRACK_LIGHTS entries leave the flag
    // clear, even with a broken tail behind them.
    file.overLimit = file.entries.size() == MAX_TRACK_LIGHTS;
    if (file.overLimit) break;
    file.entries.push_back(entry);
  }
  return file;
}

platform::gfx::Light MakeLight(const LightEntry& entry) {
  const platform::gfx::Light& given = entry.values;
  platform::gfx::Light light;
  // This must come first, since TakeGiven leaves a defaulted place as it finds it. The position
  // goes in without a test against the mark.
  FillLight(light, static_cast<uint32_t>(entry.type), given.position.x, given.position.y,
            given.position.z);
  TakeGiven(light.diffuse, given.diffuse);
  TakeGiven(light.specular, given.specular);
  TakeGiven(light.ambient, given.ambient);
  if (given.direction.x != DEFAULT_MARK) light.direction = given.direction;
  TakeGiven(light.range, given.range);
  TakeGiven(light.attenuation0, given.attenuation0);
  TakeGiven(light.attenuation1, given.attenuation1);
  TakeGiven(light.attenuation2, given.attenuation2);
  TakeGiven(light.theta, given.theta);
  TakeGiven(light.phi, given.phi);
  return light;
}
