#pragma once

#include <cstdint>

#include "shell/ScreenVertex.h"

namespace platform::gfx {
class Device;
class Texture;
}  // namespace platform::gfx

// What everything drawn flat over the scene in screen pixels (screen sprites,
// the menus' widgets and labels) sets before it draws: no depth test and no
// depth writes, no fog, no lighting, and stage 0's colour and alpha the
// texture's times the vertices'.
void SetScreenQuadStates(platform::gfx::Device& device);

// Alpha blending on: source alpha over what is there.
void BlendSourceAlphaOver(platform::gfx::Device& device);

// Stage 0's mip, minification and magnification filters.
void SetStageZeroFilters(platform::gfx::Device& device, uint32_t mip, uint32_t min, uint32_t mag);

// Draws the corners top-left, top-right, bottom-left, bottom-right as one
// strip of two triangles with `texture` (none binds none) on stage 0.
void DrawScreenQuad(platform::gfx::Device& device, const ScreenVertex (&quad)[4],
                    platform::gfx::Texture* texture);

// What a screen quad leaves for the drawing after it: alpha blending off,
// depth writes and the depth test on. Its other states stay as it set them.
void EndScreenQuadStates(platform::gfx::Device& device);
