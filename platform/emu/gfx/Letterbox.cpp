/*
 * Places a picture centred in a window without changing its shape, and converts points between the
 * two. FitPicture works out the rectangle; WindowPoint and PicturePoint then need the same picture
 * size it was given.
 */
#include "platform/emu/gfx/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform::gfx {

namespace {

// Fits `w` x `h` into `intoW` x `intoH`, keeping its shape, at least a pixel.
void Fit(uint32_t w, uint32_t h, uint32_t intoW, uint32_t intoH, uint32_t* outW, uint32_t* outH) {
  // The smaller ratio wins, so neither side overflows: 640 x 480 into 1920 x 1080 takes 2.25, not
  // 3, and gives 1440 x 1080.
  const double scale = std::min(static_cast<double>(intoW) / w, static_cast<double>(intoH) / h);
  *outW = std::clamp<uint32_t>(static_cast<uint32_t>(w * scale + 0.5), 1, intoW);
  *outH = std::clamp<uint32_t>(static_cast<uint32_t>(h * scale + 0.5), 1, intoH);
}

}  // namespace

PictureRect FitPicture(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t areaWidth,
                       uint32_t areaHeight, uint32_t windowWidth, uint32_t windowHeight) {
  PictureRect r;
  if (pictureWidth == 0 || pictureHeight == 0 || windowWidth == 0 || windowHeight == 0) return r;
  if (areaWidth == 0 || areaHeight == 0) {
    areaWidth = pictureWidth;
    areaHeight = pictureHeight;
  }
  uint32_t aw = 0, ah = 0;
  // Two fits in turn: a 16 x 9 area in a 1280 x 1024 window becomes 1280 x 720, and a 640 x 480
  // picture inside it 960 x 720, at left 160 and top 152.
  Fit(areaWidth, areaHeight, windowWidth, windowHeight, &aw, &ah);
  Fit(pictureWidth, pictureHeight, aw, ah, &r.width, &r.height);
  r.left = (windowWidth - r.width) / 2;
  r.top = (windowHeight - r.height) / 2;
  return r;
}

void PictureRect::WindowPoint(uint32_t pictureWidth, uint32_t pictureHeight, int32_t x, int32_t y,
                              int32_t* windowX, int32_t* windowY) const {
  if (width == 0 || height == 0 || pictureWidth == 0 || pictureHeight == 0) {
    *windowX = x;
    *windowY = y;
    return;
  }
  // The half aims at the pixel's centre: at scale 2.25 and left 240, x 0 lands on 241.
  const double sx = double(width) / pictureWidth, sy = double(height) / pictureHeight;
  *windowX = int32_t(std::floor((x + 0.5) * sx + left));
  *windowY = int32_t(std::floor((y + 0.5) * sy + top));
}

void PictureRect::PicturePoint(uint32_t pictureWidth, uint32_t pictureHeight, int32_t windowX,
                               int32_t windowY, int32_t* x, int32_t* y) const {
  if (width == 0 || height == 0 || pictureWidth == 0 || pictureHeight == 0) {
    *x = windowX;
    *y = windowY;
    return;
  }
  // Points on the bars are not clamped: with left 240, window x 239 gives -1, which floor keeps
  // from rounding to 0.
  const double sx = double(width) / pictureWidth, sy = double(height) / pictureHeight;
  *x = int32_t(std::floor((windowX + 0.5 - left) / sx));
  *y = int32_t(std::floor((windowY + 0.5 - top) / sy));
}

}  // namespace platform::gfx
