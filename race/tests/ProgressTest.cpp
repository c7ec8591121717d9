/*
 * Checks how a rider's position becomes laps and a rank: the path point moves on, passing from the
 * last point to point 0 counts a lap, and laps and point together make the score that the
 * standings are sorted by. The first tests call the functions on plain data. StandingsTest then
 * checks the same rules through UpdateLapProgress and UpdateStandings, which work on shared
 * globals, so the fixture sets those before each test and empties the lists after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "race/Progress.h"
#include "race/RaceState.h"
#include "race/Riders.h"

namespace {

// n points 500 apart along x.
std::vector<ObjectFrame> Line(int n) {
  std::vector<ObjectFrame> path(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) path[size_t(i)].position = {float(i) * 500.0f, 0.0f, 0.0f};
  return path;
}

TEST(AdvancePathPoint, MovesOnThroughThePointsInReachAndInTheWindow) {
  struct Case {
    const char* what;
    int points;
    Vec3 position;
    int32_t from;
    int32_t window;
    int32_t to;
    int laps;
  };
  // At x = 3000 points 5, 6 and 7 are 500, 0 and 500 away, while 4 and 8 are exactly 1000 away and
  // so out of reach: the walk from 4 ends at 7, the furthest in reach, not the closest. At the
  // origin, the walk from 19 wraps to 0, counts the lap and goes on to 1, since point 2 is again
  // exactly 1000 away.
  const Case cases[] = {
      {"no point in reach", 20, {3000, 1200, 0}, 4, 10, 4, 0},
      {"the nearest points ahead", 20, {3000, 0, 0}, 4, 10, 7, 0},
      {"reach is strictly below 1000", 20, {2000, 0, 1000}, 2, 10, 2, 0},
      {"the points behind count for nothing", 20, {1000, 0, 0}, 6, 10, 6, 0},
      {"a lap only from the last point", 20, {0, 0, 0}, 19, 10, 1, 1},
      {"point 0 from another point is no lap", 20, {0, 0, 0}, 18, 10, 18, 0},
  };
  for (const Case& c : cases) {
    const std::vector<ObjectFrame> path = Line(c.points);
    int32_t point = c.from;
    int laps = 0;
    AdvancePathPoint(path, c.position, point, c.window, [&] { ++laps; });
    EXPECT_EQ(point, c.to) << c.what;
    EXPECT_EQ(laps, c.laps) << c.what;
  }
}

TEST(AdvancePathPoint, ChainsJumpsOfAtMostTheWindowWithinOneCall) {
  // Points 50 apart: all of the first 20 lie within reach of the origin.
  std::vector<ObjectFrame> path(30);
  for (size_t i = 0; i < path.size(); ++i) path[i].position = {float(i) * 50.0f, 0.0f, 0.0f};
  // Point 19 lies at 950 and point 20 at 1000, just out of reach, so both walks end at 19.
  int32_t player = 0, rival = 0;
  AdvancePathPoint(path, {0, 0, 0}, player, PLAYER_PROGRESS_WINDOW, [] {});
  AdvancePathPoint(path, {0, 0, 0}, rival, RIVAL_PROGRESS_WINDOW, [] {});
  EXPECT_EQ(player, 19) << "every point within 1000 is less than 10 ahead of the one before";
  EXPECT_EQ(rival, 19);
  // Points 300 apart, the rider at point 0: points 1, 2, 3 are within reach.
  path = Line(30);
  for (size_t i = 0; i < path.size(); ++i) path[i].position.x = float(i) * 300.0f;
  player = 0;
  AdvancePathPoint(path, {0, 0, 0}, player, PLAYER_PROGRESS_WINDOW, [] {});
  EXPECT_EQ(player, 3);
  // A gap: reach covers points 1 and 6 only; 6 is 5 ahead of 1, past a
  // rival's window but inside the player's.
  std::vector<ObjectFrame> gap(10);
  for (size_t i = 0; i < gap.size(); ++i) gap[i].position = {0.0f, 0.0f, 5000.0f + float(i)};
  gap[1].position = {100, 0, 0};
  gap[6].position = {200, 0, 0};
  int32_t p = 0, r = 0;
  AdvancePathPoint(gap, {0, 0, 0}, p, PLAYER_PROGRESS_WINDOW, [] {});
  AdvancePathPoint(gap, {0, 0, 0}, r, RIVAL_PROGRESS_WINDOW, [] {});
  EXPECT_EQ(p, 6);
  EXPECT_EQ(r, 1);
}

TEST(SortStandings, RanksHighestFirstWithTheExchangeSort) {
  // Equal scores do not keep their order: exchanging rider 2 to the front puts rider 0 last,
  // behind rider 1. A stable sort would give 2, 0, 1.
  std::vector<StandingEntry> entries = {{0, 5.0f}, {1, 5.0f}, {2, 7.0f}};
  SortStandings(entries);
  EXPECT_EQ(entries[0].riderIndex, 2);
  EXPECT_EQ(entries[1].riderIndex, 1);
  EXPECT_EQ(entries[2].riderIndex, 0);
  // A lap is worth 99999, so one lap at point 0 still outranks no lap at point 99998.
  EXPECT_EQ(ProgressScore(1, 0), 99999.0f);
  EXPECT_GT(ProgressScore(1, 0), ProgressScore(0, 99998));
}

// Riders on a path of 20 points 500 apart, the player alone unless rivals
// are added.
class StandingsTest : public testing::Test {
 protected:
  void SetUp() override {
    pathPoints = Line(20);
    rivalRiders.clear();
    lapClock = RaceClock();
    bestLap = {100.0f, 100.0f, 100.0f, 100.0f};
  }
  void TearDown() override {
    playerRiders.clear();
    rivalRiders.clear();
    pathPoints.clear();
  }
  static void At(AnimatedModel& model, int point) {
    model.frame.position = {float(point) * 500.0f, 0.0f, 0.0f};
  }
  // The racing player alone in playerRiders, which owns it.
  static PlayerRider& OnlyPlayer() {
    playerRiders.clear();
    return *playerRiders.emplace_back(std::make_unique<PlayerRider>());
  }
  // A rival added after the others to rivalRiders, which owns it.
  static RivalRider& AddRival() {
    return *rivalRiders.emplace_back(std::make_unique<RivalRider>());
  }

  // Bound while the fixture is constructed, which gtest does before SetUp. SetUp must therefore
  // leave playerRiders alone: clearing it there would destroy the rider this reference names.
  PlayerRider& player = OnlyPlayer();
};

TEST_F(StandingsTest, ALapKeepsTheBestTimeAndStartsTheClockAgainButAfterTheLast) {
  player.totalLaps = 2;
  player.pathPoint = 19;
  At(player.riderModel, 0);
  // The fields are hours, minutes, seconds and a fraction: 1:05.50 beats the best lap from SetUp.
  // This is lap 1 of 2, so the clock restarts.
  lapClock = {0.0f, 1.0f, 5.0f, 0.5f};
  player.UpdateLapProgress();
  EXPECT_EQ(player.lapsDone, 1);
  EXPECT_EQ(player.pathPoint, 1) << "the walk goes on from point 0";
  EXPECT_EQ(bestLap.minutes, 1.0f);
  EXPECT_EQ(bestLap.seconds, 5.0f);
  EXPECT_EQ(lapClock.Hundredths(), 0.0f) << "a new lap starts at 0";
  // A slower last lap: the best stays, the clock keeps the lap's time.
  player.pathPoint = 19;
  // Lap 2 of 2 takes 2:00, slower than 1:05.50, and with no lap to follow the clock is left as it
  // is.
  lapClock = {0.0f, 2.0f, 0.0f, 0.0f};
  player.UpdateLapProgress();
  EXPECT_EQ(player.lapsDone, 2);
  EXPECT_EQ(bestLap.minutes, 1.0f);
  EXPECT_EQ(lapClock.minutes, 2.0f);
}

TEST_F(StandingsTest, EqualScoresFollowTheExchangeSort) {
  RivalRider& rival0 = AddRival();
  RivalRider& rival1 = AddRival();
  // All three far from the path: no progress, scores as set.
  for (AnimatedModel* m : {&player.riderModel, &rival0.riderModel, &rival1.riderModel})
    m->frame.position = {0.0f, 0.0f, 50000.0f};
  // The rivals tie at 5 behind the player's 7 and come out in reverse of the order they were
  // added.
  rival0.pathPoint = 5;
  rival1.pathPoint = 5;
  player.pathPoint = 7;
  UpdateStandings();
  EXPECT_EQ(player.place, 0);
  EXPECT_EQ(rival1.place, 1);
  EXPECT_EQ(rival0.place, 2);
}

TEST_F(StandingsTest, RivalsMoveOnByTheirWindowAndALapOutranksThePath) {
  RivalRider& rival = AddRival();
  rival.pathPoint = 19;
  At(rival.riderModel, 0);
  // At x = 6000 points 11 to 13 are in reach and 14 is exactly 1000 away, so the player moves from
  // 10 to 13. The rival's lap scores 99999 + 1 = 100000 against that 13.
  At(player.riderModel, 12);
  player.pathPoint = 10;
  UpdateStandings();
  EXPECT_EQ(rival.lapsDone, 1);
  EXPECT_EQ(rival.pathPoint, 1);
  EXPECT_EQ(player.pathPoint, 13);
  EXPECT_EQ(rival.place, 0) << "a lap outweighs any path point";
  EXPECT_EQ(player.place, 1);
}

TEST_F(StandingsTest, ThePlayerAloneLeads) {
  player.place = 5;
  UpdateStandings();
  EXPECT_EQ(player.place, 0);
}

TEST_F(StandingsTest, TheNextAiPointWrapsToTheFirst) {
  aiPoints = Line(3);
  RivalRider rival;
  rival.aiPoint = 1;
  rival.NextAiPoint();
  EXPECT_EQ(rival.aiPoint, 2);
  rival.NextAiPoint();
  EXPECT_EQ(rival.aiPoint, 0);
  // TearDown does not touch aiPoints, so the test empties it itself.
  aiPoints.clear();
}

}  // namespace
