/*
 * One scan over the shared pathPoints keeps the nearest index, skipping points outside the window
 * around a usable hint.
 */
#include "race/PathSearch.h"

#include "race/RaceGlobals.h"

namespace {

float HorizontalDistanceSquared(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace

int32_t FindNearestPathPoint(Vec3 position, int32_t hint) {
  const auto n = static_cast<int32_t>(pathPoints.size());
  // Must come before pathPoints[best] is read below.
  if (n == 0) return NO_INDEX;
  const bool everyPoint = hint < 0 || hint >= n;
  int32_t best = everyPoint ? 0 : hint;
  float bestDistance = HorizontalDistanceSquared(position, pathPoints[best].position);
  for (int32_t i = 0; i < n; ++i) {
    // The last test is the wrap past the end: with 100 points and hint 98, the middle test admits
    // 94 to 99 and the last one 0 to 2.
    const bool inWindow = everyPoint || (hint - 5 < i && i < hint + 5) || n - hint + i < 5;
    if (!inWindow) continue;
    const float d = HorizontalDistanceSquared(position, pathPoints[i].position);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}
