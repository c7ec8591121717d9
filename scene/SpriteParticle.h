#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FloatColor.h"
#include "core/ObjectFrame.h"
#include "core/Vec3.h"

namespace platform::gfx {
class Device;
}
struct BoundTextureMemo;

// A textured square that always faces the camera: it moves with friction,
// changes its colour at a fixed rate, can flip through texture frames, and
// dies when it has faded out or has played its frames often enough. Its
// owner calls Release before deleting it.
struct SpriteParticle {
  // Loop counts from this one up never count down.
  static constexpr int32_t ENDLESS_LOOPS = 9999;

  FloatColor colour;        // r, g, b, a in 0 .. 255
  FloatColor colourChange;  // per second
  // Direct3D blend factors and stage-0 texture operations.
  uint32_t srcBlend = 0;
  uint32_t destBlend = 0;
  uint32_t alphaOp = 0;
  uint32_t colorOp = 0;
  ObjectFrame frame;  // position and motion
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;
  // One picture name per texture frame, registered in particleTextureNames.
  std::vector<std::string> frameNames;
  int32_t frameCount = 0;
  int32_t currentFrame = 0;
  float frameTime = 0.0f;   // seconds per texture frame
  float frameTimer = 0.0f;  // seconds the current frame has been shown
  int32_t loopsLeft = 0;
  bool alive = false;
  // A hidden particle is neither updated nor drawn.
  bool visible = false;

  // Places the particle, registers its pictures from the folder "textures"
  // (fewer than 2 frames: baseName.extension; otherwise baseName0.extension
  // up to baseName<frameCount - 1>.extension), sets its colours, frames and
  // loops, makes it alive and visible and starts its motion (the direction
  // is normalised; speeds below 5 do not move it). Note the order: the alpha
  // operation comes before the colour operation.
  void Setup(float x, float y, float z, float newHalfWidth, float newHalfHeight,
             const std::string& baseName, const std::string& extension, uint32_t newSrcBlend,
             uint32_t newDestBlend, uint32_t newAlphaOp, uint32_t newColorOp, float r, float g,
             float b, float a, float dr, float dg, float db, float da, int32_t newFrameCount,
             float newFrameTime, int32_t loops, float dirX, float dirY, float dirZ, float speed,
             float friction, platform::gfx::Device* device);
  void Setup(const Vec3& position, float newHalfWidth, float newHalfHeight,
             const std::string& baseName, const std::string& extension, uint32_t newSrcBlend,
             uint32_t newDestBlend, uint32_t newAlphaOp, uint32_t newColorOp,
             const FloatColor& start, const FloatColor& change, int32_t newFrameCount,
             float newFrameTime, int32_t loops, const Vec3& direction, float speed, float friction,
             platform::gfx::Device* device);

  // Moves a live, visible particle, changes its colour and steps its frames.
  // A frame ends in the update in which its timer passes frameTime, and the
  // overshoot is dropped, so at a fixed dt each frame lasts
  // floor(frameTime / dt) + 1 updates.
  void Update(float dt);
  // Draws a live, visible particle as a square facing `camera`, with its own
  // blend factors and stage-0 operations, alpha reference 8 and the test
  // greater-or-equal (whether the alpha test is on is left as it is), no
  // depth writes and no lighting; these states stay set afterwards. `memo`
  // holds the picture stage 0 was last given.
  void Draw(const ObjectFrame& camera, platform::gfx::Device* device, BoundTextureMemo& memo) const;
  // Forgets the frame names.
  void Release();
};

// The particle lists of the race and the menus; each owns its particles.
using ParticleList = std::vector<std::unique_ptr<SpriteParticle>>;

// The vertex of a particle: world position, ARGB colour, texture coordinates.
struct ParticleVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(ParticleVertex) == 24);
constexpr uint32_t PARTICLE_VERTEX_FVF = 0x142;  // position, diffuse colour, one texture
