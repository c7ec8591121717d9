#pragma once

// Test and benchmark support: the game's own device (gameApp.device) on a
// hidden window, for code that draws through the scene's objects, which draw
// on that device. A test that cannot get a display skips itself when Create
// fails.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/emu/gfx/Device.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "platform/emu/gfx/System.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/emu/win/Window.h"
#include "platform/testing/RenderFixture.h"
#include "race/GameApp.h"

class GameDevice {
 public:
  ~GameDevice() { Destroy(); }

  bool Create(uint32_t width, uint32_t height) {
    platform::win::SetHeadless(true);
    system_ = platform::gfx::System::Create();
    if (!system_) return false;
    window_ = platform::win::Window::Create("scene test", width, height, true);
    if (!window_) return false;
    platform::gfx::PresentParams params =
        platform::testing::TestPresentParams(window_.get(), width, height);
    gameApp.device = platform::testing::CreateTestDevice(*system_, &params);
    if (!gameApp.device) return false;
    gameApp.presentParams = params;
    return true;
  }

  void Destroy() {
    gameApp.device.reset();
    window_.reset();
    system_.reset();
  }

  platform::gfx::Device& device() { return *gameApp.device; }

  // A perspective view from `eye` towards `at`, y up, near 10 and far 14000
  // as the race has it, and a scene begun on a cleared back buffer.
  void BeginView(const platform::gfx::Vector3f& eye, const platform::gfx::Vector3f& at,
                 float fieldOfView, uint32_t clearColour) {
    platform::gfx::Device& d = device();
    const auto& p = gameApp.presentParams;
    d.SetTransform(
        platform::gfx::TS_PROJECTION,
        platform::gfx::MatrixPerspectiveFovLH(
            fieldOfView, float(p.backBufferWidth) / float(p.backBufferHeight), 10.0f, 14000.0f));
    d.SetTransform(platform::gfx::TS_VIEW, platform::gfx::MatrixLookAtLH(eye, at, {0, 1, 0}));
    d.Clear(platform::gfx::CLEAR_TARGET | platform::gfx::CLEAR_ZBUFFER, clearColour, 1.0f, 0);
    d.BeginScene();
  }

  bool Capture() { return device().ReadBackBuffer(&pixels_, &width_, &height_); }
  platform::testing::Rgb Pixel(uint32_t x, uint32_t y) const {
    if (x >= width_ || y >= height_) return {-1, -1, -1};
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 3];
    return {p[0], p[1], p[2]};
  }
  void Save(const std::string& pngPath) { device().SaveScreenshot(pngPath); }

  // The box of what the last capture shows on its black: every pixel with a
  // channel above 40, right and bottom outside; empty when nothing shows.
  struct InkBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left; }
    bool Overlaps(const InkBox& o) const {
      return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom &&
             o.top < bottom;
    }
  };
  InkBox Ink() const {
    InkBox box{int32_t(width_), int32_t(height_), 0, 0};
    for (uint32_t y = 0; y < height_; ++y)
      for (uint32_t x = 0; x < width_; ++x) {
        const platform::testing::Rgb p = Pixel(x, y);
        if (p.r <= 40 && p.g <= 40 && p.b <= 40) continue;
        box = {std::min(box.left, int32_t(x)), std::min(box.top, int32_t(y)),
               std::max(box.right, int32_t(x) + 1), std::max(box.bottom, int32_t(y) + 1)};
      }
    return box.right == 0 ? InkBox{} : box;
  }

 private:
  std::unique_ptr<platform::gfx::System> system_;
  std::unique_ptr<platform::win::Window> window_;
  std::vector<uint8_t> pixels_;
  uint32_t width_ = 0, height_ = 0;
};
