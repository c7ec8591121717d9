#include "platform/gfx/Device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/DeviceGl.h"
#include "platform/gfx/MatrixMath.h"
#include "platform/win/Window.h"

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
  if (p->backBufferCount == 0) p->backBufferCount = 1;
  if (!p->deviceWindow) p->deviceWindow = window_;
  params_ = *p;
  window_->SetFullscreen(!p->windowed);
  return S_OK;
}

void Device::ResetState() {
  SetDefaultState(&state_, params_.backBufferWidth, params_.backBufferHeight,
                  params_.enableAutoDepthStencil);
  gl_->stale = true;
  gl_->appliedFvf = 0xFFFFFFFFu;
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
  const Status status = ApplyParams(params);
  if (Failed(status)) return status;
  MakeCurrent();
  if (!CreateBackBuffer(gl_.get(), params_.backBufferWidth, params_.backBufferHeight,
                        params_.enableAutoDepthStencil)) {
    return D3DERR_OUTOFVIDEOMEMORY;
  }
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
      params_.backBufferWidth * params_.backBufferHeight *
      (params_.backBufferFormat == FMT_X8R8G8B8 || params_.backBufferFormat == FMT_A8R8G8B8 ? 4
                                                                                            : 2);
  out->multiSampleType = params_.multiSampleType;
  out->width = params_.backBufferWidth;
  out->height = params_.backBufferHeight;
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
  if (which == TS_WORLD) {
    s.world = m;
    if (recording_) recording_->mask.world = true;
  } else if (which == TS_VIEW) {
    s.view = m;
    if (recording_) recording_->mask.view = true;
  } else if (which == TS_PROJECTION) {
    s.projection = m;
    if (recording_) recording_->mask.projection = true;
  } else if (which >= TS_TEXTURE0 && which <= TS_TEXTURE7) {
    s.textureTransforms[which - TS_TEXTURE0] = m;
    if (recording_) recording_->mask.textureTransforms.set(which - TS_TEXTURE0);
  } else if (which > TS_WORLD && which < TS_WORLD + 256) {
    return S_OK;  // the further world matrices of vertex blending, which nothing uses
  } else {
    return D3DERR_INVALIDCALL;
  }
  if (!recording_) gl_->stale = true;
  return S_OK;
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
  if (v.width == 0 || v.height == 0 || v.x + v.width > params_.backBufferWidth ||
      v.y + v.height > params_.backBufferHeight || v.minZ < 0.0f || v.maxZ > 1.0f ||
      v.minZ > v.maxZ) {
    return D3DERR_INVALIDCALL;
  }
  Target().viewport = v;
  if (recording_) {
    recording_->mask.viewport = true;
  } else {
    gl_->stale = true;
  }
  return S_OK;
}

Status Device::GetViewport(Viewport* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = state_.viewport;
  return S_OK;
}

Status Device::SetMaterial(const Material& material) {
  Target().material = material;
  if (recording_) {
    recording_->mask.material = true;
  } else {
    gl_->stale = true;
  }
  return S_OK;
}

Status Device::GetMaterial(Material* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = state_.material;
  return S_OK;
}

Status Device::SetLight(uint32_t index, const Light& light) {
  if (light.type < LIGHT_POINT || light.type > LIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  Target().lights[index].light = light;
  if (recording_) {
    recording_->mask.lights[index] = true;
  } else {
    gl_->stale = true;
  }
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
  it->second.enabled = enable;
  if (recording_) {
    recording_->mask.lightEnables[index] = true;
  } else {
    gl_->stale = true;
  }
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
  Target().renderStates[state] = value;
  if (recording_) {
    recording_->mask.renderStates.set(state);
  } else {
    gl_->stale = true;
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
  Target().textures[stage] = texture;
  if (recording_) {
    recording_->mask.textures.set(stage);
  } else {
    gl_->stale = true;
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
  Target().stageStates[stage][state] = value;
  if (recording_) {
    recording_->mask.stageStates[stage].set(state);
  } else {
    gl_->stale = true;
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
  stateBlocks_[id] = std::move(recording_);
  *token = id;
  return S_OK;
}

void Device::ApplyStateBlockValues(const StateBlock& block) {
  const StateMask& m = block.mask;
  const DeviceState& v = block.values;
  for (uint32_t i = 0; i < RENDER_STATE_COUNT; ++i) {
    if (m.renderStates.test(i)) SetRenderState(static_cast<RenderState>(i), v.renderStates[i]);
  }
  for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
    for (uint32_t i = 0; i < TEXTURE_STAGE_STATE_COUNT; ++i) {
      if (m.stageStates[stage].test(i)) {
        SetTextureStageState(stage, static_cast<TextureStageState>(i), v.stageStates[stage][i]);
      }
    }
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
  for (uint32_t i = 0; i < RENDER_STATE_COUNT; ++i) {
    if (m.renderStates.test(i)) v.renderStates[i] = state_.renderStates[i];
  }
  for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
    for (uint32_t i = 0; i < TEXTURE_STAGE_STATE_COUNT; ++i) {
      if (m.stageStates[stage].test(i)) v.stageStates[stage][i] = state_.stageStates[stage][i];
    }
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
  forget(state_);
  for (auto& [token, block] : stateBlocks_) forget(block->values);
  if (recording_) forget(recording_->values);
  gl_->stale = true;
}

Resource::Resource(Device* device, uint32_t pool) : device_(device), pool_(pool) {
  device_->Register(this);
}

Resource::~Resource() = default;

void Resource::Detach() {
  if (!device_) return;
  device_->MakeCurrent();
  ReleaseGl();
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

void Device::SetGammaRamp(uint32_t, const GammaRamp& ramp) {
  gamma_ = ramp;
  gl_->gammaDirty = true;
}

void Device::GetGammaRamp(GammaRamp* out) const {
  if (out) *out = gamma_;
}

// --- buffers ---------------------------------------------------------------

VertexBuffer::VertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf,
                           uint32_t pool)
    : Resource(device, pool), bytes_(length, 0), usage_(usage), fvf_(fvf) {}

VertexBuffer::~VertexBuffer() {
  Detach();
}

Status VertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
  if (!data || locked_ || offset > bytes_.size()) return D3DERR_INVALIDCALL;
  if (size == 0) size = static_cast<uint32_t>(bytes_.size()) - offset;
  if (size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
  locked_ = true;
  *data = bytes_.data() + offset;
  return S_OK;
}

Status VertexBuffer::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

Status VertexBuffer::GetDesc(VertexBufferDesc* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = VertexBufferDesc{FMT_VERTEXDATA,
                          RTYPE_VERTEXBUFFER,
                          usage_,
                          pool_,
                          static_cast<uint32_t>(bytes_.size()),
                          fvf_};
  return S_OK;
}

IndexBuffer::IndexBuffer(Device* device, uint32_t length, uint32_t usage, Format format,
                         uint32_t pool)
    : Resource(device, pool), bytes_(length, 0), usage_(usage), format_(format) {}

IndexBuffer::~IndexBuffer() {
  Detach();
}

Status IndexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
  if (!data || locked_ || offset > bytes_.size()) return D3DERR_INVALIDCALL;
  if (size == 0) size = static_cast<uint32_t>(bytes_.size()) - offset;
  if (size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
  locked_ = true;
  *data = bytes_.data() + offset;
  return S_OK;
}

Status IndexBuffer::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

Status IndexBuffer::GetDesc(IndexBufferDesc* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = IndexBufferDesc{format_, RTYPE_INDEXBUFFER, usage_, pool_,
                         static_cast<uint32_t>(bytes_.size())};
  return S_OK;
}

// --- draws -----------------------------------------------------------------

namespace {

uint32_t VerticesFor(PrimitiveType type, uint32_t primitives) {
  switch (type) {
    case PT_POINTLIST:
      return primitives;
    case PT_LINELIST:
      return primitives * 2;
    case PT_LINESTRIP:
      return primitives + 1;
    case PT_TRIANGLELIST:
      return primitives * 3;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN:
      return primitives + 2;
    default:
      return 0;
  }
}

// The largest index of the list, or -1 when one reaches `limit` or beyond.
int64_t LargestIndex(const void* indices, Format format, uint32_t count, uint64_t limit) {
  int64_t largest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t index;
    if (format == FMT_INDEX16) {
      uint16_t v;
      std::memcpy(&v, static_cast<const uint8_t*>(indices) + 2 * i, 2);
      index = v;
    } else {
      std::memcpy(&index, static_cast<const uint8_t*>(indices) + 4 * i, 4);
    }
    if (index >= limit) return -1;
    largest = std::max<int64_t>(largest, index);
  }
  return largest;
}

}  // namespace

Status Device::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
  const uint32_t count = VerticesFor(type, primitiveCount);
  if (count == 0 && type > PT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
  if (primitiveCount == 0) return S_OK;
  const VertexBuffer* vb = state_.stream;
  const uint32_t stride = state_.streamStride;
  if (!vb || stride == 0 || stride < VertexSize(state_.fvf)) return D3DERR_INVALIDCALL;
  if ((uint64_t{startVertex} + count) * stride > vb->GetLength()) return D3DERR_INVALIDCALL;
  return Draw(type, primitiveCount, vb->Data() + uint64_t{startVertex} * stride, count, stride,
              nullptr, FMT_INDEX16, 0);
}

Status Device::DrawIndexedPrimitive(PrimitiveType type, uint32_t, uint32_t, uint32_t startIndex,
                                    uint32_t primitiveCount) {
  const uint32_t count = VerticesFor(type, primitiveCount);
  if (count == 0 && type > PT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
  if (primitiveCount == 0) return S_OK;
  const VertexBuffer* vb = state_.stream;
  const IndexBuffer* ib = state_.indices;
  const uint32_t stride = state_.streamStride;
  if (!vb || !ib || stride == 0 || stride < VertexSize(state_.fvf)) return D3DERR_INVALIDCALL;
  const uint32_t indexSize = ib->GetFormat() == FMT_INDEX16 ? 2 : 4;
  if ((uint64_t{startIndex} + count) * indexSize > ib->GetLength()) return D3DERR_INVALIDCALL;
  const uint64_t base = state_.baseVertexIndex;
  const uint64_t available = vb->GetLength() / stride;
  if (base >= available) return D3DERR_INVALIDCALL;
  const uint8_t* indices = ib->Data() + uint64_t{startIndex} * indexSize;
  const int64_t largest = LargestIndex(indices, ib->GetFormat(), count, available - base);
  if (largest < 0) return D3DERR_INVALIDCALL;
  return Draw(type, primitiveCount, vb->Data() + base * stride, static_cast<uint32_t>(largest + 1),
              stride, indices, ib->GetFormat(), count);
}

Status Device::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                               uint32_t stride) {
  const uint32_t count = VerticesFor(type, primitiveCount);
  if (count == 0 && type > PT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
  state_.stream = nullptr;
  state_.streamStride = 0;
  if (primitiveCount == 0) return S_OK;
  if (!vertices || stride == 0 || stride < VertexSize(state_.fvf)) return D3DERR_INVALIDCALL;
  return Draw(type, primitiveCount, static_cast<const uint8_t*>(vertices), count, stride, nullptr,
              FMT_INDEX16, 0);
}

Status Device::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                      uint32_t primitiveCount, const void* indices,
                                      Format indexFormat, const void* vertices, uint32_t stride) {
  const uint32_t count = VerticesFor(type, primitiveCount);
  if (count == 0 && type > PT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
  state_.stream = nullptr;
  state_.streamStride = 0;
  state_.indices = nullptr;
  state_.baseVertexIndex = 0;
  if (primitiveCount == 0) return S_OK;
  if (!vertices || !indices || stride == 0 || stride < VertexSize(state_.fvf) ||
      (indexFormat != FMT_INDEX16 && indexFormat != FMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  // The caller names the vertices its indices reach; none may reach further.
  const int64_t largest =
      LargestIndex(indices, indexFormat, count, uint64_t{minIndex} + numVertices);
  if (largest < 0) return D3DERR_INVALIDCALL;
  return Draw(type, primitiveCount, static_cast<const uint8_t*>(vertices),
              static_cast<uint32_t>(largest + 1), stride, indices, indexFormat, count);
}

}  // namespace platform::gfx
