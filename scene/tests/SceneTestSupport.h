#pragma once

// Shared by the scene's tests: pictures made by code and written into a
// test's folder, and a small device to draw the scene on with a camera.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ObjectFrame.h"
#include "platform/Files.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "platform/image/Codecs.h"
#include "platform/testing/RenderFixture.h"
#include "platform/testing/TestFolder.h"
#include "race/GameApp.h"
#include "scene/TranslucentStates.h"

namespace scene_testing {

namespace gfx = platform::gfx;
using platform::image::Image;
using platform::testing::Rgb;

// The translucent states a race starts with: source DESTALPHA, destination
// ZERO, alpha operation MODULATE, colour operation BLENDFACTORALPHA.
inline constexpr TranslucentStates START_TRANSLUCENT{gfx::BLEND_DESTALPHA, gfx::BLEND_ZERO,
                                                     gfx::TOP_MODULATE, gfx::TOP_BLENDFACTORALPHA};

// A w x h picture whose pixel (x, y) is colour(x, y), ARGB.
template <typename F>
Image Picture(uint32_t w, uint32_t h, F colour) {
  Image img;
  img.width = w;
  img.height = h;
  img.hasAlpha = true;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) img.pixels.push_back(colour(x, y));
  return img;
}

// Writes the picture as a TGA with alpha, or as a BMP when the name ends so.
inline void WritePicture(const std::filesystem::path& folder, const std::string& name,
                         const Image& img) {
  std::vector<uint8_t> bytes;
  std::string error;
  const bool bmp = name.ends_with(".bmp");
  const bool ok = bmp ? platform::image::EncodeBmp(img, bytes, error)
                      : platform::image::EncodeTga(img, true, bytes, error);
  ASSERT_TRUE(ok) << error;
  ASSERT_TRUE(platform::files::WriteAllAtomic(name, bytes.data(), bytes.size(), folder.string()));
}

// A device of `width` x `height` with a 60-degree projection, and a camera
// at (0, 0, -distance) looking along +z with +y up.
class SceneRender {
 public:
  bool Create(uint32_t width, uint32_t height, float distance) {
    if (!fixture.Create(width, height)) return false;
    const float aspect = float(width) / float(height);
    fixture.device().SetTransform(gfx::TS_PROJECTION,
                                  gfx::MatrixPerspectiveFovLH(1.0471976f, aspect, 10.0f, 14000.0f));
    view.position.Set(0.0f, 0.0f, -distance);
    gameApp.RememberBoundTexture("");
    return true;
  }
  gfx::Device& device() { return fixture.device(); }

  // Clears to black and begins the scene with the camera's view.
  void Begin() { BeginCameraScene(fixture.device(), view); }
  // Ends the scene and reads the picture back.
  void End() {
    EndCameraScene(fixture.device());
    ASSERT_TRUE(fixture.Capture());
  }
  Rgb Pixel(uint32_t x, uint32_t y) const { return fixture.Pixel(x, y); }

  // Pixels within the box (left, top inside; right, bottom outside) that
  // `lit` accepts.
  template <typename F>
  int Count(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, F lit) const {
    int n = 0;
    for (uint32_t y = top; y < bottom; ++y)
      for (uint32_t x = left; x < right; ++x) n += lit(fixture.Pixel(x, y)) ? 1 : 0;
    return n;
  }

  // Writes the picture into the test's folder; returns its path.
  std::string Save(const std::filesystem::path& folder, const std::string& name) const {
    return fixture.SaveCapture((folder / name).string());
  }

  platform::testing::RenderFixture fixture;
  ObjectFrame view;
};

inline int Brightness(const Rgb& p) {
  return p.r + p.g + p.b;
}

}  // namespace scene_testing
