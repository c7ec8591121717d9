// The race frame update: the clocks and timers, the scene's services, the
// keys, the speed, pitch and roll, the throws, the rings and the magic, the
// fireballs, the figures, the standings, the finish and the wind.
#include "race/RaceUpdate.h"

#include <algorithm>
#include <cmath>

#include "core/Geometry.h"
#include "data/BroomInfo.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "menus/MainMenu.h"
#include "menus/TopTen.h"
#include "menus/TrackChoice.h"
#include "race/Fireball.h"
#include "race/GameApp.h"
#include "race/OneShotSound.h"
#include "race/PathSearch.h"
#include "race/RaceEffects.h"
#include "race/RaceFinish.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "shell/Input.h"
#include "shell/SoundBank.h"

namespace {

using platform::input::TakeKeyDown;
using platform::input::VK_DOWN;
using platform::input::VK_LEFT;
using platform::input::VK_RIGHT;
using platform::input::VK_SPACE;
using platform::input::VK_UP;

constexpr float RING_REACH_SQUARED = 90000.0f;

bool Running(const RepeatTimer& timer) {
  return timer.remaining > 0.0f;
}

void RunClocks(float dt) {
  AdvanceClock(lapClock, dt);
  AdvanceClock(raceClock, dt);
}

void ChooseRivalDetail() {
  for (const auto& rival : rivalRiders)
    rival->riderModel.SelectLod(Distance(rival->riderModel.frame.position, camera.position));
  for (const auto& rival : rivalRiders)
    rival->broomModel.SelectLod(Distance(rival->riderModel.frame.position, camera.position));
}

// The caller has checked for 20 magic power, so the cost cannot take it below 0. The new ball goes
// to the back of activeFireballs, where HoldThrownFireball looks for it, and the one-second throw
// timer blocks the next throw.
void Throw(PlayerRider& player, platform::gfx::Device* device) {
  raceTimers[RACE_TIMER_FIRE_HINT].Start(20.0f, 0.0f);
  raceTimers[RACE_TIMER_THROW].Start(1.0f, 1.0f);
  Fireball& ball = *activeFireballs.emplace_back(std::make_unique<Fireball>());
  const ObjectFrame& frame = player.riderModel.frame;
  ball.Launch(frame.position, frame.position.Plus(frame.right), FIREBALL_SPEED, FIREBALL_LIFETIME,
              device);
  player.riderModel.PlayAnimation("throw_fast");
  magicPower -= 20.0f;
  PlayOneShotSound("fire.wav");
}

// Before the finish a collision costs 1500 units a second with or without the A key: 1500 at once
// while it is held, 500 + 1000 while it is not. A finished rider loses 400 a second, or 900 with A
// released and no collision. During the start only that finish drag and the brake apply.
void ChangeSpeed(PlayerRider& player, float dt, bool starting) {
  float& speed = player.riderModel.frame.speed;
  const bool finished = player.lapsDone >= player.totalLaps;
  if (finished) speed -= 400.0f * dt;
  if (!starting) {
    if (IsKeyDown('A')) {
      if (!finished) {
        if (player.collided)
          speed -= 1500.0f * dt;
        else
          speed += static_cast<float>(broomInfo.acceleration) * dt;
      }
    } else {
      speed -= 500.0f * dt;
      if (player.collided) speed -= 1000.0f * dt;
    }
  }
  if (IsKeyDown('Z') && speed > 1.0f) speed -= static_cast<float>(broomInfo.braking) * dt;
  if (speed > maxSpeed) speed = maxSpeed;
}

// Pitches faster the slower the rider flies, never more than 0.75 rad off level.
void Pitch(ObjectFrame& frame, float dt) {
  const float s = gameSettings.swapUpDownKeys ? 1.0f : -1.0f;
  // The fourth root of 1 + (maxSpeed - speed) / 400: 1 at full speed, 2 at 6000 below it.
  // ChangeSpeed has already capped the speed, which keeps the value under the roots at 1 or more.
  const float rate = std::sqrt(std::sqrt(maxSpeed / 400.0f + 1.0f - frame.speed / 400.0f));
  for (const auto& [key, sign] : {std::pair{VK_UP, 1.0f}, std::pair{VK_DOWN, -1.0f}}) {
    if (!IsKeyDown(key)) continue;
    ObjectFrame level = frame;
    // A copy of the frame stood upright gives the level heading that the pitch is measured
    // against.
    level.TurnTowards(level.up, level.position.Plus({0.0f, 100.0f, 0.0f}));
    frame.RotateAboutAxis(frame.forward, sign * s * dt * rate);
    const float angle = AngleBetween(level.right, frame.right);
    // Turns back just the excess: at 0.80 rad the amount is -0.05 times the key's direction.
    if (angle > 0.75f) frame.RotateAboutAxis(frame.forward, sign * (0.75f - angle) * s);
  }
}

// The roll of a broom: controllability / 10 radians a second, divided as a
// float (an integer division leaves the sample brooms no roll at all).
void Roll(ObjectFrame& frame, float dt) {
  const float rate = static_cast<float>(broomInfo.controllability) / 10.0f * dt;
  if (IsKeyDown(VK_LEFT)) frame.RotateAboutAxis(frame.right, -rate);
  if (IsKeyDown(VK_RIGHT)) frame.RotateAboutAxis(frame.right, rate);
}

// A digit key steps its state once when it goes down, however short the
// press; held, it is read again whenever the key delay has run out, which
// every reading and every press set to 0.15 s.
void StepTranslucentStates() {
  const bool readHeld = keyDelay <= 0.0f;
  bool read = readHeld;
  auto step = [&](int key, int& value, int top, int restart) {
    // TakeKeyDown runs for every digit on every call, outside the condition below, so a press
    // counts even while the key delay is still running.
    const bool pressed = TakeKeyDown(key);
    read |= pressed;
    if (pressed || (readHeld && IsKeyDown(key)))
      if (++value > top) value = restart;
  };
  step('1', translucentAlphaOp, 26, 0);
  step('2', translucentColorOp, 26, 0);
  step('3', translucentSrcBlend, 26, 0);
  step('4', translucentDestBlend, 26, 0);
  step('5', translucentAlphaFunc, 8, 1);
  if (read) keyDelay = 0.15f;
}

void TakeRings(const Vec3& player) {
  for (const ObjectFrame& ring : redRings) {
    if (!(DistanceSquared(ring.position, player) < RING_REACH_SQUARED)) continue;
    const int index = FindFigureAfterPathPoint(FindNearestPathPoint(ring.position, NO_INDEX),
                                               trackFigures, pathPoints);
    if (index == NO_INDEX) continue;
    Figure& figure = trackFigures[size_t(index)];
    RepeatTimer& harmless = figure.timers[FIGURE_HARMLESS_TIMER];
    // The timer is looked at before it is restarted: staying within reach keeps renewing the 3
    // seconds, but the sound plays only when the timer was not running already.
    if (!Running(harmless)) PlayOneShotSound("red_ring.wav");
    harmless.Start(3.0f, 1.0f);
    figure.harmful = 0;
  }
  for (const ObjectFrame& ring : blueRings) {
    // Full power skips the ring, so a rider who lingers does not set the sound off on every frame,
    // and a second blue ring in reach on the same frame does nothing.
    if (!(DistanceSquared(ring.position, player) < RING_REACH_SQUARED) || !(magicPower < 100.0f))
      continue;
    magicPower = 100.0f;
    PlayOneShotSound("blue_ring.wav");
  }
}

void UpdateMagicBar(float dt) {
  if (magicPower > 100.0f) magicPower = 100.0f;
  // The shown value moves 20 a second and stops exactly at the real one, so the drop from one
  // throw takes a second.
  if (shownMagicPower < magicPower)
    shownMagicPower = std::min(shownMagicPower + 20.0f * dt, magicPower);
  else if (shownMagicPower > magicPower)
    shownMagicPower = std::max(shownMagicPower - 20.0f * dt, magicPower);
  if (hudImages.size() <= HUD_MAGIC_BAR) return;
  ScreenSprite& bar = *hudImages[HUD_MAGIC_BAR];
  const float m = shownMagicPower;
  if (m <= 50.0f)
    bar.colour.Set(250.0f, m * 5.0f, 0.0f, 105.0f);
  else
    bar.colour.Set(250.0f - (m - 50.0f) * 5.0f, 250.0f, 0.0f, 105.0f);
  bar.halfWidth = m / 1.3f;
  // The centre moves with the half width, so the left edge stays at x = 60 while the right end
  // grows, to about 214 at full power.
  bar.position.x = m / 1.3f + 60.0f;
}

void UpdateFireballs(float dt, platform::gfx::Device* device) {
  // Dead balls are released and dropped before the rest move, so a ball that dies in Update stays
  // listed until the next frame's sweep.
  std::erase_if(activeFireballs, [](const std::unique_ptr<Fireball>& ball) {
    if (ball->alive) return false;
    ball->Release();
    return true;
  });
  for (auto& ball : activeFireballs) ball->Update(dt, device);
}

void MoveFigures(float dt) {
  for (Figure& figure : trackFigures) figure.Update(dt, racingPlayerFrame);
  for (Figure& figure : trackFigures)
    for (Primitive& part : figure.primitives) part.mesh.FreeWorldVertices();
}

// The last fireball stays in the rider's hand while the throw is young.
void HoldThrownFireball(const PlayerRider& player) {
  // The timer counts down from 1 s, so the ball is held for the first 0.35 s of a throw. This runs
  // after UpdateFireballs and so overrides the flight the ball made this frame.
  if (!(raceTimers[RACE_TIMER_THROW].remaining > 0.65f) || activeFireballs.empty() ||
      player.riderModel.animationName != "throw_fast")
    return;
  const ObjectFrame& frame = player.riderModel.frame;
  ObjectFrame& ball = activeFireballs.back()->frame;
  ball.position = frame.position.Plus(player.riderModel.attachments[1]);
  ball.TurnTowards(ball.forward, frame.position.Plus(frame.right.Times(15000.0f)));
}

void DisarmFiguresOnHomeTrack() {
  if (raceTrackNumber != RaceProfile().schoolIndex) return;
  for (Figure& figure : trackFigures) {
    figure.timers[FIGURE_HARMLESS_TIMER].Start(7.0f, 1.0f);
    figure.harmful = 0;
  }
}

void SetWindVolume(float speed) {
  if (!gameSettings.soundOn) return;
  // At full speed and volume level 100 the sum is 0; 1000 below full speed takes off 800, and each
  // volume step below 100 takes off 100.
  soundBank.SetVolume(
      "wind02.wav",
      (speed - maxSpeed) / 1.25f - (100.0f - static_cast<float>(gameApp.volumeLevel)) * 100.0f, 0);
}

}  // namespace

void AdvanceClock(RaceClock& clock, float dt) {
  clock.fraction += dt;
  if (clock.fraction >= 1.0f) {
    clock.fraction -= 1.0f;
    clock.seconds += 1.0f;
  }
  if (clock.seconds >= 60.0f) {
    clock.seconds -= 60.0f;
    clock.minutes += 1.0f;
  }
  if (clock.minutes >= 60.0f) {
    clock.minutes -= 60.0f;
    clock.hours += 1.0f;
  }
}

float ClampFrameTime(float dt) {
  return std::clamp(dt, 0.01f, 0.1f);
}

void GameApp::UpdateRace() {
  if (playerRiders.empty()) return;
  PlayerRider& player = *playerRiders[0];
  ObjectFrame& frame = player.riderModel.frame;
  if (firstRaceFrame) elapsedTime = 0.0f;
  // The clocks and timers take the real time, before the clamp below changes elapsedTime, so slow
  // frames do not make the race time fall behind.
  if (player.lapsDone != player.totalLaps) RunClocks(elapsedTime);
  for (RepeatTimer& timer : raceTimers) timer.Tick(elapsedTime);
  elapsedTime = ClampFrameTime(elapsedTime);
  const float dt = elapsedTime;
  const bool starting = Running(raceTimers[RACE_TIMER_START]);
  if (starting) {
    // With the fraction cleared each frame, no frame shorter than a second can carry into the
    // seconds before the start is over.
    lapClock.fraction = 0.0f;
    raceClock.fraction = 0.0f;
  }
  ChooseRivalDetail();
  CullByView();
  AnimateRaceModels();
  UpdateEffects();
  BuildEffectDrawList();
  mouseDevice.GetState(&mouseState);
  // Only noted here and acted on after the standings and the finish, so a rider who crosses the
  // line on this same frame has the race finished before the menus come up.
  const bool leaving = LeaveRace();
  if ((IsKeyDown(VK_SPACE) || IsKeyDown('S')) && !Running(raceTimers[RACE_TIMER_THROW]) &&
      !starting && magicPower >= 20.0f)
    Throw(player, device.get());
  ChangeSpeed(player, dt, starting);
  if (!starting) {
    Pitch(frame, dt);
    Roll(frame, dt);
  }
  StepTranslucentStates();
  keyDelay -= dt;
  UpdateRaceCamera();
  TakeRings(frame.position);
  UpdateMagicBar(dt);
  // Set after UpdateRaceCamera, so the sky does not trail the camera by a frame.
  if (skyBox) skyBox->frame.position = camera.position;
  UpdateFireballs(dt, device.get());
  MoveFigures(dt);
  UpdateStandings();
  if (player.lapsDone == player.totalLaps && finalPlace == NO_INDEX) FinishRace(player);
  if (leaving) ShowMenusAfterRace(player);
  HoldThrownFireball(player);
  // Restarted on every frame above 101, so it runs out only after 5 s at or below that speed.
  if (frame.speed > 101.0f) raceTimers[RACE_TIMER_SPEED_HINT].Start(5.0f, 0.0f);
  DisarmFiguresOnHomeTrack();
  SetWindVolume(frame.speed);
  DropFinishedSounds();
  if (!wrongWay) raceTimers[RACE_TIMER_WRONG_WAY].Start(2.0f, 0.0f);
  firstRaceFrame = 0;
}
