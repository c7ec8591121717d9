#include <algorithm>
#include <vector>

#include "shell/AppShell.h"

using platform::Status;
namespace gfx = platform::gfx;

namespace {

constexpr uint32_t MIN_MODE_WIDTH = 640;
constexpr uint32_t MIN_MODE_HEIGHT = 400;

bool Is16Bit(gfx::Format format) {
  return format == gfx::FMT_R5G6B5 || format == gfx::FMT_X1R5G5B5 || format == gfx::FMT_A1R5G5B5;
}

bool SameMode(const gfx::DisplayMode& a, const gfx::DisplayMode& b) {
  return a.width == b.width && a.height == b.height && a.format == b.format;
}

// What the enumeration learnt of the hardware devices, to say why the
// reference device had to be taken.
struct HardwareFindings {
  bool seen = false;
  bool hasMode = false;
  bool canWindow = false;
  bool canWindowInDesktopFormat = false;
};

// Whether one back-buffer format works on a device, and how.
struct FormatChoice {
  bool accepted = false;
  uint32_t behaviour = 0;
  gfx::Format depthFormat = gfx::FMT_UNKNOWN;
};

}  // namespace

int CompareModes(const gfx::DisplayMode& a, const gfx::DisplayMode& b) {
  if (a.format > b.format) return -1;
  if (a.format < b.format) return 1;
  if (a.width < b.width) return -1;
  if (a.width > b.width) return 1;
  if (a.height < b.height) return -1;
  if (a.height > b.height) return 1;
  return 0;
}

namespace {

// The distinct modes of an adapter (refresh rates folded together), sorted,
// and their formats, the desktop format first. The lists grow to whatever
// the display offers.
void CollectModes(gfx::System& system, uint32_t a, gfx::Format desktopFormat,
                  std::vector<gfx::Format>& formats, std::vector<gfx::DisplayMode>& modes) {
  formats = {desktopFormat};
  modes.clear();
  const uint32_t modeTotal = system.GetAdapterModeCount(a);
  for (uint32_t m = 0; m < modeTotal; ++m) {
    gfx::DisplayMode mode{};
    if (platform::Failed(system.EnumAdapterModes(a, m, &mode))) continue;
    if (mode.width < MIN_MODE_WIDTH || mode.height < MIN_MODE_HEIGHT) continue;
    mode.refreshRate = 0;
    if (std::any_of(modes.begin(), modes.end(),
                    [&](const gfx::DisplayMode& known) { return SameMode(known, mode); }))
      continue;
    modes.push_back(mode);
    if (std::find(formats.begin(), formats.end(), mode.format) == formats.end())
      formats.push_back(mode.format);
  }
  std::sort(modes.begin(), modes.end(), [](const gfx::DisplayMode& x, const gfx::DisplayMode& y) {
    return CompareModes(x, y) < 0;
  });
}

// The first vertex processing the application accepts for the format, the
// most capable first, and the depth format it needs.
FormatChoice ChooseBehaviour(AppShell& shell, uint32_t a, const DeviceRecord& device,
                             gfx::Format format) {
  FormatChoice choice;
  auto tryBehaviour = [&](uint32_t behaviour) {
    if (choice.accepted) return;
    if (platform::Succeeded(shell.AcceptDevice(&device.caps, behaviour, format))) {
      choice.accepted = true;
      choice.behaviour = behaviour;
    }
  };
  if (device.caps.devCaps & gfx::DEVCAPS_HWTRANSFORMANDLIGHT) {
    if (device.caps.devCaps & gfx::DEVCAPS_PUREDEVICE)
      tryBehaviour(gfx::CREATE_HARDWARE_VERTEXPROCESSING | gfx::CREATE_PUREDEVICE);
    tryBehaviour(gfx::CREATE_HARDWARE_VERTEXPROCESSING);
    tryBehaviour(gfx::CREATE_MIXED_VERTEXPROCESSING);
  }
  tryBehaviour(gfx::CREATE_SOFTWARE_VERTEXPROCESSING);
  if (choice.accepted && shell.useDepthBuffer &&
      !shell.PickDepthFormat(a, device.type, format, &choice.depthFormat))
    choice.accepted = false;
  return choice;
}

// Fills one device record of adapter `a`: its modes in the accepted
// formats, the one to start with and whether it can run in a window.
void FillDevice(AppShell& shell, uint32_t a, DeviceRecord& device,
                const std::vector<gfx::Format>& formats, const std::vector<gfx::DisplayMode>& modes,
                HardwareFindings& hardware) {
  shell.direct3D->GetDeviceCaps(a, device.type, &device.caps);
  const bool isHardware = device.type == gfx::DEVTYPE_HAL;
  const bool rendersWindowed = (device.caps.caps2 & gfx::CAPS2_CANRENDERWINDOWED) != 0;

  std::vector<FormatChoice> choices(formats.size());
  for (size_t f = 0; f < formats.size(); ++f) {
    const gfx::Format format = formats[f];
    if (platform::Failed(shell.direct3D->CheckDeviceType(a, device.type, format, format, false)))
      continue;
    if (isHardware) {
      hardware.seen = true;
      if (rendersWindowed) {
        hardware.canWindow = true;
        if (f == 0) hardware.canWindowInDesktopFormat = true;
      }
    }
    choices[f] = ChooseBehaviour(shell, a, device, format);
  }

  for (const gfx::DisplayMode& mode : modes) {
    for (size_t f = 0; f < formats.size(); ++f) {
      if (mode.format != formats[f] || !choices[f].accepted) continue;
      device.modes.push_back(
          {mode.width, mode.height, mode.format, choices[f].behaviour, choices[f].depthFormat});
      if (isHardware) hardware.hasMode = true;
    }
  }

  // 800 x 600 to start with, a 16-bit one when there is one.
  for (uint32_t m = 0; m < device.modes.size(); ++m) {
    const ModeRecord& mode = device.modes[m];
    if (mode.width == 800 && mode.height == 600) {
      device.currentMode = m;
      if (Is16Bit(mode.format)) break;
    }
  }

  if (choices[0].accepted && rendersWindowed) {
    device.canDoWindowed = true;
    device.windowed = true;
  }
}

// Why the reference device had to be taken.
Status ReferenceReason(const HardwareFindings& hardware) {
  return !hardware.seen                       ? SHELL_ERR_NO_HARDWARE_DEVICE
         : !hardware.hasMode                  ? SHELL_ERR_HARDWARE_UNSUITABLE
         : !hardware.canWindow                ? SHELL_ERR_HARDWARE_NO_WINDOW
         : !hardware.canWindowInDesktopFormat ? SHELL_ERR_HARDWARE_NO_DESKTOP_WINDOW
                                              : SHELL_ERR_HARDWARE_NO_DESKTOP_SUPPORT;
}

}  // namespace

Status AppShell::EnumerateDevices() {
  HardwareFindings hardware;
  adapterCount = 0;

  const uint32_t systemAdapters = direct3D->GetAdapterCount();
  // The table has room for ten adapters; any further ones are not offered.
  for (uint32_t a = 0; a < systemAdapters && adapterCount < MAX_ADAPTERS; ++a) {
    AdapterRecord& adapter = adapters[adapterCount];
    adapter = AdapterRecord{};
    adapter.ordinal = a;
    direct3D->GetAdapterIdentifier(a, 0, &adapter.identifier);
    direct3D->GetAdapterDisplayMode(a, &adapter.desktopMode);
    std::vector<gfx::Format> formats;
    std::vector<gfx::DisplayMode> modes;
    CollectModes(*direct3D, a, adapter.desktopMode.format, formats, modes);

    const gfx::DeviceType types[] = {gfx::DEVTYPE_HAL, gfx::DEVTYPE_REF};
    const char* descriptions[] = {"HAL", "REF"};
    for (int t = 0; t < 2; ++t) {
      DeviceRecord& device = adapter.devices[adapter.deviceCount];
      device = DeviceRecord{};
      device.type = types[t];
      device.description = descriptions[t];
      FillDevice(*this, a, device, formats, modes, hardware);
      if (!device.modes.empty()) ++adapter.deviceCount;
    }
    if (adapter.deviceCount > 0) ++adapterCount;
  }
  if (adapterCount == 0) return SHELL_ERR_NO_COMPATIBLE_DEVICES;

  for (uint32_t a = 0; a < adapterCount; ++a) {
    for (uint32_t d = 0; d < adapters[a].deviceCount; ++d) {
      const DeviceRecord& device = adapters[a].devices[d];
      if (!device.windowed) continue;
      adapters[a].currentDevice = d;
      currentAdapter = a;
      windowed = true;
      if (device.type == gfx::DEVTYPE_REF)
        ShowError(ReferenceReason(hardware), ERROR_SWITCH_TO_REFERENCE);
      return platform::S_OK;
    }
  }
  return SHELL_ERR_NO_WINDOWABLE_DEVICES;
}

bool AppShell::PickDepthFormat(uint32_t adapter, gfx::DeviceType type, gfx::Format backBufferFormat,
                               gfx::Format* depthFormat) {
  struct Candidate {
    gfx::Format format;
    uint32_t depthBits;
    uint32_t stencilBits;
  };
  // In order of preference; a format is tried when it has at least the bits
  // asked for (the formats without stencil only when no stencil is asked).
  const Candidate candidates[] = {
      {gfx::FMT_D16, 16, 0},   {gfx::FMT_D15S1, 15, 1},   {gfx::FMT_D24X8, 24, 0},
      {gfx::FMT_D24S8, 24, 8}, {gfx::FMT_D24X4S4, 24, 4}, {gfx::FMT_D32, 32, 0},
  };
  for (const Candidate& c : candidates) {
    if (minDepthBits > c.depthBits) continue;
    if (c.stencilBits == 0 ? minStencilBits != 0 : minStencilBits > c.stencilBits) continue;
    if (platform::Failed(direct3D->CheckDeviceFormat(adapter, type, backBufferFormat,
                                                     gfx::USAGE_DEPTHSTENCIL, gfx::RTYPE_SURFACE,
                                                     c.format)))
      continue;
    if (platform::Failed(direct3D->CheckDepthStencilMatch(adapter, type, backBufferFormat,
                                                          backBufferFormat, c.format)))
      continue;
    *depthFormat = c.format;
    return true;
  }
  return false;
}
