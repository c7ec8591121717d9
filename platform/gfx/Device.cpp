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

// --- resources -------------------------------------------------------------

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
