#pragma once

// Test support for anything that draws: a small hidden window with a device
// on it (windowed, frame pacing off, auto depth buffer D16), and pixel reads
// of its back buffer. Free of any test framework, so any library's tests can
// use it; a test that cannot get a display skips itself when Create fails.

#include <memory>
#include <string>
#include <vector>

#include "platform/emu/gfx/Device.h"
#include "platform/emu/gfx/System.h"
#include "platform/emu/win/Window.h"

namespace platform::testing {

struct Rgb {
  int r, g, b;
};

class RenderFixture {
 public:
  // False, with the reason in `error`, when no window or device can be made
  // (no display). Sets ZEPHRIN_HEADLESS so no message box can block.
  bool Create(uint32_t width = 64, uint32_t height = 64, bool depthBuffer = true);
  void Destroy();

  gfx::Device& device() { return *device_; }
  gfx::System& system() { return *system_; }
  win::Window& window() { return *window_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  const std::string& error() const { return error_; }

  // Reads the back buffer into the pixel cache; Pixel reads from it (x right,
  // y down from the top-left corner, as the game addresses the screen).
  bool Capture();
  Rgb Pixel(uint32_t x, uint32_t y) const;
  // Writes the cached picture as "<name>.png" in the test's working folder
  // and returns its path.
  std::string SaveCapture(const std::string& name) const;

 private:
  std::unique_ptr<gfx::System> system_;
  std::unique_ptr<win::Window> window_;
  std::unique_ptr<gfx::Device> device_;
  uint32_t width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint32_t capturedWidth_ = 0, capturedHeight_ = 0;
  std::string error_;
};

// The present parameters of a test device on `window`: windowed, `width` x
// `height`, X8R8G8B8, one back buffer, with an auto depth buffer D16 or none.
gfx::PresentParams TestPresentParams(win::Window* window, uint32_t width, uint32_t height,
                                     bool depthBuffer = true);

// A hardware-processing device made with `params`, frame pacing off; null
// when the system gives none.
std::unique_ptr<gfx::Device> CreateTestDevice(gfx::System& system, gfx::PresentParams* params);

// True when each channel of `a` is within `tolerance` of `b`.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 2);

}  // namespace platform::testing
