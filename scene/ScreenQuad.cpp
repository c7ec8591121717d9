/*
 * Draws a textured rectangle given in screen pixels, keeping no data of its own: what the
 * functions set lives in the device. Callers set the quad states, blending and filters first,
 * because DrawScreenQuad adds just the vertex format and the texture, and they call
 * EndScreenQuadStates last so that later drawing is depth tested again.
 */
#include "scene/ScreenQuad.h"

#include "platform/emu/gfx/Device.h"

namespace gfx = platform::gfx;

void SetScreenQuadStates(gfx::Device& device) {
  device.SetRenderState(gfx::RS_ZENABLE, 0);
  device.SetRenderState(gfx::RS_ZWRITEENABLE, 0);
  device.SetRenderState(gfx::RS_FOGENABLE, 0);
  device.SetRenderState(gfx::RS_LIGHTING, 0);
  device.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
  device.SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
}

void BlendSourceAlphaOver(gfx::Device& device) {
  device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device.SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
}

void SetStageZeroFilters(gfx::Device& device, uint32_t mip, uint32_t min, uint32_t mag) {
  device.SetTextureStageState(0, gfx::TSS_MIPFILTER, mip);
  device.SetTextureStageState(0, gfx::TSS_MINFILTER, min);
  device.SetTextureStageState(0, gfx::TSS_MAGFILTER, mag);
}

void DrawScreenQuad(gfx::Device& device, const ScreenVertex (&quad)[4], gfx::Texture* texture) {
  device.SetVertexShader(SCREEN_VERTEX_FVF);
  device.SetTexture(0, texture);
  // The 2 counts triangles, not vertices: a strip of 4 corners makes 4 - 2 = 2.
  device.DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}

void EndScreenQuadStates(gfx::Device& device) {
  device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device.SetRenderState(gfx::RS_ZWRITEENABLE, 1);
  device.SetRenderState(gfx::RS_ZENABLE, 1);
}
