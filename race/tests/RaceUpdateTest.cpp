// The race frame update over a small fixture race: the player's rider of the
// sample world alone, flying level along a straight path over flat ground.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/BroomInfo.h"
#include "data/PlayerProfile.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/emu/Input.h"
#include "race/GameApp.h"
#include "race/RaceUpdate.h"
#include "race/RaceWorld.h"
#include "race/TrackLoading.h"
#include "race/tests/RiderWorld.h"

namespace {

namespace input = platform::input;

// A sixteenth of a second is exact in binary, so clock readings such as 0.5625 can be compared
// with EXPECT_EQ.
constexpr float DT = 0.0625f;
constexpr float START_SPEED = 500.0f;

TEST(RaceClocks, ALongFrameCarriesOneUnitAFrameAndMotionTakesATenthAtMost) {
  // The fraction grows to 0.5 + 2.5 = 3 and carries one second only, which rolls 59:59 over to one
  // hour and leaves 2. The next call adds no time but still carries one more, to second 1 and
  // fraction 1.
  RaceClock clock = {0, 59, 59, 0.5f};
  AdvanceClock(clock, 2.5f);
  EXPECT_EQ(clock.hours, 1.0f);
  EXPECT_EQ(clock.minutes, 0.0f);
  EXPECT_EQ(clock.seconds, 0.0f);
  EXPECT_EQ(clock.fraction, 2.0f) << "one second a frame";
  AdvanceClock(clock, 0.0f);
  EXPECT_EQ(clock.seconds, 1.0f);
  EXPECT_EQ(clock.fraction, 1.0f);

  // Pairs of frame time and clamped step: the step stays within 0.01..0.1 s, and both bounds are
  // themselves allowed.
  const float cases[][2] = {{0.0f, 0.01f},      {0.005f, 0.01f}, {0.01f, 0.01f},
                            {0.0625f, 0.0625f}, {0.1f, 0.1f},    {2.5f, 0.1f}};
  for (const auto& [dt, clamped] : cases) EXPECT_EQ(ClampFrameTime(dt), clamped) << dt;
}

// Puts one player on a straight path and sets the globals the race update reads. A test that
// changes a global not set here has to put it back itself.
class RaceUpdateTest : public RiderWorld {
 protected:
  // The base world comes first, then terrain and path, then the rider, who starts on path point 0
  // at height 500. The path runs along +x with 1000 units between points, far more than a frame's
  // flight of about 31 units.
  void SetUp() override {
    RiderWorld::SetUp();
    MakeFlatTerrain();
    std::vector<Vec3> points;
    for (int i = 0; i < 20; ++i) points.push_back({3050.0f + 1000.0f * i, 500.0f, 3050.0f});
    pathPoints = TrackFrames(points);
    aiPoints = pathPoints;
    playerRiders.clear();
    rider_ =
        playerRiders
            .emplace_back(std::make_unique<PlayerRider>("boy_class", "boy1.mdl", "broom1.mdl",
                                                        Vec3{3050.0f, 500.0f, 3050.0f}, nullptr))
            .get();
    rider_->riderModel.frame.speed = START_SPEED;
    broomInfo = BroomInfo();
    broomInfo.acceleration = 1000;
    broomInfo.braking = 800;
    broomInfo.controllability = 10;
    maxSpeed = 2000.0f;
    // Zero means no reset is pending, so the clocks run from a test's first frame on; a test of
    // the reset sets it to 1.
    firstRaceFrame = 0;
    finalPlace = NO_INDEX;
    keyDelay = 0.0f;
    magicPower = 100.0f;
    raceClock = lapClock = {};
    playerProfiles.clear();
    gameSettings.currentPlayer = 0;
    // With no profile the default school is 1, so track 2 is not the home track and figures stay
    // armed unless a test chooses otherwise.
    raceTrackNumber = 2;
  }
  // rider_ only borrows from playerRiders, so Release goes through it before the list is cleared,
  // and it is nulled afterwards rather than left dangling. The base world is torn down last.
  void TearDown() override {
    input::scripted::ReleaseKeys();
    for (auto& ball : activeFireballs) ball->Release();
    if (rider_) rider_->Release();
    playerRiders.clear();
    rider_ = nullptr;
    RiderWorld::TearDown();
  }

  // One race frame of `dt` with `keys` held, as the game's update runs it: a
  // key held in the frame before too is held on, not pressed again, and the
  // presses the frame did not take are dropped at its end.
  void Frame(float dt, const std::vector<int>& keys = {}) {
    // A key missing from `keys` is up for this frame, so a test that keeps a key down has to name
    // it in each frame.
    for (const int key : held_) input::scripted::HoldKey(key, false);
    for (const int key : keys) input::scripted::HoldKey(key, true);
    held_ = keys;
    gameApp.elapsedTime = dt;
    gameApp.UpdateRace();
    input::DropKeyPresses();
  }
  // Lets go of the keys between two frames: one held in the next is pressed anew.
  void LetGo() {
    for (const int key : held_) input::scripted::HoldKey(key, false);
    held_.clear();
    input::DropKeyPresses();
  }

  // The racing player, owned by playerRiders.
  PlayerRider* rider_ = nullptr;
  std::vector<int> held_;
};

TEST_F(RaceUpdateTest, TheFirstFrameAfterAResetStandsTheClocksAndTimersAndLaterOnesRunThem) {
  // One second remains on this timer; if the first frame ran the timers, 0.5 s of it would be
  // gone.
  raceTimers[RACE_TIMER_BLINK].Start(1.0f, 9999.0f);
  firstRaceFrame = 1;
  Frame(0.5f);
  EXPECT_EQ(raceClock.fraction, 0.0f);
  EXPECT_EQ(raceTimers[RACE_TIMER_BLINK].remaining, 1.0f);
  EXPECT_EQ(gameApp.elapsedTime, 0.01f) << "the rest of the frame runs with the least step";
  EXPECT_EQ(firstRaceFrame, 0);

  const float x = rider_->riderModel.frame.position.x;
  // The clocks take the whole 2.5 s: one second is carried and 1.5 stays in the fraction. The
  // motion takes the clamped 0.1 s, about 50 units.
  Frame(2.5f);
  EXPECT_EQ(raceClock.seconds, 1.0f);
  EXPECT_EQ(raceClock.fraction, 1.5f);
  EXPECT_EQ(lapClock.fraction, 1.5f);
  EXPECT_EQ(gameApp.elapsedTime, 0.1f);
  EXPECT_NEAR(rider_->riderModel.frame.position.x - x, START_SPEED * 0.1f, 5.0f)
      << "the motion takes the clamped step";
  // 1.5 + 0.0625 is 1.5625, of which one second is carried, leaving 0.5625.
  Frame(DT);
  EXPECT_EQ(raceClock.seconds, 2.0f);
  EXPECT_EQ(raceClock.fraction, 0.5625f);

  // A finished player has both all laps done and a final place, so the tests set the two together.
  rider_->lapsDone = rider_->totalLaps;
  finalPlace = 3;
  Frame(DT);
  EXPECT_EQ(raceClock.seconds, 2.0f) << "the clocks stand once the player has finished";
  EXPECT_EQ(raceClock.fraction, 0.5625f);
}

TEST_F(RaceUpdateTest, TheSpeedFollowsTheKeysTheCountdownAndTheFinish) {
  struct Case {
    const char* what;
    bool countdown, finished;
    std::vector<int> keys;
    float change;  // per second
  };
  // Racing, A adds 1000, Z takes 800 and going without A costs 500. The countdown has neither the
  // gain nor the loss, only the brake. After the finish A no longer accelerates but still spares
  // the 500: -400 with it, -900 without. For example, coasting in the race for one frame gives 500
  // - 500 * 0.0625 = 468.75.
  const Case cases[] = {
      {"countdown, no key", true, false, {}, 0.0f},
      {"countdown, A", true, false, {'A'}, 0.0f},
      {"countdown, Z brakes", true, false, {'Z'}, -800.0f},
      {"racing, A", false, false, {'A'}, 1000.0f},
      {"racing, no key", false, false, {}, -500.0f},
      {"racing, Z", false, false, {'Z'}, -500.0f - 800.0f},
      {"racing, A and Z", false, false, {'A', 'Z'}, 1000.0f - 800.0f},
      {"finished, A", false, true, {'A'}, -400.0f},
      {"finished, no key", false, true, {}, -900.0f},
  };
  for (const Case& c : cases) {
    // Speed, start timer, laps and place all outlive a frame, so each case sets them anew and the
    // order of the cases does not matter.
    rider_->riderModel.frame.speed = START_SPEED;
    raceTimers[RACE_TIMER_START].Clear();
    if (c.countdown) raceTimers[RACE_TIMER_START].Start(6.0f, 0.0f);
    rider_->lapsDone = c.finished ? rider_->totalLaps : 0;
    finalPlace = c.finished ? 4 : NO_INDEX;
    Frame(DT, c.keys);
    EXPECT_FLOAT_EQ(rider_->riderModel.frame.speed, START_SPEED + c.change * DT) << c.what;
  }
  rider_->lapsDone = 0;
  finalPlace = NO_INDEX;
  raceTimers[RACE_TIMER_START].Clear();
  // One frame of A would add 62.5 and reach 2052.5, so the result can only be 2000 if the cap
  // works.
  rider_->riderModel.frame.speed = maxSpeed - 10.0f;
  Frame(DT, {'A'});
  EXPECT_EQ(rider_->riderModel.frame.speed, maxSpeed) << "the broom's top speed caps it";
}

TEST_F(RaceUpdateTest, TheCountdownHoldsTheClocksAndTheSteeringButNotTheBrake) {
  raceTimers[RACE_TIMER_START].Start(6.0f, 0.0f);
  // A copy, because the frames below change the model's own frame; `after` is a reference and
  // follows it.
  const ObjectFrame before = rider_->riderModel.frame;
  Frame(DT, {input::VK_LEFT, input::VK_UP, ' '});
  const ObjectFrame& after = rider_->riderModel.frame;
  EXPECT_EQ(raceClock.fraction, 0.0f);
  EXPECT_TRUE(activeFireballs.empty()) << "no throw in the countdown";
  EXPECT_EQ(magicPower, 100.0f);
  // The rider's right axis is its heading, here along +x, so a pitch shows in right.y and a roll
  // in up.z.
  EXPECT_NEAR(after.right.y, before.right.y, 1e-4f) << "no pitch";
  EXPECT_NEAR(after.up.z, before.up.z, 1e-4f) << "no roll";

  raceTimers[RACE_TIMER_START].Clear();
  Frame(DT, {input::VK_LEFT, input::VK_UP});
  EXPECT_GT(std::fabs(rider_->riderModel.frame.up.z - before.up.z), 1e-3f) << "rolls after it";
  EXPECT_GT(raceClock.fraction, 0.0f);
}

TEST_F(RaceUpdateTest, AThrowTakesTwentyMagicAndTheNextOneWaitsTwoSeconds) {
  struct Case {
    float magic;
    size_t thrown;
    float left;
  };
  // A throw needs the full 20 magic: 19.5 is refused and left as it is, while exactly 20 is
  // enough. The case with 100 has to stay last, since the loop below goes on from its 80 magic and
  // its running throw timer.
  for (const Case& c : {Case{19.5f, 0, 19.5f}, Case{20.0f, 1, 0.0f}, Case{100.0f, 1, 80.0f}}) {
    for (auto& ball : activeFireballs) ball->Release();
    activeFireballs.clear();
    // A throw in the case before leaves this timer running, which would block the next one.
    raceTimers[RACE_TIMER_THROW].Clear();
    magicPower = c.magic;
    Frame(DT, {' '});
    EXPECT_EQ(activeFireballs.size(), c.thrown) << "magic " << c.magic;
    EXPECT_EQ(magicPower, c.left) << "magic " << c.magic;
  }

  // Space held from the throw above: the next throw comes 2 s after it.
  int nextThrow = 0;
  // The next throw shows as magic falling below 80. Two seconds are 32 frames, and the check
  // allows one frame either way. The 40 frames, 2.5 s, bound the loop; if no throw comes,
  // nextThrow stays 0 and the check fails.
  for (int frame = 1; frame <= 40 && !nextThrow; ++frame) {
    Frame(DT, {'S'});
    if (magicPower < 80.0f) nextThrow = frame;
  }
  EXPECT_NEAR(nextThrow * DT, 2.0f, DT) << "not after 1 s";
  EXPECT_EQ(magicPower, 60.0f);
}

TEST_F(RaceUpdateTest, ABlueRingFillsTheMagicAndARedRingWithoutAFigureDoesNothing) {
  // Taken once, while the rider flies on about 31 units a frame, so the rings 50 and 60 ahead stay
  // close to it in both frames of the loop.
  const Vec3 at = rider_->riderModel.frame.position;
  blueRings = TrackFrames({at.Plus({50.0f, 0.0f, 0.0f}), at.Plus({60.0f, 0.0f, 0.0f})});
  redRings = blueRings;
  // From 50 the ring fills the magic to 100; from 100 it stays there, so 100 is not exceeded.
  for (const float magic : {50.0f, 100.0f}) {
    magicPower = magic;
    Frame(DT);
    EXPECT_EQ(magicPower, 100.0f) << "magic " << magic;
    EXPECT_TRUE(playingSounds.empty()) << "sound is off";
  }
  blueRings = TrackFrames({at.Plus({5000.0f, 0.0f, 0.0f}), at.Plus({5100.0f, 0.0f, 0.0f})});
  magicPower = 50.0f;
  Frame(DT);
  EXPECT_EQ(magicPower, 50.0f) << "out of reach";
}

TEST_F(RaceUpdateTest, TheHomeTrackOfTheCurrentProfileOrTheDefaultRecordDisarmsTheFigures) {
  struct Case {
    const char* what;
    int32_t profileSchool;  // 0: no profile
    int32_t track;
    bool disarmed;
  };
  // Figures are disarmed when the track number equals the school of the current profile, or school
  // 1 when there is no profile.
  const Case cases[] = {
      {"no profile: the default school 1, track 1", 0, 1, true},
      {"no profile, track 2", 0, 2, false},
      {"school 6, track 6", 6, 6, true},
      {"school 6, track 1", 6, 1, false},
  };
  Figure& figure = AddCubeFigure({30000.0f, 500.0f, 30000.0f});
  for (const Case& c : cases) {
    playerProfiles.clear();
    if (c.profileSchool) playerProfiles.emplace_back().schoolIndex = c.profileSchool;
    raceTrackNumber = c.track;
    // The update changes both the flag and the timer, so each case arms the figure afresh;
    // otherwise a disarmed case would carry over into the next.
    figure.harmful = 1;
    figure.timers[FIGURE_HARMLESS_TIMER].Clear();
    Frame(DT);
    EXPECT_EQ(figure.harmful, c.disarmed ? 0 : 1) << c.what;
    EXPECT_EQ(figure.timers[FIGURE_HARMLESS_TIMER].remaining > 0.0f, c.disarmed) << c.what;
  }
}

TEST_F(RaceUpdateTest, AHeldDigitKeyStepsItsStateEveryTenthAndAHalfAndWraps) {
  struct Case {
    int key;
    int* state;
    int from, after;
  };
  // Four steps each, and past the highest value the state goes on at 0: key 2 runs 25, 26, 0, 1, 2
  // and key 5 runs 7, 0, 1, 2, 3.
  const Case cases[] = {
      {'1', &translucentAlphaOp, 3, 7},   {'2', &translucentColorOp, 25, 2},
      {'3', &translucentSrcBlend, 0, 4},  {'4', &translucentDestBlend, 26, 3},
      {'5', &translucentAlphaFunc, 7, 3},
  };
  for (const Case& c : cases) {
    // These states are globals that SetUp does not reset, so the old value is kept and put back
    // after the case.
    const int kept = *c.state;
    *c.state = c.from;
    keyDelay = 0.0f;
    // 10 frames of 1/16 s: read at 0, 3/16, 6/16 and 9/16 s.
    for (int frame = 0; frame < 10; ++frame) Frame(DT, {c.key});
    EXPECT_EQ(*c.state, c.after) << "key " << char(c.key);
    // A frame without keys lets the digit go before the state is restored.
    Frame(DT);
    *c.state = kept;
  }
}

// A press shorter than the reading of the held keys still steps, once, and
// so does each press after it.
TEST_F(RaceUpdateTest, EachPressOfADigitKeyStepsItsStateWhateverTheKeyDelay) {
  const int kept = translucentAlphaOp;
  translucentAlphaOp = 3;
  keyDelay = 0.1f;
  Frame(DT, {'1'});
  EXPECT_EQ(translucentAlphaOp, 4) << "pressed while the held keys wait";
  Frame(DT);
  // The frame without keys in between makes this a new press, which steps at once although the
  // delay from the last press is still running.
  Frame(DT, {'1'});
  EXPECT_EQ(translucentAlphaOp, 5) << "pressed again one frame later";
  // Two held frames make 0.125 s since the press, short of 0.15; the third makes 0.1875 and steps
  // the state.
  Frame(DT, {'1'});
  Frame(DT, {'1'});
  EXPECT_EQ(translucentAlphaOp, 5) << "held on: not read again within 0.15 s of the press";
  Frame(DT, {'1'});
  EXPECT_EQ(translucentAlphaOp, 6) << "held on: read again once 0.15 s have passed";
  Frame(DT);
  translucentAlphaOp = kept;
}

TEST_F(RaceUpdateTest, EscapeLeavesForTheMainMenuOnceAndTheFrameRunsOn) {
  struct Case {
    const char* what;
    int32_t finalPlace;
    uint8_t paused;
  };
  for (const Case& c : {Case{"racing", NO_INDEX, 1}, Case{"finished single race", 2, 0}}) {
    // ESC is still down from the case before and would count as held on, not as a press, so it has
    // to be let go first.
    LetGo();
    gameMode = MODE_SINGLE_RACE;
    gameState = STATE_RACE;
    finalPlace = c.finalPlace;
    rider_->lapsDone = c.finalPlace == NO_INDEX ? 0 : rider_->totalLaps;
    keyDelay = 0.0f;
    // A recognisable position, so that the check below can tell the saved camera from one the rest
    // of the frame has moved.
    camera.position = {1.0f, 2.0f, 3.0f};
    const float x = rider_->riderModel.frame.position.x;
    Frame(DT, {input::VK_ESCAPE});
    EXPECT_EQ(gameState, STATE_MENUS) << c.what;
    EXPECT_EQ(racePaused, c.paused) << c.what;
    // ESC sets the delay to 0.3 and the same frame then takes its own 0.0625 off, leaving 0.2375.
    EXPECT_FLOAT_EQ(keyDelay, 0.3f - DT) << c.what << ": the digit keys wait 0.3 s";
    EXPECT_GT(rider_->riderModel.frame.position.x, x) << c.what << ": the frame ran on";
    EXPECT_EQ(savedRaceCamera.position.x, 1.0f) << c.what << ": the camera as ESC found it";
    // The state is put back by hand, so if the held key left the race again it would show as
    // STATE_MENUS.
    gameState = STATE_RACE;
    for (int frame = 0; frame < 10; ++frame) Frame(DT, {input::VK_ESCAPE});
    EXPECT_EQ(gameState, STATE_RACE) << c.what << ": held, it leaves once";
    LetGo();
    Frame(DT, {input::VK_ESCAPE});
    EXPECT_EQ(gameState, STATE_MENUS) << c.what << ": pressed again, it leaves again";
  }
  // Mode, state and both cameras are globals changed by this test, so they are put back for the
  // tests after it.
  gameMode = MODE_NONE;
  gameState = STATE_RACE;
  camera = savedRaceCamera = ObjectFrame();
}

// ESC held on the update in which the player completes the last lap leaves a
// finished race: the main menu offers no Continue, and the championship goes
// on to the next stage's track choice.
TEST_F(RaceUpdateTest, EscapeOnTheFinishingUpdateLeavesAFinishedRace) {
  struct Case {
    const char* what;
    int32_t mode, screen;
  };
  for (const Case& c : {Case{"single race", MODE_SINGLE_RACE, SCREEN_MAIN_MENU},
                        Case{"championship", MODE_CHAMPIONSHIP, SCREEN_TRACK_CHOICE}}) {
    LetGo();
    gameMode = c.mode;
    gameState = STATE_RACE;
    finalPlace = NO_INDEX;
    racePaused = 0;
    currentTrack = 1;
    // Just short of the line, on the last point of the last lap.
    rider_->totalLaps = 3;
    // Two of three laps are done and the rider is on the last path point, 20 units before point 0.
    // A frame's flight of roughly 30 units crosses the line, and as the only rider it takes place
    // 1.
    rider_->lapsDone = 2;
    rider_->pathPoint = int32_t(pathPoints.size()) - 1;
    rider_->riderModel.frame.position = pathPoints[0].position.Minus({20.0f, 0.0f, 0.0f});
    keyDelay = 0.0f;
    Frame(DT, {input::VK_ESCAPE});
    ASSERT_EQ(rider_->lapsDone, 3) << c.what << ": the update completes the last lap";
    EXPECT_EQ(finalPlace, 1) << c.what;
    EXPECT_EQ(gameState, STATE_MENUS) << c.what;
    EXPECT_EQ(racePaused, 0) << c.what << ": a finished race cannot be continued";
    EXPECT_EQ(currentScreen, c.screen) << c.what;
  }
  gameMode = MODE_NONE;
  gameState = STATE_RACE;
  camera = savedRaceCamera = ObjectFrame();
}

}  // namespace
