// What the X server itself says of a window: where its client area really
// lies and where the pointer is. SDL reports the size it asked for, which a
// window manager may refuse, and no window manager at all grants.

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include "platform/win/X11Window.h"

namespace platform::win {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

bool X11Of(SDL_Window* window, Display** display, ::Window* handle) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  *display = info.info.x11.display;
  *handle = info.info.x11.window;
  return *display && *handle;
}

}  // namespace

bool QueryX11ClientArea(SDL_Window* window, int* x, int* y, int* width, int* height) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Of(window, &display, &handle)) return false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, handle, &attributes)) return false;
  ::Window child = 0;
  int rootX = 0, rootY = 0;
  if (!XTranslateCoordinates(display, handle, attributes.root, 0, 0, &rootX, &rootY, &child)) {
    return false;
  }
  *x = rootX;
  *y = rootY;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

bool QueryX11Pointer(SDL_Window* window, int* x, int* y) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Of(window, &display, &handle)) return false;
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0;
  unsigned int buttons = 0;
  return XQueryPointer(display, handle, &root, &child, &rootX, &rootY, x, y, &buttons);
}

#else

bool QueryX11ClientArea(SDL_Window*, int*, int*, int*, int*) {
  return false;
}

bool QueryX11Pointer(SDL_Window*, int*, int*) {
  return false;
}

#endif

}  // namespace platform::win
