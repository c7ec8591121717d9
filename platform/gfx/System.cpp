#include "platform/emu/gfx/System.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/emu/gfx/Device.h"
#include "platform/emu/win/Window.h"
#include "platform/gfx/DeviceGl.h"
#include "platform/gfx/GlCalls.h"
#include "platform/win/GlContext.h"
#include "platform/win/SdlVideo.h"

namespace platform::gfx {

namespace {

bool IsDisplayFormat(Format f) {
  return f == FMT_X8R8G8B8 || f == FMT_R5G6B5 || f == FMT_X1R5G5B5;
}

bool IsBackBufferFormat(Format f) {
  return IsDisplayFormat(f) || f == FMT_A8R8G8B8 || f == FMT_A1R5G5B5;
}

bool IsTextureFormat(Format f) {
  return BytesPerTexel(f) != 0;
}

bool IsDepthFormat(Format f) {
  return f == FMT_D16 || f == FMT_D24X8 || f == FMT_D24S8;
}

void AddMode(std::vector<DisplayMode>* modes, uint32_t w, uint32_t h, uint32_t refresh) {
  for (Format f : {FMT_R5G6B5, FMT_X8R8G8B8}) {
    const bool known = std::any_of(modes->begin(), modes->end(), [&](const DisplayMode& m) {
      return m.width == w && m.height == h && m.format == f && m.refreshRate == refresh;
    });
    if (!known) modes->push_back(DisplayMode{w, h, refresh, f});
  }
}

}  // namespace

std::vector<uint32_t> OffscreenSampleCounts() {
  std::vector<uint32_t> counts;
  if (!win::HasCurrentGlContext()) return counts;
  GLint number = 0;
  if (win::GlExtensionSupported("GL_ARB_internalformat_query")) {
    glGetInternalformativ(GL_RENDERBUFFER, GL_RGB8, GL_NUM_SAMPLE_COUNTS, 1, &number);
    std::vector<GLint> listed(size_t(std::clamp(number, 0, 64)));
    if (!listed.empty())
      glGetInternalformativ(GL_RENDERBUFFER, GL_RGB8, GL_SAMPLES, GLsizei(listed.size()),
                            listed.data());
    for (GLint c : listed)
      if (c > 1) counts.push_back(uint32_t(c));
    return counts;
  }
  glGetIntegerv(GL_MAX_SAMPLES, &number);
  for (GLint c = 2; c <= number; c *= 2) counts.push_back(uint32_t(c));
  return counts;
}

System::~System() = default;

std::unique_ptr<System> System::Create() {
  std::string error;
  if (!win::EnsureSdlVideo(&error)) {
    std::fprintf(stderr, "No display: %s\n", error.c_str());
    return nullptr;
  }
  win::DisplaySize desktop;
  if (!win::DesktopDisplayMode(&desktop, &error)) {
    std::fprintf(stderr, "No display mode: %s\n", error.c_str());
    return nullptr;
  }
  std::unique_ptr<System> system(new System());
  const std::string driver = win::VideoDriverName();
  system->description_ = "OpenGL on " + (driver.empty() ? std::string("SDL") : driver);
  const uint32_t refresh = desktop.refresh > 0 ? desktop.refresh : 60;
  system->desktop_ = DisplayMode{desktop.width, desktop.height, refresh, FMT_X8R8G8B8};
  // The back buffer is drawn off-screen and letterboxed, so every mode of
  // the game's choice works whatever the monitor offers.
  std::vector<DisplayMode>& modes = system->modes_;
  for (uint32_t wh : {640u << 16 | 480u, 800u << 16 | 600u, 1024u << 16 | 768u}) {
    AddMode(&modes, wh >> 16, wh & 0xFFFF, refresh);
  }
  for (const win::DisplaySize& m : win::DisplayModes()) {
    AddMode(&modes, m.width, m.height, m.refresh > 0 ? m.refresh : refresh);
  }
  AddMode(&modes, system->desktop_.width, system->desktop_.height, refresh);
  return system;
}

std::unique_ptr<System> System::CreateForTesting(const TestDisplay& display) {
  std::unique_ptr<System> system(new System());
  system->description_ = display.description;
  system->desktop_ = display.desktop;
  system->modes_ = display.modes;
  system->canRenderWindowed_ = display.canRenderWindowed;
  system->scriptedSampleCounts_ = true;
  system->sampleCounts_ = display.sampleCounts;
  return system;
}

bool System::Shows(Format format) const {
  // A format the display lists modes in can be shown too: the back buffer is
  // drawn off-screen, whatever the screen itself holds.
  return IsDisplayFormat(format) ||
         std::any_of(modes_.begin(), modes_.end(),
                     [&](const DisplayMode& m) { return m.format == format; });
}

uint32_t System::GetAdapterCount() const {
  return 1;
}

Status System::GetAdapterIdentifier(uint32_t adapter, uint32_t, AdapterIdentifier* out) const {
  if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
  std::memset(out, 0, sizeof *out);
  std::snprintf(out->driver, sizeof out->driver, "%s", "zephrin-gl");
  std::snprintf(out->description, sizeof out->description, "%s", description_.c_str());
  return S_OK;
}

Status System::GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out) const {
  if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
  *out = desktop_;
  return S_OK;
}

uint32_t System::GetAdapterModeCount(uint32_t adapter) const {
  return adapter == 0 ? static_cast<uint32_t>(modes_.size()) : 0;
}

Status System::EnumAdapterModes(uint32_t adapter, uint32_t index, DisplayMode* out) const {
  if (adapter != 0 || index >= modes_.size() || !out) return D3DERR_INVALIDCALL;
  *out = modes_[index];
  return S_OK;
}

Status System::CheckDeviceType(uint32_t adapter, DeviceType type, Format displayFormat,
                               Format backBufferFormat, bool windowed) const {
  if (adapter != 0) return D3DERR_INVALIDCALL;
  if (type != DEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  if (!Shows(displayFormat) || !IsBackBufferFormat(backBufferFormat)) {
    return D3DERR_NOTAVAILABLE;
  }
  if (windowed && (!canRenderWindowed_ || displayFormat != desktop_.format)) {
    return D3DERR_NOTAVAILABLE;
  }
  return S_OK;
}

Status System::CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat,
                                 uint32_t usage, ResourceType resourceType,
                                 Format checkFormat) const {
  if (adapter != 0) return D3DERR_INVALIDCALL;
  if (type != DEVTYPE_HAL || !Shows(adapterFormat)) return D3DERR_NOTAVAILABLE;
  if (usage & USAGE_DEPTHSTENCIL) {
    return resourceType == RTYPE_SURFACE && IsDepthFormat(checkFormat) ? S_OK : D3DERR_NOTAVAILABLE;
  }
  if (resourceType == RTYPE_TEXTURE || resourceType == RTYPE_SURFACE) {
    return IsTextureFormat(checkFormat) ? S_OK : D3DERR_NOTAVAILABLE;
  }
  return D3DERR_NOTAVAILABLE;
}

Status System::CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat,
                                      Format renderTargetFormat, Format depthFormat) const {
  if (adapter != 0) return D3DERR_INVALIDCALL;
  if (type != DEVTYPE_HAL || !Shows(adapterFormat) || !IsBackBufferFormat(renderTargetFormat) ||
      !IsDepthFormat(depthFormat)) {
    return D3DERR_NOTAVAILABLE;
  }
  return S_OK;
}

Status System::GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* out) const {
  if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
  if (type != DEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  FillDeviceCaps(out, canRenderWindowed_);
  return S_OK;
}

Status System::CheckDeviceMultiSampleType(uint32_t adapter, DeviceType type, Format surfaceFormat,
                                          bool windowed, uint32_t multiSampleType) const {
  if (adapter != 0) return D3DERR_INVALIDCALL;
  if (type != DEVTYPE_HAL || !IsBackBufferFormat(surfaceFormat)) return D3DERR_NOTAVAILABLE;
  if (windowed && !canRenderWindowed_) return D3DERR_NOTAVAILABLE;
  if (multiSampleType == MULTISAMPLE_NONE) return S_OK;
  // Two to sixteen samples; there is no type for one.
  if (multiSampleType < 2 || multiSampleType > 16) return D3DERR_INVALIDCALL;
  const std::vector<uint32_t> counts =
      scriptedSampleCounts_ ? sampleCounts_ : OffscreenSampleCounts();
  return std::find(counts.begin(), counts.end(), multiSampleType) != counts.end()
             ? S_OK
             : D3DERR_NOTAVAILABLE;
}

Status System::CreateDevice(uint32_t adapter, DeviceType type, win::Window* focusWindow,
                            uint32_t behaviourFlags, PresentParams* params,
                            std::unique_ptr<Device>* out) {
  (void)behaviourFlags;
  if (!out || !params) return D3DERR_INVALIDCALL;
  out->reset();
  if (adapter != 0) return D3DERR_INVALIDCALL;
  if (type != DEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  win::Window* window = params->deviceWindow ? params->deviceWindow : focusWindow;
  if (!window) return D3DERR_INVALIDCALL;
  std::unique_ptr<Device> device(new Device(window, *params));
  Status status = device->ApplyParams(params);
  if (Failed(status)) return status;
  status = device->Init();
  if (Failed(status)) return status;
  *out = std::move(device);
  return S_OK;
}

void FillDeviceCaps(Caps* out, bool canRenderWindowed) {
  std::memset(out, 0, sizeof *out);
  out->deviceType = DEVTYPE_HAL;
  out->caps2 = CAPS2_FULLSCREENGAMMA | (canRenderWindowed ? CAPS2_CANRENDERWINDOWED : 0);
  out->presentationIntervals = PRESENT_INTERVAL_ONE | PRESENT_INTERVAL_IMMEDIATE;
  out->devCaps = DEVCAPS_HWTRANSFORMANDLIGHT | DEVCAPS_HWRASTERIZATION;
  out->zCmpCaps = out->alphaCmpCaps = 0xFF;
  out->srcBlendCaps = out->destBlendCaps = 0x1FFF;
  out->maxTextureWidth = out->maxTextureHeight = 2048;
  out->maxTextureAspectRatio = 2048;
  out->maxTextureBlendStages = MAX_TEXTURE_STAGES;
  out->maxSimultaneousTextures = MAX_TEXTURE_STAGES;
  out->maxActiveLights = 8;
  out->maxPrimitiveCount = 0xFFFFF;
  out->maxVertexIndex = 0xFFFFFF;
  out->maxStreams = 1;
  out->maxStreamStride = 255;
  out->maxPointSize = 64.0f;
}

}  // namespace platform::gfx
