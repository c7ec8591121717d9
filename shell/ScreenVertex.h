#pragma once

#include <cstdint>

#include "platform/emu/gfx/Types.h"

// The pre-transformed vertex of everything drawn in screen pixels (text,
// screen sprites): position, reciprocal w, ARGB colour, texture coordinates.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

constexpr uint32_t SCREEN_VERTEX_FVF =
    platform::gfx::FVF_XYZRHW | platform::gfx::FVF_DIFFUSE | platform::gfx::FVF_TEX1;
