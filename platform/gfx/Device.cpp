#include "platform/emu/gfx/Device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/emu/gfx/MatrixMath.h"
#include "platform/emu/win/Window.h"
#include "platform/gfx/DeviceGl.h"

namespace platform::gfx {

namespace {

bool IsDisplayFormat(Format f) {
  return f == FMT_X8R8G8B8 || f == FMT_R5G6B5 || f == FMT_X1R5G5B5 || f == FMT_A8R8G8B8 ||
         f == FMT_A1R5G5B5;
}

bool IsDepthFormat(Format f) {
  return f == FMT_D16 || f == FMT_D24X8 || f == FMT_D24S8 || f == FMT_D16_LOCKABLE ||
         f == FMT_D32 || f == FMT_D15S1 || f == FMT_D24X4S4;
}

Light DefaultLight() {
  // What Direct3D enables for a light index that was never set.
  Light light{};
  light.type = LIGHT_DIRECTIONAL;
  light.diffuse = ColorValue{1, 1, 1, 0};
  light.direction = Vector3f{0, 0, 1};
  return light;
}

}  // namespace

Device::Device(win::Window* window, const PresentParams& params)
    : window_(window), params_(params), gl_(std::make_unique<Gl>()) {
  for (int i = 0; i < 256; ++i) {
    const uint16_t v = static_cast<uint16_t>(i * 257);
    gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = v;
  }
  SetDefaultState(&state_, params.backBufferWidth, params.backBufferHeight,
                  params.enableAutoDepthStencil);
}

Status Device::ApplyParams(PresentParams* p) {
  if (p->windowed) {
    const Rect client = window_->GetClientRect();
    if (p->backBufferWidth == 0) p->backBufferWidth = static_cast<uint32_t>(client.right);
    if (p->backBufferHeight == 0) p->backBufferHeight = static_cast<uint32_t>(client.bottom);
    if (p->backBufferFormat == FMT_UNKNOWN) p->backBufferFormat = FMT_X8R8G8B8;
  }
  if (p->backBufferWidth == 0 || p->backBufferHeight == 0 || p->backBufferWidth > 8192 ||
      p->backBufferHeight > 8192 || !IsDisplayFormat(p->backBufferFormat)) {
    return D3DERR_INVALIDCALL;
  }
  if (p->enableAutoDepthStencil && !IsDepthFormat(p->autoDepthStencilFormat)) {
    return D3DERR_INVALIDCALL;
  }
  // Two to sixteen samples, and only where the back buffer is discarded.
  if (p->multiSampleType != MULTISAMPLE_NONE &&
      (p->multiSampleType < 2 || p->multiSampleType > 16 || p->swapEffect != SWAPEFFECT_DISCARD)) {
    return D3DERR_INVALIDCALL;
  }
  if (p->backBufferCount == 0) p->backBufferCount = 1;
  if (!p->deviceWindow) p->deviceWindow = window_;
  params_ = *p;
  // The game's picture is 4:3: a full-screen mode of another shape gets the
  // largest 4:3 back buffer within it, letterboxed in the mode at presentation.
  backBufferWidth_ = p->backBufferWidth;
  backBufferHeight_ = p->backBufferHeight;
  if (!p->windowed) {
    const uint64_t w = p->backBufferWidth, h = p->backBufferHeight;
    if (w * 3 > h * 4) backBufferWidth_ = static_cast<uint32_t>(h * 4 / 3);
    if (w * 3 < h * 4) backBufferHeight_ = static_cast<uint32_t>(w * 3 / 4);
  }
  window_->SetFullscreen(!p->windowed);
  return S_OK;
}

void Device::ResetState() {
  SetDefaultState(&state_, backBufferWidth_, backBufferHeight_, params_.enableAutoDepthStencil);
  gl_->dirty = CONCERN_ALL;
  inScene_ = false;
}

Status Device::TestCooperativeLevel() {
  const bool minimisedFullScreen = !params_.windowed && window_->IsMinimized();
  if (simulatedLoss_ || minimisedFullScreen) {
    simulatedLoss_ = false;
    lost_ = true;
    return D3DERR_DEVICELOST;
  }
  if (lost_) return D3DERR_DEVICENOTRESET;
  return S_OK;
}

Status Device::Reset(PresentParams* params) {
  if (!params) return D3DERR_INVALIDCALL;
  size_t defaultPool = 0;
  for (const Resource* r : resources_) defaultPool += r->GetPool() == POOL_DEFAULT;
  if (defaultPool) {
    std::fprintf(stderr, "Device reset refused: %zu default-pool resources still exist\n",
                 defaultPool);
    return D3DERR_INVALIDCALL;
  }
  if (!OffersSamples(params->multiSampleType)) return D3DERR_INVALIDCALL;
  const Status status = ApplyParams(params);
  if (Failed(status)) return status;
  if (!MakeBackBuffer()) return D3DERR_OUTOFVIDEOMEMORY;
  recording_.reset();
  ResetState();
  lost_ = false;
  simulatedLoss_ = false;
  return S_OK;
}

Status Device::GetBackBufferDesc(SurfaceDesc* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  out->format = params_.backBufferFormat;
  out->type = RTYPE_SURFACE;
  out->usage = USAGE_RENDERTARGET;
  out->pool = POOL_DEFAULT;
  out->size =
      backBufferWidth_ * backBufferHeight_ *
      (params_.backBufferFormat == FMT_X8R8G8B8 || params_.backBufferFormat == FMT_A8R8G8B8 ? 4
                                                                                            : 2);
  out->multiSampleType = params_.multiSampleType;
  out->width = backBufferWidth_;
  out->height = backBufferHeight_;
  return S_OK;
}

Status Device::GetDeviceCaps(Caps* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  FillDeviceCaps(out, true);
  return S_OK;
}

Status Device::GetDisplayMode(DisplayMode* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out =
      DisplayMode{params_.backBufferWidth, params_.backBufferHeight,
                  static_cast<uint32_t>(1.0 / gl_->refreshSeconds + 0.5), params_.backBufferFormat};
  return S_OK;
}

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
  if (std::memcmp(slot, &m, sizeof m) == 0) return S_OK;
  *slot = m;
  if (!recording_) MarkTransform(which);
  return S_OK;
}

void Device::MarkTransform(TransformState which) {
  // Lights are placed under the view.
  if (which == TS_WORLD) gl_->dirty |= CONCERN_MODELVIEW;
  if (which == TS_VIEW) gl_->dirty |= CONCERN_MODELVIEW | CONCERN_LIGHTS;
  if (which == TS_PROJECTION) gl_->dirty |= CONCERN_PROJECTION;
}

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
  if (v.width == 0 || v.height == 0 || v.x + v.width > backBufferWidth_ ||
      v.y + v.height > backBufferHeight_ || v.minZ < 0.0f || v.maxZ > 1.0f || v.minZ > v.maxZ) {
    return D3DERR_INVALIDCALL;
  }
  if (recording_) recording_->mask.viewport = true;
  Viewport& slot = Target().viewport;
  if (std::memcmp(&slot, &v, sizeof v) == 0) return S_OK;
  slot = v;
  if (!recording_) gl_->dirty |= CONCERN_VIEWPORT;
  return S_OK;
}

Status Device::GetViewport(Viewport* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = state_.viewport;
  return S_OK;
}

Status Device::SetMaterial(const Material& material) {
  if (recording_) recording_->mask.material = true;
  Material& slot = Target().material;
  if (std::memcmp(&slot, &material, sizeof material) == 0) return S_OK;
  slot = material;
  if (!recording_) gl_->dirty |= CONCERN_MATERIAL;
  return S_OK;
}

Status Device::GetMaterial(Material* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = state_.material;
  return S_OK;
}

Status Device::SetLight(uint32_t index, const Light& light) {
  if (light.type < LIGHT_POINT || light.type > LIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  if (recording_) recording_->mask.lights[index] = true;
  LightSlot& slot = Target().lights[index];
  if (std::memcmp(&slot.light, &light, sizeof light) == 0) return S_OK;
  slot.light = light;
  // A light that is off changes nothing that draws.
  if (!recording_ && slot.enabled) gl_->dirty |= CONCERN_LIGHTS;
  return S_OK;
}

Status Device::GetLight(uint32_t index, Light* out) const {
  const auto it = state_.lights.find(index);
  if (!out || it == state_.lights.end()) return D3DERR_INVALIDCALL;
  *out = it->second.light;
  return S_OK;
}

Status Device::LightEnable(uint32_t index, bool enable) {
  DeviceState& s = Target();
  auto it = s.lights.find(index);
  if (it == s.lights.end()) {
    const auto known = state_.lights.find(index);
    LightSlot slot;
    slot.light = known != state_.lights.end() ? known->second.light : DefaultLight();
    it = s.lights.emplace(index, slot).first;
  }
  if (recording_) recording_->mask.lightEnables[index] = true;
  if (it->second.enabled == enable) return S_OK;
  it->second.enabled = enable;
  if (!recording_) gl_->dirty |= CONCERN_LIGHTS;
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
    gl_->dirty |= ConcernsOf(state);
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
  if (texture && texture->device_ != this) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->values.textures[stage] = texture;
    recording_->mask.textures.set(stage);
  } else if (state_.textures[stage] != texture) {
    state_.textures[stage] = texture;
    gl_->dirty |= CONCERN_STAGE0 << stage;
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
    gl_->dirty |= CONCERN_STAGE0 << stage;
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
  if (fvf != 0 && VertexSize(fvf) == 0) return D3DERR_INVALIDCALL;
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
  s.indices = buffer;
  s.baseVertexIndex = baseVertexIndex;
  if (recording_) recording_->mask.indices = true;
  return S_OK;
}

// --- state blocks ----------------------------------------------------------

Status Device::BeginStateBlock() {
  if (recording_) return D3DERR_INVALIDCALL;
  recording_ = std::make_unique<StateBlock>();
  recording_->values = state_;
  return S_OK;
}

Status Device::EndStateBlock(uint32_t* token) {
  if (!recording_ || !token) return D3DERR_INVALIDCALL;
  const uint32_t id = nextStateBlock_++;
  recording_->ListHeldStates();
  stateBlocks_[id] = std::move(recording_);
  *token = id;
  return S_OK;
}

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
  resources_.push_back(resource);
}

void Device::Unregister(Resource* resource) {
  resources_.erase(std::remove(resources_.begin(), resources_.end(), resource), resources_.end());
  // Nothing may keep pointing at a resource that is gone.
  auto forget = [resource](DeviceState& s) {
    for (Texture*& t : s.textures) {
      if (static_cast<Resource*>(t) == resource) t = nullptr;
    }
    if (static_cast<Resource*>(s.stream) == resource) s.stream = nullptr;
    if (static_cast<Resource*>(s.indices) == resource) s.indices = nullptr;
  };
  for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
    if (static_cast<Resource*>(state_.textures[stage]) == resource) {
      gl_->dirty |= CONCERN_STAGE0 << stage;
    }
  }
  forget(state_);
  for (auto& [token, block] : stateBlocks_) forget(block->values);
  if (recording_) forget(recording_->values);
}

Resource::Resource(Device* device, uint32_t pool) : device_(device), pool_(pool) {
  device_->Register(this);
}

Resource::~Resource() = default;

void Resource::Detach() {
  if (!device_) return;
  device_->MakeCurrent();
  ReleaseGl(false);
  device_->Unregister(this);
  device_ = nullptr;
}

Status Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                             Format format, uint32_t pool, std::unique_ptr<Texture>* out) {
  if (!out) return D3DERR_INVALIDCALL;
  out->reset();
  if (width == 0 || height == 0 || width > 2048 || height > 2048 || BytesPerTexel(format) == 0 ||
      pool > POOL_SCRATCH) {
    return D3DERR_INVALIDCALL;
  }
  MakeCurrent();
  out->reset(new Texture(this, width, height, levels, usage, format, pool));
  return S_OK;
}

Status Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                  std::unique_ptr<VertexBuffer>* out) {
  if (!out) return D3DERR_INVALIDCALL;
  out->reset();
  if (length == 0 || length > (256u << 20) || pool > POOL_SCRATCH) return D3DERR_INVALIDCALL;
  out->reset(new VertexBuffer(this, length, usage, fvf, pool));
  return S_OK;
}

Status Device::CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, uint32_t pool,
                                 std::unique_ptr<IndexBuffer>* out) {
  if (!out) return D3DERR_INVALIDCALL;
  out->reset();
  if (length == 0 || length > (256u << 20) || pool > POOL_SCRATCH ||
      (format != FMT_INDEX16 && format != FMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  out->reset(new IndexBuffer(this, length, usage, format, pool));
  return S_OK;
}

bool RampIsIdentity(const GammaRamp& ramp) {
  for (int i = 0; i < 256; ++i) {
    for (const uint16_t* channel : {ramp.red, ramp.green, ramp.blue}) {
      const int level = channel[i] >> 8;
      if (level < i - 1 || level > i + 1) return false;
    }
  }
  return true;
}

void Device::SetGammaRamp(uint32_t, const GammaRamp& ramp) {
  gamma_ = ramp;
  gl_->gammaDirty = true;
  gl_->gammaIdentity = RampIsIdentity(ramp);
}

void Device::GetGammaRamp(GammaRamp* out) const {
  if (out) *out = gamma_;
}

}  // namespace platform::gfx
