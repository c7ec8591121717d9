/*
 * Turns a rectangle kept in virtual screen units into four back-buffer vertices and draws it with
 * alpha blending. Setup stores the placement and registers the picture by name; Draw leaves the
 * sprite unchanged and looks the texture up by that name each time, so Setup has to run first. The
 * two scale factors are shared by the sprites and read at draw time, so changing them also moves
 * and resizes sprites already set up.
 */
#include "scene/ScreenSprite.h"

#include "platform/emu/gfx/Device.h"
#include "shell/ScreenVertex.h"
#include "shell/TextureNameList.h"

namespace gfx = platform::gfx;

float screenScaleX = 1.0f;
float screenScaleY = 1.0f;

void ScreenSprite::Setup(float x, float depth, float y, float newHalfWidth, float newHalfHeight,
                         const std::string& picture, float r, float g, float b, float a,
                         uint32_t mip, uint32_t min, uint32_t mag, gfx::Device* device) {
  textureName = picture;
  halfWidth = newHalfWidth;
  halfHeight = newHalfHeight;
  position.Set(x, depth, y);
  startPosition = position;
  // With these axes forward points down the screen and right points across it, so the corner
  // offsets in Draw reduce to halfWidth in x and halfHeight in y.
  frame.forward.Set(0.0f, 1.0f, 0.0f);
  frame.up.Set(0.0f, 0.0f, -1.0f);
  frame.right.Set(1.0f, 0.0f, 0.0f);
  colour.Set(r, g, b, a);
  spriteTextureNames.Register(textureName, spriteTextureCount, spriteTextures, device, "textures");
  mipFilter = mip;
  minFilter = min;
  magFilter = mag;
  enabled = true;
}

void ScreenSprite::Setup(const Vec3& centre, float newHalfWidth, float newHalfHeight,
                         const std::string& picture, const FloatColor& tint, uint32_t mip,
                         uint32_t min, uint32_t mag, gfx::Device* device) {
  // The centre is already in the stored order: its y goes in as the depth and its z as the screen
  // y.
  Setup(centre.x, centre.y, centre.z, newHalfWidth, newHalfHeight, picture, tint.r, tint.g, tint.b,
        tint.a, mip, min, mag, device);
}

void ScreenSprite::Draw(gfx::Device* device) const {
  if (!enabled || !device) return;
  const float cx = position.x, cy = position.z, w = halfWidth, h = halfHeight;
  const Vec3& f = frame.forward;
  const Vec3& r = frame.right;
  const uint32_t argb = colour.ToArgb();
  auto corner = [&](float sx, float sy, float u, float v) {
    // sx, sy: -1 or +1 along right and forward.
    const float x = cx + sy * w * f.x + sx * w * r.x;
    const float y = cy + sy * h * f.y + sx * h * r.y;
    // A centre of (500, 375) with half sizes 100 and 50 puts the top-left corner at (400, 325); at
    // a scale of 1.28 that is pixel (512, 416).
    return ScreenVertex{x * screenScaleX, y * screenScaleY, position.y, 1.0f, argb, u, v};
  };
  // Top-left, top-right, bottom-left, bottom-right: one strip of two triangles.
  const ScreenVertex quad[4] = {corner(-1, -1, 0, 0), corner(1, -1, 1, 0), corner(-1, 1, 0, 1),
                                corner(1, 1, 1, 1)};

  device->SetRenderState(gfx::RS_ZENABLE, 0);
  device->SetRenderState(gfx::RS_ZWRITEENABLE, 0);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  device->SetRenderState(gfx::RS_FOGENABLE, 0);
  device->SetTextureStageState(0, gfx::TSS_MIPFILTER, mipFilter);
  device->SetTextureStageState(0, gfx::TSS_MINFILTER, minFilter);
  device->SetTextureStageState(0, gfx::TSS_MAGFILTER, magFilter);
  device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
  device->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
  device->SetVertexShader(SCREEN_VERTEX_FVF);
  // An unknown name, or a picture that failed to load, binds no texture.
  device->SetTexture(0, spriteTextureNames.FindTexture(textureName, spriteTextures));
  device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
  // Fog and lighting stay off and the stage 0 settings stay as this sprite made them, so later
  // drawing that needs others must set them.
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::RS_ZWRITEENABLE, 1);
  device->SetRenderState(gfx::RS_ZENABLE, 1);
}
