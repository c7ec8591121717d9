#pragma once

// Where a picture shows in a window: scaled to fit, its shape kept, centred,
// black bars around. A full-screen mode of another shape than the window's
// is shown as a monitor in that mode would show it: the mode's area fits the
// window first and the picture fits the area.

#include <cstdint>

#include "platform/emu/gfx/Types.h"

namespace platform::gfx {

// The picture's place in window pixels, from the window's top-left corner.
struct PictureRect {
  uint32_t left = 0, top = 0, width = 0, height = 0;

  // Back and forth between window pixels and picture pixels of a picture
  // `pictureWidth` x `pictureHeight`: the window pixel whose centre shows the
  // picture pixel's centre, and the picture pixel a window pixel shows (maybe
  // outside the picture, in the bars).
  void WindowPoint(uint32_t pictureWidth, uint32_t pictureHeight, int32_t x, int32_t y,
                   int32_t* windowX, int32_t* windowY) const;
  void PicturePoint(uint32_t pictureWidth, uint32_t pictureHeight, int32_t windowX, int32_t windowY,
                    int32_t* x, int32_t* y) const;
};

// A picture of `pictureWidth` x `pictureHeight` in an area of `areaWidth` x
// `areaHeight` (0 for the picture's own size) in a window of `windowWidth` x
// `windowHeight`. An empty window gives an empty rectangle.
PictureRect FitPicture(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t areaWidth,
                       uint32_t areaHeight, uint32_t windowWidth, uint32_t windowHeight);

}  // namespace platform::gfx
