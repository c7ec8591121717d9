#pragma once

// The device's state as the game sets it, kept apart from GL so that state
// blocks can record and replay any part of it.

#include <bitset>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/emu/gfx/Types.h"

namespace platform::gfx {

class Texture;
class VertexBuffer;
class IndexBuffer;

// The concerns of the pipeline: each is set from its own part of the device
// state by its own function, and only when that part changed.
constexpr uint32_t CONCERN_VIEWPORT = 1u << 0;    // viewport, depth range, scissor
constexpr uint32_t CONCERN_PROJECTION = 1u << 1;  //
constexpr uint32_t CONCERN_MODELVIEW = 1u << 2;   // world and view
constexpr uint32_t CONCERN_LIGHTS = 1u << 3;      // the enabled lights
constexpr uint32_t CONCERN_MATERIAL = 1u << 4;
constexpr uint32_t CONCERN_LIGHTING = 1u << 5;  // the switch, ambient, colour sources, colour sum
constexpr uint32_t CONCERN_FOG = 1u << 6;
constexpr uint32_t CONCERN_RASTER = 1u << 7;  // culling, fill, shading, point size
constexpr uint32_t CONCERN_DEPTH = 1u << 8;
constexpr uint32_t CONCERN_STENCIL = 1u << 9;
constexpr uint32_t CONCERN_ALPHA_TEST = 1u << 10;
constexpr uint32_t CONCERN_BLEND = 1u << 11;
constexpr uint32_t CONCERN_COLOR_WRITE = 1u << 12;
constexpr uint32_t CONCERN_STAGE0 = 1u << 13;  // stage i is CONCERN_STAGE0 << i
constexpr uint32_t CONCERN_STAGES = 0xFFu << 13;
constexpr uint32_t CONCERN_ALL = (1u << 21) - 1;

// The concerns a render state belongs to (0 for states GL has no use for).
uint32_t ConcernsOf(RenderState state);

struct LightSlot {
  Light light{};
  bool enabled = false;
};

struct DeviceState {
  uint32_t renderStates[RENDER_STATE_COUNT];
  uint32_t stageStates[MAX_TEXTURE_STAGES][TEXTURE_STAGE_STATE_COUNT];
  Texture* textures[MAX_TEXTURE_STAGES];
  Matrix world, view, projection;
  Matrix textureTransforms[MAX_TEXTURE_STAGES];
  Material material;
  std::map<uint32_t, LightSlot> lights;
  Viewport viewport;
  uint32_t fvf;
  VertexBuffer* stream;
  uint32_t streamStride;
  IndexBuffer* indices;
  uint32_t baseVertexIndex;
};

// Fills `state` with Direct3D 8's defaults for a back buffer of the given
// size; ZENABLE follows whether there is an automatic depth buffer.
void SetDefaultState(DeviceState* state, uint32_t width, uint32_t height, bool depthBuffer);

// The capabilities of the one device this layer offers.
void FillDeviceCaps(Caps* out, bool canRenderWindowed);

// Which parts of a state a state block holds.
struct StateMask {
  std::bitset<RENDER_STATE_COUNT> renderStates;
  std::bitset<TEXTURE_STAGE_STATE_COUNT> stageStates[MAX_TEXTURE_STAGES];
  std::bitset<MAX_TEXTURE_STAGES> textures;
  bool world = false, view = false, projection = false;
  std::bitset<MAX_TEXTURE_STAGES> textureTransforms;
  bool material = false;
  std::map<uint32_t, bool> lights;        // light index -> the light record itself is held
  std::map<uint32_t, bool> lightEnables;  // light index -> its enable is held
  bool viewport = false;
  bool fvf = false;
  bool stream = false;
  bool indices = false;
};

struct StateBlock {
  StateMask mask;
  DeviceState values;
  // The render and stage states the mask holds, in order, listed once the
  // block is recorded: applying and capturing, which a text draw does three
  // times a string, visit only those.
  std::vector<uint16_t> heldRenderStates;
  std::vector<std::pair<uint8_t, uint8_t>> heldStageStates;  // stage, state
  void ListHeldStates();
};

}  // namespace platform::gfx
