#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/emu/gfx/Types.h"

// The table of adapters, devices and display modes that the enumeration builds
// once at start-up and the shell's creation, reset and switching read.

// One usable full-screen mode of a device.
struct ModeRecord {
  uint32_t width = 0;
  uint32_t height = 0;
  platform::gfx::Format format = platform::gfx::FMT_UNKNOWN;
  uint32_t behaviour = 0;  // vertex-processing flags of the device creation
  platform::gfx::Format depthFormat = platform::gfx::FMT_UNKNOWN;  // of the automatic depth buffer
};

// One device type of an adapter: hardware or reference.
struct DeviceRecord {
  platform::gfx::DeviceType type = platform::gfx::DEVTYPE_HAL;
  platform::gfx::Caps caps{};
  std::string description;        // "HAL" or "REF"
  bool canDoWindowed = false;     // renders into a window in the desktop format
  std::vector<ModeRecord> modes;  // sorted; as many as the display offers
  uint32_t currentMode = 0;
  bool windowed = false;  // the device is to run in a window
  uint32_t multisampleType = 0;
};

constexpr uint32_t MAX_ADAPTERS = 10;
constexpr uint32_t MAX_DEVICES_PER_ADAPTER = 5;

struct AdapterRecord {
  // The adapter's number in the graphics system: the table keeps only
  // adapters with a usable device, so it may differ from the record's index.
  uint32_t ordinal = 0;
  platform::gfx::AdapterIdentifier identifier{};
  platform::gfx::DisplayMode desktopMode{};
  uint32_t deviceCount = 0;
  DeviceRecord devices[MAX_DEVICES_PER_ADAPTER];
  uint32_t currentDevice = 0;
};

// The sort order of display modes: format code descending (so the 16-bit
// formats come before the 32-bit ones), then width and height ascending.
// Answers -1, 0 or 1.
int CompareModes(const platform::gfx::DisplayMode& a, const platform::gfx::DisplayMode& b);
