/*
 * Checks the search for the path point nearest to a position, which looks either at a window
 * around a hinted index or, without a usable hint, at the whole list. The points are the global
 * pathPoints, so each test lays out its own before it searches.
 */
#include <gtest/gtest.h>

#include "race/PathSearch.h"
#include "race/RaceGlobals.h"

namespace {

// Points 1000 apart along x, at height 0.
void MakePath(int n) {
  pathPoints.assign(size_t(n), ObjectFrame());
  for (int i = 0; i < n; ++i) pathPoints[size_t(i)].position = {float(i) * 1000.0f, 0.0f, 0.0f};
}

// The offset of 300 in z is the same for every point of the path, so it changes no order and
// breaks no tie.
Vec3 Near(int i, float dx = 0.0f, float dy = 0.0f) {
  return {float(i) * 1000.0f + dx, dy, 300.0f};
}

TEST(FindNearestPathPoint, SearchesAWindowAroundTheHintOrEveryPoint) {
  struct Case {
    const char* what;
    Vec3 position;
    int32_t hint;
    int32_t result;
  };
  // With hint 10 the search gets as far as 14, four points on. From 99 the same reach passes the
  // end and goes on at 0, 1 and 2.
  const Case cases[] = {
      {"the window runs on past the last point", Near(2), 99, 2},
      {"the window does not run back before point 0", Near(98), 0, 4},
      {"the hint wins a tie", Near(10, 500), 10, 10},
      {"a tie without the hint goes to the lower index", Near(15, 500), 14, 15},
      {"every point, nearest point 0", Near(0, -200), NO_INDEX, 0},
      {"every point, a tie goes to the lower index", Near(5, 500), NO_INDEX, 5},
      {"heights play no part", Near(5, 0, 1000), NO_INDEX, 5},
      {"a point past the window is not looked at", Near(20), 10, 14},
      {"a hint outside the list searches every point", Near(42), 100, 42},
      {"a negative hint searches every point", Near(42), -3, 42},
  };
  MakePath(100);
  for (const Case& c : cases)
    EXPECT_EQ(FindNearestPathPoint(c.position, c.hint), c.result) << c.what;
}

TEST(FindNearestPathPoint, EqualDistancesAroundTheNearestPointsKeepTheLowest) {
  // Points 3 and 7 at the same distance, nearer than all others.
  pathPoints.assign(10, ObjectFrame());
  // The other points lie at least 5000 away in z, while 3 and 7 are both 100 from x = 100.
  for (int i = 0; i < 10; ++i) pathPoints[size_t(i)].position = {float(i) * 1000.0f, 0, 5000};
  pathPoints[3].position = {0, 0, 0};
  pathPoints[7].position = {200, 0, 0};
  EXPECT_EQ(FindNearestPathPoint({100, 50, 0}, NO_INDEX), 3);
}

TEST(FindNearestPathPoint, WithoutPointsThereIsNoNearestPoint) {
  pathPoints.clear();
  EXPECT_EQ(FindNearestPathPoint({0, 0, 0}, NO_INDEX), NO_INDEX);
  EXPECT_EQ(FindNearestPathPoint({0, 0, 0}, 3), NO_INDEX);
}

}  // namespace
