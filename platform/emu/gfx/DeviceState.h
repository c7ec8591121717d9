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
