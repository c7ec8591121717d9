#pragma once

// The graphics system: what the display offers and the door to a device.
// There is one adapter with one "HAL" device that renders into an
// off-screen back buffer, so it runs windowed and in any listed mode: the
// picture is letterboxed into the window at presentation.

#include <memory>
#include <string>
#include <vector>

#include "platform/emu/Status.h"
#include "platform/emu/gfx/Types.h"

namespace platform::win {
class Window;
}

namespace platform::gfx {

class Device;

// A display as the system reports it; tests script one to drive the
// enumeration over chosen mode lists.
struct TestDisplay {
  std::string description = "Test adapter";
  DisplayMode desktop{1024, 768, 60, FMT_X8R8G8B8};
  std::vector<DisplayMode> modes;  // listed as given, nothing added
  bool canRenderWindowed = true;
  std::vector<uint32_t> sampleCounts;  // the off-screen target's, beyond one
};

class System {
 public:
  // The system of the real display (starts the window system's video); null when no
  // display or no OpenGL context is possible.
  static std::unique_ptr<System> Create();
  // A system that reports the scripted display. Devices it creates are real.
  static std::unique_ptr<System> CreateForTesting(const TestDisplay& display);

  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  uint32_t GetAdapterCount() const;
  Status GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier* out) const;
  // The desktop's own mode (format X8R8G8B8).
  Status GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out) const;
  uint32_t GetAdapterModeCount(uint32_t adapter) const;
  Status EnumAdapterModes(uint32_t adapter, uint32_t index, DisplayMode* out) const;

  // Only the HAL device exists: the reference type answers D3DERR_NOTAVAILABLE.
  Status CheckDeviceType(uint32_t adapter, DeviceType type, Format displayFormat,
                         Format backBufferFormat, bool windowed) const;
  Status CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                           ResourceType resourceType, Format checkFormat) const;
  Status CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat,
                                Format renderTargetFormat, Format depthStencilFormat) const;
  Status GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* out) const;
  // Whether the back buffer can be drawn with `multiSampleType` samples (0 is
  // none, always there): asked of OpenGL's sample counts for the off-screen
  // target, on the context current at the call (without one, none but 0).
  Status CheckDeviceMultiSampleType(uint32_t adapter, DeviceType type, Format surfaceFormat,
                                    bool windowed, uint32_t multiSampleType) const;

  // Makes the device on the window of `params` (or `focusWindow` when that is
  // null). `params` may be adjusted as Direct3D does (a zero back-buffer size
  // becomes the window's client size in a window).
  Status CreateDevice(uint32_t adapter, DeviceType type, win::Window* focusWindow,
                      uint32_t behaviourFlags, PresentParams* params, std::unique_ptr<Device>* out);

 private:
  System() = default;
  // The display can run in this format.
  bool Shows(Format format) const;
  std::string description_;
  DisplayMode desktop_{};
  std::vector<DisplayMode> modes_;
  bool canRenderWindowed_ = true;
  bool scriptedSampleCounts_ = false;
  std::vector<uint32_t> sampleCounts_;
};

}  // namespace platform::gfx
