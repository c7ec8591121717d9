/*
 * Steps loaded figures through Update and checks where their parts, frames and timers stand
 * afterwards, then covers bounds and path points, which need no updates. Most tests build a
 * one-part figure with One, update it once with no time to put the parts at their world poses, and
 * then let time run in single updates or through Run. That first update has to come before a test
 * reads a mesh position or deals a hit with Knock. The steps are mostly 0.125 or 0.25 s, which
 * floats add up exactly, so a test can name the very update at which something changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/NoIndex.h"
#include "scene/Figure.h"
#include "scene/tests/FigureFixture.h"

namespace {

class FigureTest : public FigureFixture {
 protected:
  // A figure at `position` of one part "cube" with the instance keys `part`
  // and the group keys `group`; pulse factors 1 1 1 unless `group` has its own.
  Figure One(const std::string& part, const std::string& group = "",
             const std::string& position = "[0 0 0]") {
    // A missing .Dscale counts as zero and would pull the part to the origin, so a neutral pulse
    // is added. The test is a plain search for the word in the group keys.
    const std::string pulse =
        group.find("Dscale") == std::string::npos ? " Dscale = [1 1 1 0]" : "";
    return Load(R"(cube = { Xmodel = "cube.x" Scale = [1 1 1] }
Figure1 = { Scale = [1 1 1] Position = )" +
                position + pulse + " " + group + R"( prim1 = { PrimitiveName = "cube" )" + part +
                " } }");
  }
  // Runs `seconds` of updates of `dt`, with the racing player's frame
  // `player` (none unless given).
  static void Run(Figure& f, float seconds, float dt = 0.25f, const ObjectFrame* player = nullptr) {
    // Updates while t is below `seconds`, so 0 runs none, and a span that is no multiple of dt is
    // overrun: 0.3 at 0.25 makes two updates.
    for (float t = 0.0f; t < seconds; t += dt) f.Update(dt, player);
  }
};

TEST_F(FigureTest, PeriodicMovesAndPulsesGoOutAndBack) {
  // A move of 100 a second along x with a period of 2 s.
  Figure move = One("Dynamic = { Move = [1 0 0 100 2] }");
  // Time and expected x. The first half of the period goes out at 100 a second, to 100 at 1 s; the
  // second half comes back to 0 at 2 s, and 3 s repeats 1 s.
  const float moveAt[][2] = {{0, 0}, {0.5f, 50}, {1, 100}, {1.5f, 50}, {2, 0}, {3, 100}};
  float t = 0.0f;
  // Poses the part without advancing its timer, so that the row for 0 s has something to check.
  move.Update(0.0f, nullptr);
  for (auto [at, x] : moveAt) {
    // Runs just the time since the previous row; the gaps are all multiples of Run's 0.25 s.
    Run(move, at - t);
    t = at;
    EXPECT_FLOAT_EQ(move.primitives[0].localFrame.position.x, x) << "move at " << at << " s";
    EXPECT_FLOAT_EQ(move.primitives[0].mesh.frame.position.x, x) << "the mesh follows";
  }

  // A scale pulse of 1 a second over a base of 1, period 4 s.
  Figure pulse = One("Dynamic = { Scale = [1 1 1 4] }");
  // Half the period of 4 s grows by 1 a second, from 1 to 3, and the other half shrinks back.
  const float scaleAt[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 2}, {4, 1}};
  t = 0.0f;
  pulse.Update(0.0f, nullptr);
  for (auto [at, s] : scaleAt) {
    Run(pulse, at - t);
    t = at;
    EXPECT_FLOAT_EQ(pulse.primitives[0].mesh.scale.y, s) << "scale at " << at << " s";
  }

  // The figure's pulse of period 2 s on the home positions.
  Figure breathe = One("Pos = [10 20 30]", "Dscale = [1 1 1 2]");
  // The factor multiplies the home position: at 0.5 s it is 1.5, which puts 10 20 30 at 15 30 45.
  const float factorAt[][2] = {{0, 1}, {0.5f, 1.5f}, {1, 2}, {2, 1}};
  t = 0.0f;
  breathe.Update(0.0f, nullptr);
  for (auto [at, f] : factorAt) {
    Run(breathe, at - t);
    t = at;
    ExpectNear(breathe.primitives[0].localFrame.position, Vec3{10, 20, 30}.Times(f), 1e-4f,
               "pulse at " + std::to_string(at));
  }

  // Without pulse factors the parts without a move sit at the origin.
  Figure flat = Load(R"(cube = { Xmodel = "cube.x" Scale = [1 1 1] }
Figure1 = { Scale = [1 1 1] prim1 = { PrimitiveName = "cube" Pos = [10 20 30] } })");
  flat.Update(0.25f, nullptr);
  ExpectNear(flat.primitives[0].localFrame.position, {0, 0, 0}, 0, "no .Dscale");
}

TEST_F(FigureTest, EachPartTurnsTheFigureOnceAnUpdate) {
  const Figure loaded = Load(R"(cube = { Xmodel = "cube.x" Scale = [1 1 1] }
Figure1 = { Scale = [1 1 1] Dscale = [1 1 1 0] DrotateVector = [0 1 0] DrotateAngleVector = 10
  Dmove = [1 0 0 100 4]
  prim1 = { PrimitiveName = "cube" } prim2 = { PrimitiveName = "cube" }
  prim3 = { PrimitiveName = "cube" } })");
  // Works on a copy, so that the figure without parts below starts from the same unmoved state.
  Figure three = loaded;
  Run(three, 1.0f);
  const float turned = std::atan2(three.frame.right.z, three.frame.right.x);
  // The group's turn is applied once for each part: 3 * 10 degrees * 0.01745 is 0.5235 after 1 s.
  EXPECT_NEAR(turned, 3 * 10 * 0.01745f, 1e-4f) << "three parts, three turns an update";
  // The move is not tripled by the three parts. The full length of 100 also shows that the whole
  // offset lies along one axis; steps added along a turning axis would bend the path and end
  // nearer.
  EXPECT_NEAR(three.frame.position.Length(), 100.0f, 1e-3f) << "moved along its turned x";

  Figure none = loaded;
  none.primitives.clear();
  Run(none, 1.0f);
  ExpectNear(none.frame.right, {1, 0, 0}, 0, "a figure without parts does not turn");
  ExpectNear(none.frame.position, {0, 0, 0}, 0, "nor move");
}

TEST_F(FigureTest, UpdateWithNoTimePutsThePartsAtTheirPosesInTheWorld) {
  Figure f = One("Pos = [10 20 30] Rotate = [0 0 1 30]", "Rotate = [0 1 0 90]", "[100 50 -20]");
  const ObjectFrame before = f.frame;
  f.Update(0.0f, nullptr);
  ExpectNear(f.frame.right, before.right, 0, "nothing turns");
  const Primitive& p = f.primitives[0];
  // The part's 10 20 30 is measured along the figure's own axes. Turned by 90 degrees, right
  // points to +z and forward to -x, so the part stands at about (70, 70, -10).
  const Vec3 expected = f.frame.position.Plus(f.frame.right.Times(10))
                            .Plus(f.frame.up.Times(20))
                            .Plus(f.frame.forward.Times(30));
  ExpectNear(p.mesh.frame.position, expected, 1e-3f, "position");
  // The part's own turn, carried by the figure's.
  const Vec3& r = p.localFrame.right;
  // Axes are carried over like positions, but without adding the figure's position.
  ExpectNear(p.mesh.frame.right,
             f.frame.right.Times(r.x).Plus(f.frame.up.Times(r.y)).Plus(f.frame.forward.Times(r.z)),
             1e-5f, "right axis");
}

TEST_F(FigureTest, AFigureFacingExactlyBackTurnsItsPartsWithoutMirroringThem) {
  Figure f = One("Pos = [0 0 100] Dynamic = { RotateVector = [0 0 1] RotateAngleVector = 45 }");
  // Right exactly (-1, 0, 0): the case in which turning one axis onto the
  // other has no cross product to turn about.
  f.frame.forward.Set(0, 0, -1);
  f.frame.right.Set(-1, 0, 0);
  // Loading leaves the rest frame equal to the frame, so a frame set by hand needs the same.
  f.restFrame = f.frame;
  for (int i = 0; i < 4; ++i) {
    f.Update(0.25f, nullptr);
    const ObjectFrame& local = f.primitives[0].localFrame;
    const ObjectFrame& mesh = f.primitives[0].mesh.frame;
    const std::string when = "update " + std::to_string(i + 1);
    // (x, y, z) of the part stands at (-x, y, -z) in the world.
    ExpectNear(mesh.right, {-local.right.x, local.right.y, -local.right.z}, 1e-5f, when + " right");
    ExpectNear(mesh.up, {-local.up.x, local.up.y, -local.up.z}, 1e-5f, when + " up");
    // In a mirrored pose right is the opposite of up cross forward, so this catches a flipped
    // axis.
    ExpectNear(mesh.right, mesh.up.Cross(mesh.forward), 1e-5f, when + ": mirrored");
    ExpectNear(mesh.position, {0, 0, -100}, 1e-4f, when + " position");
  }
  // Four updates of 0.25 s at 45 degrees a second turn the part by 45 degrees, so right.y is about
  // 0.71. Without this check a part that never turned could pass.
  EXPECT_GT(std::fabs(f.primitives[0].localFrame.right.y), 0.5f) << "the part turned";
}

TEST_F(FigureTest, APushedPartDriftsWalksHomeAndReattaches) {
  Figure f = One("Pos = [0 0 500] Collision = { Move = [2 1 1 3] }");
  f.Update(0.0f, nullptr);
  Primitive& p = f.primitives[0];
  const Vec3 home = p.mesh.frame.position;
  // The hit comes from 100 on the -x side, so the part flies off along +x at 1000 * 2 = 2000 a
  // second. Its countdown is 1 s of drift plus 3 s of return.
  p.Knock(home.Minus(Vec3{100, 0, 0}), 1000.0f);
  EXPECT_EQ(p.mesh.attached, 0);
  EXPECT_FLOAT_EQ(p.mesh.frame.motionSpeed, 2000.0f);
  EXPECT_FLOAT_EQ(p.mesh.countdowns[PUSH_COUNTDOWN], 4.0f);

  const float dt = 0.125f;
  float away = 0.0f;  // along +x from home
  for (int step = 1; step <= 32; ++step) {
    // The drift moves the part at the speed before friction; in the last
    // three seconds it also walks 1000 dt toward home, or lands there.
    const float drift = p.mesh.frame.motionSpeed >= 5.0f ? p.mesh.frame.motionSpeed * dt : 0.0f;
    // The countdown after this update decides: after step 8 it is exactly 3, which is not below 3,
    // so the walk starts with step 9.
    const bool walking = p.mesh.countdowns[PUSH_COUNTDOWN] - dt < 3.0f;
    away += drift;
    if (walking) away = away > 1000.0f * dt ? away - 1000.0f * dt : 0.0f;
    // Comes after the prediction, which needs the speed and countdown as they were before the
    // update.
    f.Update(dt, nullptr);
    if (step == 1) {
      EXPECT_FLOAT_EQ(p.mesh.frame.position.x, 250.0f) << "2000 a second at first";
    }
    // Step 32 completes the 4 s and re-attaches the part, so it is checked after the loop instead.
    if (step < 32) {
      EXPECT_EQ(p.mesh.attached, 0) << "step " << step;
      EXPECT_NEAR(p.mesh.frame.position.x - home.x, away, 0.05f) << "step " << step;
    }
  }
  EXPECT_EQ(p.mesh.attached, 1) << "re-attached 4 s after the hit";
  ExpectNear(p.mesh.frame.position, home, 1e-3f, "back home");

  // Without a return time the part never walks: it snaps home when the
  // countdown ends.
  Figure stay = One("Pos = [0 0 500] Collision = { Move = [2 1 1 0] }");
  stay.Update(0.0f, nullptr);
  Primitive& q = stay.primitives[0];
  q.Knock(home.Minus(Vec3{100, 0, 0}), 1000.0f);
  // Seven updates, one short of the 1 s countdown, so the next update is the one that ends it.
  Run(stay, 0.875f, dt);
  const float drifted = q.mesh.frame.position.x;
  EXPECT_GT(drifted, 1000.0f);
  stay.Update(dt, nullptr);
  EXPECT_EQ(q.mesh.attached, 1);
  ExpectNear(q.mesh.frame.position, home, 1e-3f, "snapped home");
}

TEST_F(FigureTest, AHitWithoutCollisionNumbersOnlyMattersToADrift) {
  Figure still = One("Pos = [0 0 500]");
  still.Update(0.0f, nullptr);
  // The copy is taken before the hit, so after equal updates any difference comes from the hit
  // alone.
  Figure hit = still;
  hit.primitives[0].Knock(Vec3{0, 0, 0}, 1000.0f);
  still.Update(0.25f, nullptr);
  hit.Update(0.25f, nullptr);
  ExpectNear(hit.primitives[0].mesh.frame.position, still.primitives[0].mesh.frame.position, 0,
             "a part at rest");
  EXPECT_EQ(hit.primitives[0].mesh.attached, 1);
  EXPECT_EQ(hit.primitives[0].knocked, 0);

  // A part drifting from a push is stopped by a hit of speed 0.
  Figure pushed = One("Pos = [0 0 500] Collision = { Move = [2 1 5 5] }");
  pushed.Update(0.0f, nullptr);
  Primitive& p = pushed.primitives[0];
  p.Knock(Vec3{0, 0, 0}, 1000.0f);
  pushed.Update(0.25f, nullptr);
  // With the factor gone, the second hit gives a speed of 1000 * 0. The walk home belongs to the
  // last 5 s of the countdown, so it does not move the part in these updates.
  p.pushFactor = 0.0f;
  p.Knock(Vec3{0, 0, 0}, 1000.0f);
  const Vec3 at = p.mesh.frame.position;
  pushed.Update(0.25f, nullptr);
  ExpectNear(p.mesh.frame.position, at, 0, "the drift ended");
}

TEST_F(FigureTest, ASpunPartIsTurnedBackAndTurnsOnItsOwnAgain) {
  Figure f =
      One("Collision = { Rotate = [6 0.5 1] } Dynamic = { RotateVector = [0 1 0] "
          "RotateAngleVector = 10 }");
  f.Update(0.0f, nullptr);
  Primitive& p = f.primitives[0];
  p.Knock(Vec3{-100, 0, 0}, 1000.0f);
  EXPECT_EQ(p.knocked, 1);
  EXPECT_EQ(p.mesh.attached, 1) << "no push factor: the part stays attached";
  EXPECT_FLOAT_EQ(p.localFrame.spinSpeed, 6.0f);
  f.Update(0.125f, nullptr);
  // 6 a second for 0.125 s is a turn of 0.75.
  EXPECT_GT(AngleBetween(p.homeFrame.forward, p.localFrame.forward), 0.5f) << "spun";
  int settledAt = 0;
  for (int step = 2; step <= 400 && !settledAt; ++step) {
    f.Update(0.125f, nullptr);
    if (p.knocked == 0) settledAt = step;
  }
  // Step 8 is the end of the 1 s spin time. A part that never settles leaves settledAt at 0 and
  // fails here too.
  ASSERT_GT(settledAt, 8) << "settled before the spin time of 1 s";
  EXPECT_LT(AngleBetween(p.homeFrame.forward, p.localFrame.forward), 0.11f);
  // The forward and up axes are both compared, because a turn about one of them would leave that
  // one unchanged.
  EXPECT_LT(AngleBetween(p.homeFrame.up, p.localFrame.up), 0.11f);
  // Its own turning waits for the spin to die out, then goes on.
  const Vec3 before = p.localFrame.forward;
  Run(f, 60.0f, 0.125f);
  EXPECT_GT(AngleBetween(before, p.localFrame.forward), 0.01f) << "own turning resumed";
}

TEST_F(FigureTest, AHarmlessFigureFlashesThenWaitsForThePlayerToBeClear) {
  Figure f = One("Pos = [0 0 500]");
  f.Update(0.0f, nullptr);
  // The radius is read next and needs bounds in world terms. For a cube of side 100 half the
  // diagonal is about 86.6, so a player 30 from its middle is well inside.
  f.primitives[0].mesh.ComputeWorldBounds();
  ASSERT_GT(f.primitives[0].mesh.radius, 80.0f);
  ObjectFrame player;
  player.position = f.primitives[0].mesh.frame.position.Plus(Vec3{30, 0, 0});

  // A red ring: 3 s with 1 repeat.
  f.timers[FIGURE_HARMLESS_TIMER].Start(3.0f, 1.0f);
  f.harmful = 0;
  // Stops one update early: 3 s run twice is 6 s, or 48 updates of 0.125 s.
  for (int update = 1; update < 48; ++update) f.Update(0.125f, &player);
  EXPECT_GT(f.timers[FIGURE_HARMLESS_TIMER].remaining, 0.0f) << "flashing for 6 s";
  f.Update(0.125f, &player);
  EXPECT_EQ(f.harmful, 0) << "the player is inside a part";
  EXPECT_FLOAT_EQ(f.timers[FIGURE_HARMLESS_TIMER].remaining, 1.0f) << "asked again in a second";

  Run(f, 0.5f, 0.125f, &player);
  player.position.x += 200.0f;  // clear, but only noticed at the next question
  // 0.5 and 0.375 s make 0.875 s of the 1 s wait, so the figure has not asked again yet; the next
  // update does.
  Run(f, 0.375f, 0.125f, &player);
  EXPECT_EQ(f.harmful, 0);
  f.Update(0.125f, &player);
  EXPECT_EQ(f.harmful, 1) << "dangerous again once clear";

  // Without a racing player there is no one to wait for.
  Figure alone = One("");
  alone.harmful = 0;
  alone.Update(0.125f, nullptr);
  EXPECT_EQ(alone.harmful, 1);
}

TEST_F(FigureTest, BoundsSpanThePartsAtTheirHomePositions) {
  Figure f = One("");
  // The bounds are set by hand so that neither part supplies every extreme: x reaches up to 10 +
  // 0.7 from the first part and down to -20 - 0.2 from the second.
  Primitive a = f.primitives[0];
  a.homeFrame.position.Set(10, 0, 0);
  a.mesh.boundsMax.Set(0.7f, 3, -2);
  a.mesh.boundsMin.Set(-1, -1, -3);
  Primitive b = a;
  b.homeFrame.position.Set(-20, 0, 0);
  b.mesh.boundsMax.Set(1, 1, -4);
  b.mesh.boundsMin.Set(-0.2f, 0, -5);
  f.primitives = {a, b};
  f.ComputeBounds();
  ExpectNear(f.boundsMax, {10.7f, 3, -2}, 1e-5f, "upper corner");
  ExpectNear(f.boundsMin, {-20.2f, -1, -5}, 1e-5f, "lower corner");
  // The expected radius takes 20, 3 and 5 as the reach along the axes, although x reaches 20.2;
  // keeping the fraction would give about 21.02.
  EXPECT_NEAR(f.radius, std::sqrt(20.0f * 20 + 3 * 3 + 5 * 5), 1e-4f) << "about 20.83";

  // Clearing the parts must also clear the bounds computed before, not leave them standing.
  f.primitives.clear();
  f.ComputeBounds();
  ExpectNear(f.boundsMax, {0, 0, 0}, 0, "no parts, upper");
  ExpectNear(f.boundsMin, {0, 0, 0}, 0, "no parts, lower");
  EXPECT_EQ(f.radius, 0.0f);
}

TEST_F(FigureTest, FiguresAreFoundAtOrAfterAPathPoint) {
  Figure f;
  std::vector<ObjectFrame> pathPoints;
  f.AttachToPathPoint(pathPoints);
  EXPECT_EQ(f.pathPoint, 0) << "without path points";
  for (int i = 0; i < 20; ++i) {
    ObjectFrame point;
    point.position.Set(float(i) * 100.0f, 0, 0);
    pathPoints.push_back(point);
  }
  f.frame.position.Set(720, 50, 0);
  // 720 lies nearest the point at 700, which has index 7; the 50 in y is the same for all points.
  f.AttachToPathPoint(pathPoints);
  EXPECT_EQ(f.pathPoint, 7);
  f.frame.position.Set(350, 0, 0);
  f.AttachToPathPoint(pathPoints);
  EXPECT_EQ(f.pathPoint, 3) << "a tie goes to the lower index";

  std::vector<Figure> figures;
  EXPECT_EQ(FindFigureAfterPathPoint(0, figures, pathPoints), NO_INDEX) << "no figures";
  figures.resize(3);
  figures[0].pathPoint = 12;
  figures[1].pathPoint = 5;
  figures[2].pathPoint = 5;
  // Start point and figure expected. The nearest path point at or after the start wins, and the
  // lower index among equals: 6 finds the figure at 12, while 5 finds figure 1 and not 2. Past the
  // last figure the search wraps, so 13 finds the one at 5. Negative starts and NO_INDEX behave
  // like 0.
  const int cases[][2] = {{13, 1}, {5, 1}, {6, 0}, {12, 0}, {0, 1}, {NO_INDEX, 1}, {-3, 1}};
  for (auto [start, found] : cases)
    EXPECT_EQ(FindFigureAfterPathPoint(start, figures, pathPoints), found)
        << "from point " << start;
}

}  // namespace
