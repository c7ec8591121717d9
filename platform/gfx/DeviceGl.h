#pragma once

// The GL side of a device, shared by the device's source files. GL names are
// held as plain integers so that this header needs no GL header.

#include <array>
#include <map>
#include <vector>

#include "platform/gfx/Device.h"

namespace platform::gfx {

// A stage's filters and addressing, which pick its GL sampler object.
using SamplerKey = std::array<uint32_t, 9>;

// Parts of the GL pipeline that a state change makes stale.
constexpr uint32_t DIRTY_TRANSFORM = 1;  // viewport and matrices
constexpr uint32_t DIRTY_LIGHTING = 2;   // lights, material, lighting states
constexpr uint32_t DIRTY_FOG = 4;
constexpr uint32_t DIRTY_RASTER = 8;   // culling, depth, stencil, alpha test, blending
constexpr uint32_t DIRTY_STAGES = 16;  // textures, samplers, combiners
constexpr uint32_t DIRTY_ALL = 31;

// The part of the pipeline a render state belongs to.
uint32_t DirtyGroupOf(RenderState state);

struct Device::Gl {
  void* context = nullptr;  // SDL_GLContext
  int textureUnits = 1;
  int maxLights = 8;

  // The back buffer: an RGB frame buffer object, so destination alpha reads 1.
  uint32_t fbo = 0, colorTexture = 0, depthBuffer = 0;
  uint32_t fbWidth = 0, fbHeight = 0;
  bool hasDepth = false;

  // Bound where a stage has no texture but its operation reads none.
  uint32_t whiteTexture = 0;
  std::map<SamplerKey, uint32_t> samplers;

  // The presentation pass: the back buffer through the gamma ramp.
  uint32_t presentProgram = 0, gammaTexture = 0;
  bool gammaDirty = true;
  bool vsync = false;  // the swap waits for the display's refresh
  double refreshSeconds = 1.0 / 60.0;
  uint64_t lastPresentCounter = 0;

  // The GL pipeline holds the device state as of the last draw; a change to
  // the device state (or GL use outside draws) marks the parts it touches.
  uint32_t dirty = DIRTY_ALL;
  uint32_t appliedFvf = 0xFFFFFFFFu;

  std::vector<float> positions;  // pre-transformed positions made homogeneous
};

// Releases the GL objects of the back buffer and makes them for `params`.
bool CreateBackBuffer(Device::Gl* gl, uint32_t width, uint32_t height, bool depth);

}  // namespace platform::gfx
