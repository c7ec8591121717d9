/*
 * Readies the device for a race: SetRaceStates runs four small helpers, each covering one group of
 * states, and sets shading, dithering, depth and lighting itself. Nothing is restored afterwards,
 * so the values hold until other code changes them. SetScreenScale touches no device state and
 * only derives the two global scales from the back buffer's width.
 */
#include "race/RaceStates.h"

#include "platform/emu/gfx/MatrixMath.h"
#include "race/GameApp.h"
#include "scene/ScreenSprite.h"
#include "shell/DeviceHelpers.h"

namespace gfx = platform::gfx;

namespace {

void SetProjection(gfx::Device& device, float aspect, float farDistance) {
  device.SetTransform(gfx::TS_PROJECTION,
                      gfx::MatrixPerspectiveFovLH(fieldOfView, aspect, 10.0f, farDistance));
}

void SetWhiteMaterial(gfx::Device& device) {
  gfx::Material material;
  FillMaterial(material, 1.0f, 1.0f, 1.0f, 1.0f);
  device.SetMaterial(material);
}

void SetTextureStage(gfx::Device& device) {
  device.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
  device.SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
  device.SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_SELECTARG1);
  device.SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
  device.SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
  device.SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
}

void SetFog(gfx::Device& device, uint32_t colour, float start, float end) {
  device.SetRenderState(gfx::RS_FOGENABLE, 1);
  device.SetRenderState(gfx::RS_FOGCOLOR, colour);
  // With table fog and range fog off, fog is worked out per vertex from depth, not from the true
  // distance to the eye.
  device.SetRenderState(gfx::RS_FOGTABLEMODE, gfx::FOG_NONE);
  device.SetRenderState(gfx::RS_FOGVERTEXMODE, gfx::FOG_LINEAR);
  device.SetRenderState(gfx::RS_RANGEFOGENABLE, 0);
  // Render states carry 32-bit integers, so the float goes in as its bit pattern; a numeric cast
  // would hand the device a different value.
  device.SetRenderState(gfx::RS_FOGSTART, gfx::FloatBits(start));
  device.SetRenderState(gfx::RS_FOGEND, gfx::FloatBits(end));
}

}  // namespace

void SetRaceStates(const AppShell& app, float farDistance, uint32_t fogColour, float fogStart,
                   float fogEnd) {
  gfx::Device& device = *app.device;
  const float aspect =
      static_cast<float>(app.backBufferDesc.width) / static_cast<float>(app.backBufferDesc.height);
  SetProjection(device, aspect, farDistance);
  SetWhiteMaterial(device);
  SetTextureStage(device);
  device.SetRenderState(gfx::RS_SHADEMODE, gfx::SHADE_GOURAUD);
  SetFog(device, fogColour, fogStart, fogEnd);
  device.SetRenderState(gfx::RS_DITHERENABLE, 1);
  device.SetRenderState(gfx::RS_ZENABLE, gfx::ZB_TRUE);
  device.SetRenderState(gfx::RS_LIGHTING, 1);
}

void SetScreenScale(const AppShell& app) {
  // A width of 800 gives 0.8 on both axes, so the 750 virtual rows take 600 pixels.
  screenScaleX = static_cast<float>(app.backBufferDesc.width) / 1000.0f;
  screenScaleY = screenScaleX;
}
