// The screen read from the X server. Alone in its file: Xlib's macros
// (Status, None, Bool) must not meet the layer's own headers.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/testing/XServer.h"

namespace platform::testing {

// On failure the three outputs stay as they were, since size and pixels are stored only once the
// image has arrived.
bool ShootScreen(std::vector<uint8_t>* rgb, uint32_t* width, uint32_t* height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const ::Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  // ZPixmap brings back whole pixel values, which the colour masks below take apart.
  XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width),
                            unsigned(attributes.height), AllPlanes, ZPixmap);
  if (!image) {
    XCloseDisplay(display);
    return false;
  }
  *width = uint32_t(attributes.width);
  *height = uint32_t(attributes.height);
  rgb->resize(size_t{*width} * *height * 3);
  for (uint32_t y = 0; y < *height; ++y)
    for (uint32_t x = 0; x < *width; ++x) {
      const unsigned long pixel = XGetPixel(image, int(x), int(y));
      uint8_t* p = &(*rgb)[(size_t{y} * *width + x) * 3];
      // Masking isolates a channel and the count of the mask's trailing zero bits moves it down to
      // bit 0: with a red mask of 0xFF0000 the shift is 16, so pixel 0x336699 gives 0x33.
      p[0] = uint8_t((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
      p[1] = uint8_t((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
      p[2] = uint8_t((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
    }
  XDestroyImage(image);
  XCloseDisplay(display);
  return true;
}

}  // namespace platform::testing
