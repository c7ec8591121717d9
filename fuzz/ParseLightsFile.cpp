// The lights file "lights1.txt": any text parsed, then every entry turned into
// a light. An entry takes 39 tokens, so there are never more entries than
// that allows, and none without an ambient colour; a light holds every value
// of its entry that is not 9999, never a falloff, and white where the entry
// says 9999 to a diffuse colour.
// Seeds: world/lights*.txt
// MaxLen: 32768
#include <cmath>
#include <cstdint>
#include <string_view>

#include "fuzz/support/FuzzSupport.h"
#include "race/LightsFile.h"
#include "race/TextTokens.h"
#include "race/TrackLimits.h"

namespace {

void CheckTaken(float given, float light, float byDefault, const char* what) {
  const float expected = given == 9999.0f ? byDefault : given;
  FUZZ_CHECK(std::isfinite(given), "the entry's %s is not finite", what);
  FUZZ_CHECK(light == expected, "the light's %s is %g, not %g", what, double(light),
             double(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LightsFile file = ParseLightsFile(text);
  size_t tokens = 0;
  TokenReader reader(text);
  for (std::string_view token; reader.Next(token);) ++tokens;
  FUZZ_CHECK(file.ambientRead || file.entries.empty(), "entries without an ambient colour");
  FUZZ_CHECK(2 + 39 * file.entries.size() <= tokens || file.entries.empty(),
             "%zu entries from %zu tokens", file.entries.size(), tokens);
  FUZZ_CHECK(file.entries.size() <= MAX_TRACK_LIGHTS &&
                 (!file.overLimit || file.entries.size() == MAX_TRACK_LIGHTS),
             "%zu entries read, %s the limit", file.entries.size(),
             file.overLimit ? "past" : "within");
  for (const LightEntry& entry : file.entries) {
    const platform::gfx::Light& given = entry.values;
    const platform::gfx::Light light = MakeLight(entry);
    FUZZ_CHECK(light.type == static_cast<uint32_t>(entry.type), "the type changed");
    CheckTaken(given.diffuse.r, light.diffuse.r, 1.0f, "diffuse red");
    CheckTaken(given.diffuse.a, light.diffuse.a, 0.0f, "diffuse alpha");
    CheckTaken(given.specular.g, light.specular.g, 0.0f, "specular green");
    CheckTaken(given.ambient.b, light.ambient.b, 0.0f, "ambient blue");
    CheckTaken(given.range, light.range, 1000.0f, "range");
    CheckTaken(given.attenuation1, light.attenuation1, 0.0f, "attenuation 1");
    CheckTaken(given.phi, light.phi, 0.0f, "phi");
    FUZZ_CHECK(light.falloff == 0.0f, "a falloff of %g was applied", double(light.falloff));
    if (given.direction.x != 9999.0f)
      FUZZ_CHECK(light.direction.z == given.direction.z, "the direction was not taken whole");
  }
  return 0;
}
