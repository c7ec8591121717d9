#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjectFrame.h"
#include "core/Vec3.h"
#include "scene/AnimatedModel.h"

// The riders of a race: the racing player (playerRiders[0], with the menus'
// rider previews after it) and the computer-driven rivals (rivalRiders).
// Each flies its rider model; its progress along the track is the last path
// point it reached and the laps it has done, from which the standings give
// its place (0 leads).
//
// A rider model faces and flies along the right axis of its frame, with up as
// its up; forward points across it. The heading of a frame is its right axis.

// The speed of a rival's rider model's frame: the reach of a fireball's hit
// on the rider grows by three times this per second of frame time.
constexpr float RIVAL_MODEL_SPEED = 100.0f;

class PlayerRider {
 public:
  AnimatedModel riderModel;
  // The direction the rider actually moves in: its right axis follows the
  // rider frame's right axis with a lag. Only its axes are used.
  ObjectFrame travelFrame;

  // Progress.
  int32_t lapsDone = 0;
  int32_t pathPoint = 0;
  int32_t totalLaps = 0;
  int32_t place = 1;  // until the first standings

  // 1 when the rider touched the terrain in this update (ahead, below or at
  // a side), and the same of the update before.
  uint8_t collided = 0;
  uint8_t collidedBefore = 0;
  // The path point found nearest in the previous update: the next search's hint.
  int32_t nearestPathPoint = 0;

  AnimatedModel broomModel;  // placed under the rider at its first attachment point

  // Empty models: a rider of no file, as the menus' tests use.
  PlayerRider() = default;
  // Sets up the rider model (`className`, `riderFile`) and the broom model
  // ("metla", `broomFile`) at `position`, their textures on `device`; the
  // laps of the race come from the
  // settings and the travel frame is the rider model's frame as set up.
  PlayerRider(const std::string& className, const std::string& riderFile,
              const std::string& broomFile, const Vec3& position, platform::gfx::Device* device);

  // One race frame of flight, dt already clamped to 0.01 .. 0.1: the flight
  // animations, the move along the travel direction, the collisions with the
  // rivals, the harmful figures and the terrain, the lean that turns, the
  // nose brought level, the lagging travel direction, the broom and the
  // wrong-way flag.
  void Update(float dt);

  // Moves the path point on (at most 9 ahead per point within 1000 of the
  // rider), and at a new lap keeps the best lap and starts the lap clock
  // again, except after the last lap, whose time the clock keeps.
  void UpdateLapProgress();

  // Ends the models' lives before the rider is freed: the broom first, then
  // the rider. Both are empty afterwards.
  void Release();
};

class RivalRider {
 public:
  // The visible rider, following the AI frame. Its countdowns[1] is the
  // hover clock, timers[2] the pass hold and timers[3] the stun; its frame's
  // speed is RIVAL_MODEL_SPEED.
  AnimatedModel riderModel;

  // Progress.
  int32_t lapsDone = 0;
  int32_t pathPoint = 10;  // the rivals start ahead of the player
  int32_t totalLaps = 0;
  // The rival's own top speed, units per second.
  float topSpeed = 0.0f;
  int32_t place = 1;
  int32_t lastPlace = 0;  // place at the end of the previous update
  // Turning speed of the steering, radians per second.
  float turnRate = 1.5f;
  // The AI point steered to, an index into aiPoints.
  int32_t aiPoint = 30;
  // Signed angle from the heading to the target, and that of the update before.
  float lastSteerAngle = 0.0f;
  float steerAngle = 0.0f;
  // The speed the rival accelerates to.
  float targetSpeed = 0.0f;
  // The AI point after aiPoint: the bend ahead.
  int32_t nextAiPoint = 0;
  // The rival's fixed offset from every AI point.
  Vec3 targetOffset;
  // The pacing rule against the player: 0 or 1.
  int32_t rubberBandKind = 0;
  AnimatedModel broomModel;
  // The invisible steering frame: position, heading and the rival's real speed.
  ObjectFrame aiFrame;

  // Empty models, no top speed: a rival of no file.
  RivalRider() = default;
  // Sets up the rider model (`className`, `riderFile`) and the broom model
  // ("metla", "broom1.mdl") at `position`, their textures on `device`,
  // plays "fly_fast", takes the laps
  // from the settings, draws the top speed from the track's rival speeds
  // (the lowest one when they leave no range), then the offset's y and x.
  RivalRider(const std::string& className, const std::string& riderFile, const Vec3& position,
             platform::gfx::Device* device);

  // One race frame, dt clamped to 0.01 .. 0.1: hovering, pacing, the
  // figures, steering from AI point to AI point, following the ground, the
  // fireballs that hit it (their bursts made on `device`), braking for the
  // bend ahead; the rider model follows the AI frame and the broom the rider.
  void Update(float dt, platform::gfx::Device* device);

  // Moves the path point on as the player's does, at most 4 ahead.
  void UpdateLapProgress();
  // Steers to the next AI point, after the last to the first.
  void NextAiPoint();

  // Ends the models' lives before the rival is freed: the broom first.
  void Release();
};

// The rivals, owned by the list.
extern std::vector<std::unique_ptr<RivalRider>> rivalRiders;

// Advances every rival's progress, then the racing player's, and ranks them
// all by laps and path point into their places.
void UpdateStandings();
