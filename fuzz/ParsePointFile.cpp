// A point file of the folder "POINTS": any text parsed into points, which are
// finite, three tokens each, at most MAX_TRACK_POINTS of them, and come back
// the same when written out again as z y x.
// Seeds: world/POINTS
// MaxLen: 80000
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzSupport.h"
#include "race/PointFile.h"
#include "race/TextTokens.h"
#include "race/TrackLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool over = false;
  const std::vector<Vec3> points = ParsePointFile(text, &over);
  size_t tokens = 0;
  TokenReader reader(text);
  for (std::string_view token; reader.Next(token);) ++tokens;
  FUZZ_CHECK(3 * points.size() <= tokens, "%zu points from %zu tokens", points.size(), tokens);
  FUZZ_CHECK(points.size() <= MAX_TRACK_POINTS && (!over || points.size() == MAX_TRACK_POINTS),
             "%zu points read, %s the limit", points.size(), over ? "past" : "within");
  FUZZ_CHECK(!over || 3 * (MAX_TRACK_POINTS + 1) <= tokens, "past the limit with %zu tokens",
             tokens);

  std::string written;
  char line[128];
  for (const Vec3& p : points) {
    FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z),
               "a point is not finite");
    std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", double(p.z), double(p.y), double(p.x));
    written += line;
  }
  const std::vector<Vec3> again = ParsePointFile(written);
  FUZZ_CHECK(again.size() == points.size(), "%zu points read back as %zu", points.size(),
             again.size());
  for (size_t i = 0; i < points.size(); ++i)
    FUZZ_CHECK(again[i].x == points[i].x && again[i].y == points[i].y && again[i].z == points[i].z,
               "point %zu reads back differently", i);
  return 0;
}
