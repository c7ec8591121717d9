/*
 * Stores the fixed-function state a game sets, compares it with what is already there, and turns
 * real differences into bits of changed_. While recording_ exists, a set call fills the block's
 * values and mask instead and raises no concern. The get calls read state_, so they answer with
 * the live state even during a recording. Applying a block goes back through the public set calls,
 * while capturing copies from state_ into the parts the mask names. Textures and buffers are held
 * as bare pointers, which is why Unregister must sweep the live state, the stored blocks and the
 * open recording.
 */
#include "platform/emu/gfx/Device.h"

// The device's state calls: what they set and answer, the state blocks, the
// resources the device keeps, and which concerns of the state changed since
// the last draw applied them. The GL side reads the state at its draws.

#include <algorithm>
#include <cstring>

#include "platform/emu/gfx/MatrixMath.h"

namespace platform::gfx {

namespace {

Light DefaultLight() {
  // What Direct3D enables for a light index that was never set.
  Light light{};
  light.type = LIGHT_DIRECTIONAL;
  light.diffuse = ColorValue{1, 1, 1, 0};
  light.direction = Vector3f{0, 0, 1};
  return light;
}

}  // namespace

// The defaults go straight into state_, past the comparisons of the set calls, so all concerns
// have to be raised by hand or the next draw would leave GL as it was. The back buffer size must
// be current before this runs, since the default viewport covers it.
void Device::ResetState() {
  SetDefaultState(&state_, backBufferWidth_, backBufferHeight_, params_.enableAutoDepthStencil);
  changed_ = CONCERN_ALL;
  inScene_ = false;
}

Status Device::GetBackBufferDesc(SurfaceDesc* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  out->format = params_.backBufferFormat;
  out->type = RTYPE_SURFACE;
  out->usage = USAGE_RENDERTARGET;
  out->pool = POOL_DEFAULT;
  // Four bytes a pixel for the two 32-bit formats, two for whatever else: 640 x 480 gives
  // 1,228,800 bytes in X8R8G8B8 and 614,400 in a 16-bit format.
  out->size =
      backBufferWidth_ * backBufferHeight_ *
      (params_.backBufferFormat == FMT_X8R8G8B8 || params_.backBufferFormat == FMT_A8R8G8B8 ? 4
                                                                                            : 2);
  out->multiSampleType = params_.multiSampleType;
  out->width = backBufferWidth_;
  out->height = backBufferHeight_;
  return S_OK;
}

// Scenes do not nest: a second BeginScene before EndScene fails and leaves the open scene as it
// is.
Status Device::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return S_OK;
}

Status Device::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return S_OK;
}

// --- state ---------------------------------------------------------------

Status Device::SetTransform(TransformState which, const Matrix& m) {
  DeviceState& s = Target();
  Matrix* slot = nullptr;
  if (which == TS_WORLD) {
    slot = &s.world;
    if (recording_) recording_->mask.world = true;
  } else if (which == TS_VIEW) {
    slot = &s.view;
    if (recording_) recording_->mask.view = true;
  } else if (which == TS_PROJECTION) {
    slot = &s.projection;
    if (recording_) recording_->mask.projection = true;
  } else if (which >= TS_TEXTURE0 && which <= TS_TEXTURE7) {
    slot = &s.textureTransforms[which - TS_TEXTURE0];
    if (recording_) recording_->mask.textureTransforms.set(which - TS_TEXTURE0);
  } else if (which > TS_WORLD && which < TS_WORLD + 256) {
    return S_OK;  // the further world matrices of vertex blending, which nothing uses
  } else {
    return D3DERR_INVALIDCALL;
  }
  // The mask was set above, before this test: a block must hold a matrix the game sets even if it
  // equals the one BeginStateBlock copied in. Comparing bytes treats 0.0 and -0.0 as different,
  // which costs at worst a needless update.
  if (std::memcmp(slot, &m, sizeof m) == 0) return S_OK;
  *slot = m;
  // A recorded matrix leaves the live state alone, so a draw has nothing to pick up until the
  // block is applied.
  if (!recording_) MarkTransform(which);
  return S_OK;
}

void Device::MarkTransform(TransformState which) {
  // Lights are placed under the view.
  if (which == TS_WORLD) changed_ |= CONCERN_MODELVIEW;
  if (which == TS_VIEW) changed_ |= CONCERN_MODELVIEW | CONCERN_LIGHTS;
  if (which == TS_PROJECTION) changed_ |= CONCERN_PROJECTION;
}

// The further world matrices are answered with identity, because SetTransform accepts them without
// storing them.
Status Device::GetTransform(TransformState which, Matrix* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  if (which == TS_WORLD) {
    *out = state_.world;
  } else if (which == TS_VIEW) {
    *out = state_.view;
  } else if (which == TS_PROJECTION) {
    *out = state_.projection;
  } else if (which >= TS_TEXTURE0 && which <= TS_TEXTURE7) {
    *out = state_.textureTransforms[which - TS_TEXTURE0];
  } else if (which > TS_WORLD && which < TS_WORLD + 256) {
    *out = MatrixIdentity();
  } else {
    return D3DERR_INVALIDCALL;
  }
  return S_OK;
}

Status Device::SetViewport(const Viewport& v) {
  // The edges may touch those of the back buffer but not pass them: at a width of 640, x 320 with
  // width 320 is taken and x 321 refused. An equal minZ and maxZ is allowed. The refusal comes
  // before the mask is touched, so a bad call leaves a recording as it was.
  if (v.width == 0 || v.height == 0 || v.x + v.width > backBufferWidth_ ||
      v.y + v.height > backBufferHeight_ || v.minZ < 0.0f || v.maxZ > 1.0f || v.minZ > v.maxZ) {
    return D3DERR_INVALIDCALL;
  }
  if (recording_) recording_->mask.viewport = true;
  Viewport& slot = Target().viewport;
  if (std::memcmp(&slot, &v, sizeof v) == 0) return S_OK;
  slot = v;
  if (!recording_) changed_ |= CONCERN_VIEWPORT;
  return S_OK;
}

Status Device::GetViewport(Viewport* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = state_.viewport;
  return S_OK;
}

Status Device::SetMaterial(const Material& material) {
  // Held even when the value matches the current one, since the device may have another material
  // by the time the block is applied.
  if (recording_) recording_->mask.material = true;
  Material& slot = Target().material;
  if (std::memcmp(&slot, &material, sizeof material) == 0) return S_OK;
  slot = material;
  if (!recording_) changed_ |= CONCERN_MATERIAL;
  return S_OK;
}

Status Device::GetMaterial(Material* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = state_.material;
  return S_OK;
}

Status Device::SetLight(uint32_t index, const Light& light) {
  // The range test relies on the light types being consecutive from LIGHT_POINT to
  // LIGHT_DIRECTIONAL.
  if (light.type < LIGHT_POINT || light.type > LIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  if (recording_) recording_->mask.lights[index] = true;
  // A new index gets a slot with enabled false, so setting a light never switches it on. Its
  // record reaches a draw only once LightEnable raises CONCERN_LIGHTS.
  LightSlot& slot = Target().lights[index];
  if (std::memcmp(&slot.light, &light, sizeof light) == 0) return S_OK;
  slot.light = light;
  // A light that is off changes nothing that draws.
  if (!recording_ && slot.enabled) changed_ |= CONCERN_LIGHTS;
  return S_OK;
}

// An index fails until SetLight or LightEnable has made a slot for it in the live state.
Status Device::GetLight(uint32_t index, Light* out) const {
  const auto it = state_.lights.find(index);
  if (!out || it == state_.lights.end()) return D3DERR_INVALIDCALL;
  *out = it->second.light;
  return S_OK;
}

// An index without a slot gets one even when the call switches it off, so GetLight succeeds for it
// afterwards. On a fresh device, LightEnable(3, true) stores the white directional light of
// DefaultLight under 3 and raises CONCERN_LIGHTS.
Status Device::LightEnable(uint32_t index, bool enable) {
  DeviceState& s = Target();
  auto it = s.lights.find(index);
  if (it == s.lights.end()) {
    const auto known = state_.lights.find(index);
    LightSlot slot;
    slot.light = known != state_.lights.end() ? known->second.light : DefaultLight();
    it = s.lights.emplace(index, slot).first;
  }
  // Masks the enable alone, not the light's record: applying the block later switches whichever
  // light the device then has at this index.
  if (recording_) recording_->mask.lightEnables[index] = true;
  if (it->second.enabled == enable) return S_OK;
  it->second.enabled = enable;
  if (!recording_) changed_ |= CONCERN_LIGHTS;
  return S_OK;
}

Status Device::GetLightEnable(uint32_t index, bool* out) const {
  const auto it = state_.lights.find(index);
  if (!out || it == state_.lights.end()) return D3DERR_INVALIDCALL;
  *out = it->second.enabled;
  return S_OK;
}

Status Device::SetRenderState(RenderState state, uint32_t value) {
  if (state >= RENDER_STATE_COUNT) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->values.renderStates[state] = value;
    recording_->mask.renderStates.set(state);
  } else if (state_.renderStates[state] != value) {
    state_.renderStates[state] = value;
    // ConcernsOf answers 0 for some states. Their value is still kept for GetRenderState, but no
    // concern is raised.
    changed_ |= ConcernsOf(state);
  }
  return S_OK;
}

Status Device::GetRenderState(RenderState state, uint32_t* out) const {
  if (state >= RENDER_STATE_COUNT || !out) return D3DERR_INVALIDCALL;
  *out = state_.renderStates[state];
  return S_OK;
}

Status Device::SetTexture(uint32_t stage, Texture* texture) {
  if (stage >= MAX_TEXTURE_STAGES) return D3DERR_INVALIDCALL;
  // Unregister clears the pointers of this device alone, so a texture of another device could be
  // left dangling here. Null is accepted and empties the stage.
  if (texture && texture->device_ != this) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->values.textures[stage] = texture;
    recording_->mask.textures.set(stage);
  } else if (state_.textures[stage] != texture) {
    state_.textures[stage] = texture;
    // Stage 2 raises 1 << 13 << 2, which is bit 15. The check on stage above keeps the shift
    // within the stage bits.
    changed_ |= CONCERN_STAGE0 << stage;
  }
  return S_OK;
}

Status Device::GetTexture(uint32_t stage, Texture** out) const {
  if (stage >= MAX_TEXTURE_STAGES || !out) return D3DERR_INVALIDCALL;
  *out = state_.textures[stage];
  return S_OK;
}

Status Device::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
  if (stage >= MAX_TEXTURE_STAGES || state >= TEXTURE_STAGE_STATE_COUNT) {
    return D3DERR_INVALIDCALL;
  }
  if (recording_) {
    recording_->values.stageStates[stage][state] = value;
    recording_->mask.stageStates[stage].set(state);
  } else if (state_.stageStates[stage][state] != value) {
    state_.stageStates[stage][state] = value;
    // The same bit that SetTexture raises, so several changes to one stage before a draw collapse
    // into one concern.
    changed_ |= CONCERN_STAGE0 << stage;
  }
  return S_OK;
}

Status Device::GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* out) const {
  if (stage >= MAX_TEXTURE_STAGES || state >= TEXTURE_STAGE_STATE_COUNT || !out) {
    return D3DERR_INVALIDCALL;
  }
  *out = state_.stageStates[stage][state];
  return S_OK;
}

Status Device::SetVertexShader(uint32_t fvf) {
  // VertexSize answers 0 for a position type it does not know, so the stored code is either 0,
  // meaning none, or one whose vertex size can be worked out.
  if (fvf != 0 && VertexSize(fvf) == 0) return D3DERR_INVALIDCALL;
  // The vertex format, like the stream and the indices below, has no bit in changed_, so it is
  // stored without a comparison.
  Target().fvf = fvf;
  if (recording_) recording_->mask.fvf = true;
  return S_OK;
}

Status Device::GetVertexShader(uint32_t* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = state_.fvf;
  return S_OK;
}

Status Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) {
  // DeviceState has room for a single stream, so other numbers are refused rather than quietly
  // dropped.
  if (stream != 0) return D3DERR_INVALIDCALL;
  if (buffer && buffer->device_ != this) return D3DERR_INVALIDCALL;
  DeviceState& s = Target();
  s.stream = buffer;
  s.streamStride = stride;
  if (recording_) recording_->mask.stream = true;
  return S_OK;
}

Status Device::SetIndices(IndexBuffer* buffer, uint32_t baseVertexIndex) {
  if (buffer && buffer->device_ != this) return D3DERR_INVALIDCALL;
  DeviceState& s = Target();
  // Buffer and base index share one mask flag, so a block holds both or neither.
  s.indices = buffer;
  s.baseVertexIndex = baseVertexIndex;
  if (recording_) recording_->mask.indices = true;
  return S_OK;
}

// --- state blocks ----------------------------------------------------------

Status Device::BeginStateBlock() {
  if (recording_) return D3DERR_INVALIDCALL;
  recording_ = std::make_unique<StateBlock>();
  // Starting from a full copy lets the set calls compare against the live values, and lets a
  // recorded LightEnable find the light's record. The mask, still empty here, decides what the
  // block holds, not the values.
  recording_->values = state_;
  return S_OK;
}

Status Device::EndStateBlock(uint32_t* token) {
  // A null token fails before anything moves, which leaves the recording open.
  if (!recording_ || !token) return D3DERR_INVALIDCALL;
  const uint32_t id = nextStateBlock_++;
  // Has to come after the last recorded call and before the first apply or capture: both walk
  // these lists for render and stage states, and would skip a state missing from them.
  recording_->ListHeldStates();
  // The move leaves recording_ null, which turns later set calls back to the live state.
  stateBlocks_[id] = std::move(recording_);
  *token = id;
  return S_OK;
}

// Replays the block through the public set calls, so their comparisons and marking serve here too:
// if a block holds forty render states and two differ from the live ones, just those two raise
// concerns. If a recording is open, the same calls put the values into that new block instead.
void Device::ApplyStateBlockValues(const StateBlock& block) {
  const StateMask& m = block.mask;
  const DeviceState& v = block.values;
  for (const uint16_t i : block.heldRenderStates) {
    SetRenderState(static_cast<RenderState>(i), v.renderStates[i]);
  }
  for (const auto& [stage, i] : block.heldStageStates) {
    SetTextureStageState(stage, static_cast<TextureStageState>(i), v.stageStates[stage][i]);
  }
  for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
    if (m.textures.test(stage)) SetTexture(stage, v.textures[stage]);
    if (m.textureTransforms.test(stage)) {
      SetTransform(static_cast<TransformState>(TS_TEXTURE0 + stage), v.textureTransforms[stage]);
    }
  }
  if (m.world) SetTransform(TS_WORLD, v.world);
  if (m.view) SetTransform(TS_VIEW, v.view);
  if (m.projection) SetTransform(TS_PROJECTION, v.projection);
  if (m.material) SetMaterial(v.material);
  // Records go before enables, so that LightEnable finds the light just set instead of making a
  // default one.
  for (const auto& [index, held] : m.lights) {
    const auto it = v.lights.find(index);
    if (held && it != v.lights.end()) SetLight(index, it->second.light);
  }
  for (const auto& [index, held] : m.lightEnables) {
    const auto it = v.lights.find(index);
    if (held && it != v.lights.end()) LightEnable(index, it->second.enabled);
  }
  if (m.viewport) SetViewport(v.viewport);
  if (m.fvf) SetVertexShader(v.fvf);
  if (m.stream) SetStreamSource(0, v.stream, v.streamStride);
  if (m.indices) SetIndices(v.indices, v.baseVertexIndex);
}

Status Device::ApplyStateBlock(uint32_t token) {
  const auto it = stateBlocks_.find(token);
  if (it == stateBlocks_.end()) return D3DERR_INVALIDCALL;
  ApplyStateBlockValues(*it->second);
  return S_OK;
}

// Refreshes the values from the live state and leaves the mask alone, so the block goes on holding
// the parts it was recorded with. The live state does not move, so no concern is raised.
Status Device::CaptureStateBlock(uint32_t token) {
  const auto it = stateBlocks_.find(token);
  if (it == stateBlocks_.end()) return D3DERR_INVALIDCALL;
  StateBlock& b = *it->second;
  const StateMask& m = b.mask;
  DeviceState& v = b.values;
  for (const uint16_t i : b.heldRenderStates) v.renderStates[i] = state_.renderStates[i];
  for (const auto& [stage, i] : b.heldStageStates) {
    v.stageStates[stage][i] = state_.stageStates[stage][i];
  }
  for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
    if (m.textures.test(stage)) v.textures[stage] = state_.textures[stage];
    if (m.textureTransforms.test(stage)) {
      v.textureTransforms[stage] = state_.textureTransforms[stage];
    }
  }
  if (m.world) v.world = state_.world;
  if (m.view) v.view = state_.view;
  if (m.projection) v.projection = state_.projection;
  if (m.material) v.material = state_.material;
  for (const auto& [index, held] : m.lights) {
    const auto it2 = state_.lights.find(index);
    if (held && it2 != state_.lights.end()) v.lights[index].light = it2->second.light;
  }
  for (const auto& [index, held] : m.lightEnables) {
    const auto it2 = state_.lights.find(index);
    // A light the device does not know counts as off. The slot added for it here lets a later
    // apply find the index and call LightEnable with false.
    v.lights[index].enabled = held && it2 != state_.lights.end() && it2->second.enabled;
  }
  if (m.viewport) v.viewport = state_.viewport;
  if (m.fvf) v.fvf = state_.fvf;
  if (m.stream) {
    v.stream = state_.stream;
    v.streamStride = state_.streamStride;
  }
  if (m.indices) {
    v.indices = state_.indices;
    v.baseVertexIndex = state_.baseVertexIndex;
  }
  return S_OK;
}

Status Device::DeleteStateBlock(uint32_t token) {
  return stateBlocks_.erase(token) ? S_OK : D3DERR_INVALIDCALL;
}

// --- resources -------------------------------------------------------------

void Device::Register(Resource* resource) {
  // Kept as a bare pointer, so the resource must come off this list through Unregister before it
  // goes away.
  resources_.push_back(resource);
}

void Device::Unregister(Resource* resource) {
  resources_.erase(std::remove(resources_.begin(), resources_.end(), resource), resources_.end());
  // Nothing may keep pointing at a resource that is gone.
  auto forget = [resource](DeviceState& s) {
    for (Texture*& t : s.textures) {
      // The upcast makes both sides Resource pointers, so the same object compares equal whichever
      // class it was stored as.
      if (static_cast<Resource*>(t) == resource) t = nullptr;
    }
    if (static_cast<Resource*>(s.stream) == resource) s.stream = nullptr;
    if (static_cast<Resource*>(s.indices) == resource) s.indices = nullptr;
  };
  // Has to run before forget: once the pointers are null, nothing tells which stages used the
  // texture and need setting up again.
  for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
    if (static_cast<Resource*>(state_.textures[stage]) == resource) {
      changed_ |= CONCERN_STAGE0 << stage;
    }
  }
  forget(state_);
  // The masks stay as they are, so applying a stored block that held the texture now empties that
  // stage.
  for (auto& [token, block] : stateBlocks_) forget(block->values);
  if (recording_) forget(recording_->values);
}

}  // namespace platform::gfx
