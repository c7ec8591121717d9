#pragma once

#include <cstdint>

// The render states of translucent pictures, in Direct3D's numbers: the
// meshes and the harmless figures draw with them, and whoever holds them (the
// race, whose digit keys step them) hands them to every draw.
struct TranslucentStates {
  uint32_t srcBlend = 0;
  uint32_t destBlend = 0;
  uint32_t alphaOp = 0;
  uint32_t colorOp = 0;
};
