#pragma once

#include <cstdint>
#include <string>

#include "core/FloatColor.h"
#include "core/ObjectFrame.h"
#include "core/Vec3.h"

namespace platform::gfx {
class Device;
}

// Back-buffer pixels per unit of the virtual 1000 x 750 screen, across and
// down: the back buffer's width / 1000 for both. The race set-up sets them;
// they are 1.0 until then.
extern float screenScaleX;
extern float screenScaleY;

// A textured, coloured rectangle over the scene, placed in the virtual
// 1000 x 750 screen. Users may move or resize it between draws through
// position x and z, halfWidth and halfHeight, and change colour and enabled.
struct ScreenSprite {
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;
  // x = virtual screen x, y = depth written to every vertex, z = virtual
  // screen y (downwards).
  Vec3 position;
  // Where Setup put the centre.
  Vec3 startPosition;
  // Its forward and right axes span the rectangle on the screen.
  ObjectFrame frame;
  FloatColor colour;  // 0..255, multiplied with the texture
  // The picture, in the folder "textures".
  std::string textureName;
  bool enabled = false;
  // Texture filters of stage 0 (0 none, 1 point, 2 linear).
  uint32_t mipFilter = 0;
  uint32_t minFilter = 0;
  uint32_t magFilter = 0;

  // Keeps the centre (x, depth, y), the half sizes, the picture name and the
  // colour, lays the rectangle along the screen's axes, registers the picture
  // in spriteTextureNames (loaded once per name, on `device`) and enables
  // the sprite.
  void Setup(float x, float depth, float y, float newHalfWidth, float newHalfHeight,
             const std::string& picture, float r, float g, float b, float a, uint32_t mip,
             uint32_t min, uint32_t mag, platform::gfx::Device* device);
  void Setup(const Vec3& centre, float newHalfWidth, float newHalfHeight,
             const std::string& picture, const FloatColor& tint, uint32_t mip, uint32_t min,
             uint32_t mag, platform::gfx::Device* device);

  // Draws the rectangle with its picture when enabled; a disabled sprite
  // draws nothing and changes no state.
  void Draw(platform::gfx::Device* device) const;
};
