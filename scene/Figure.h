#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/ObjectFrame.h"
#include "core/RepeatTimer.h"
#include "core/Vec3.h"
#include "platform/emu/gfx/Types.h"
#include "scene/Primitive.h"
#include "scene/TranslucentStates.h"

class ConfigTree;
namespace platform::gfx {
class Device;
}
struct BoundTextureMemo;

// How a figure lays out its parts when it is loaded.
constexpr int32_t FIGURE_PLAIN = 0;      // where the instances put them
constexpr int32_t FIGURE_WALL = 1;       // in free cells of a grid
constexpr int32_t FIGURE_CHAOS_BOX = 2;  // at random points of a box

// The harmless timer is the first of a figure's five timers.
constexpr int FIGURE_HARMLESS_TIMER = 0;

// An obstacle: a group of parts with a position, motions of its own and a
// harmless state. A part's local pose (x, y, z) stands in the world at
// frame.position + right x + up y + forward z.
struct Figure {
  std::vector<Primitive> primitives;
  ObjectFrame frame;
  // Where the figure stands at rest: the base of its periodic move.
  ObjectFrame restFrame;
  int32_t type = FIGURE_PLAIN;
  // Turning about an axis, radians per second.
  Vec3 drotateVector;
  float drotateSpeed = 0.0f;
  // The periodic move: a vector in the figure's own axes (not normalised),
  // a speed, a period (0: none) and the seconds left.
  Vec3 dmoveVector;
  float dmoveSpeed = 0.0f;
  float dmovePeriod = 0.0f;
  float dmoveTimer = 0.0f;
  // The pulse: factors on the parts' home positions, period, seconds left.
  Vec3 dscaleVector;
  float dscalePeriod = 0.0f;
  float dscaleTimer = 0.0f;
  // The size of a chaos box or of a wall.
  Vec3 chaosBox;
  int32_t wallHeight = 0;  // rows
  int32_t wallWidth = 0;   // columns
  // The path point the race set-up placed the figure at.
  int32_t placementIndex = 0;
  // 1: the race set-up lays the parts along the path.
  int32_t interpolate = 0;
  // The box of the parts about the figure's position, and its radius.
  Vec3 boundsMax;
  Vec3 boundsMin;
  float radius = 0.0f;
  // Ticked by every update; the first is the harmless timer.
  RepeatTimer timers[5];
  // The nearest path point.
  int32_t pathPoint = 0;
  // 1 while the figure can hit the player.
  uint8_t harmful = 0;

  // Advances the figure and its parts by dt (0 only places the parts):
  // timers, turning, pulses, moves, a hit part's drift, walk home and spin,
  // every attached part's mesh carried to its pose in the world; then a
  // figure whose harmless time is over becomes harmful again once the racing
  // player's frame `player` is clear of every part (tested once a second
  // until then; at once without a racing player).
  void Update(float dt, const ObjectFrame* player);
  // The parts' timers, then the figure's move and pulse timers.
  void TickTimers(float dt);
  // Draws the parts on `device` lit by `light` (the first track light; none
  // without a lights file) moved to the figure, and blended additively with
  // the stage operations of `translucent` while the figure is harmless.
  void Draw(platform::gfx::Device* device, BoundTextureMemo& memo,
            const platform::gfx::Light* light, const TranslucentStates& translucent);
  // The box of the parts' meshes at their home positions, and its radius.
  // A figure without parts has a zero box and radius.
  void ComputeBounds();
  // Sets pathPoint to the nearest of `pathPoints` (the lowest index of a
  // tie; 0 without path points).
  void AttachToPathPoint(std::span<const ObjectFrame> pathPoints);
};

// Index into `figures` (the track's) of the first figure (lowest index) whose
// path point comes first at or after `start` along `pathPoints`, wrapping
// round; NO_INDEX when no figure is at any path point. A start of NO_INDEX,
// or any beyond the last path point, searches from point 0.
int FindFigureAfterPathPoint(int start, std::span<const Figure> figures,
                             std::span<const ObjectFrame> pathPoints);

// Fills `figure` (as the track loading makes it: no parts, frames at rest,
// vectors zero, timers cleared) from the block `prefix` of the tree: its
// parts from the instance blocks prefix.prim1, prefix.prim2, ... up to the
// first missing one (and no more than `maxParts`), then the group keys and
// the layout. Does nothing when the tree has no such block.
// The parts' pictures are loaded on `device` (none without).
void LoadFigure(Figure& figure, const std::string& prefix, ConfigTree& tree,
                platform::gfx::Device* device, size_t maxParts = SIZE_MAX);

// Fills `part` from the cached definition `name`, or reads the definition
// block and caches it. A definition that does not exist shows
// "Error read primitive    <name>", shuts the game down and ends the process
// with exit code 1.
void LoadPrimitive(Primitive& part, const std::string& name, ConfigTree& tree,
                   platform::gfx::Device* device);

// A number of a figure file truncated toward zero, held inside the int range
// (not a number: 0), so that no file value can overflow a conversion.
int TruncateToInt(float value);

// Angles in figure files are degrees times this (not pi / 180).
constexpr float DEGREES_TO_RADIANS = 0.01745f;
