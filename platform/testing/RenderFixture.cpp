#include "platform/testing/RenderFixture.h"

#include <cstdlib>

#include "platform/Screenshot.h"
#include "platform/emu/win/MessageBox.h"

namespace platform::testing {

bool RenderFixture::Create(uint32_t width, uint32_t height, bool depthBuffer) {
  Destroy();
  platform::win::SetHeadless(true);
  width_ = width;
  height_ = height;
  system_ = gfx::System::Create();
  if (!system_) {
    error_ = "no display (run under xvfb-run)";
    return false;
  }
  window_ = win::Window::Create("render test", width, height, true);
  if (!window_) {
    error_ = "no window";
    Destroy();
    return false;
  }
  gfx::PresentParams params = TestPresentParams(window_.get(), width, height, depthBuffer);
  device_ = CreateTestDevice(*system_, &params);
  if (!device_) {
    error_ = "no device";
    Destroy();
    return false;
  }
  return true;
}

gfx::PresentParams TestPresentParams(win::Window* window, uint32_t width, uint32_t height,
                                     bool depthBuffer) {
  gfx::PresentParams params;
  params.windowed = true;
  params.backBufferWidth = width;
  params.backBufferHeight = height;
  params.backBufferFormat = gfx::FMT_X8R8G8B8;
  params.backBufferCount = 1;
  params.swapEffect = gfx::SWAPEFFECT_DISCARD;
  params.deviceWindow = window;
  params.enableAutoDepthStencil = depthBuffer;
  params.autoDepthStencilFormat = depthBuffer ? gfx::FMT_D16 : gfx::FMT_UNKNOWN;
  return params;
}

std::unique_ptr<gfx::Device> CreateTestDevice(gfx::System& system, gfx::PresentParams* params) {
  std::unique_ptr<gfx::Device> device;
  const Status status = system.CreateDevice(0, gfx::DEVTYPE_HAL, params->deviceWindow,
                                            gfx::CREATE_HARDWARE_VERTEXPROCESSING, params, &device);
  if (Failed(status) || !device) return nullptr;
  device->SetFramePacing(false);
  return device;
}

void RenderFixture::Destroy() {
  device_.reset();
  window_.reset();
  system_.reset();
}

bool RenderFixture::Capture() {
  return device_ && device_->ReadBackBuffer(&pixels_, &capturedWidth_, &capturedHeight_);
}

Rgb RenderFixture::Pixel(uint32_t x, uint32_t y) const {
  if (x >= capturedWidth_ || y >= capturedHeight_) return Rgb{-1, -1, -1};
  const uint8_t* p = pixels_.data() + (size_t{y} * capturedWidth_ + x) * 3;
  return Rgb{p[0], p[1], p[2]};
}

std::string RenderFixture::SaveCapture(const std::string& name) const {
  const std::string path = name + ".png";
  WritePng(path, capturedWidth_, capturedHeight_, pixels_);
  return path;
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

}  // namespace platform::testing
