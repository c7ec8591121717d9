// What the X server itself says of a window: where its client area really
// lies and where the pointer is. SDL reports the size it asked for, which a
// window manager may refuse, and no window manager at all grants. Where no
// manager runs, the window is placed through the server itself: SDL keeps a
// full-screen window's size and place to itself until it leaves full screen.

#include <SDL.h>
#include <SDL_syswm.h>

#include <cmath>
#include <map>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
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

bool QueryX11WindowManager(SDL_Window* window, bool* running) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Of(window, &display, &handle)) return false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, handle, &attributes)) return false;
  // Only one client at a time can redirect the root's substructure, and the
  // one that does is the window manager, whether it names itself or not.
  XWindowAttributes root{};
  if (!XGetWindowAttributes(display, attributes.root, &root)) return false;
  *running = (root.all_event_masks & SubstructureRedirectMask) != 0;
  return true;
}

bool IsX11PlacementEvent(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return false;
  switch (message->msg.x11.event.type) {
    case ConfigureNotify:
    case ReparentNotify:
    case MapNotify:
    case UnmapNotify:
    case GravityNotify:
      return true;
    default:
      return false;
  }
}

namespace {

// Whether the input device's x axis gives places rather than motion, as the
// server has it, asked once a device.
std::map<int, bool> deviceGivesPlaces;

bool GivesPlaces(Display* display, int device) {
  const auto known = deviceGivesPlaces.find(device);
  if (known != deviceGivesPlaces.end()) return known->second;
  bool absolute = false;
  int count = 0;
  if (XIDeviceInfo* info = XIQueryDevice(display, device, &count)) {
    for (int i = 0; i < info->num_classes; ++i) {
      const XIAnyClassInfo* any = info->classes[i];
      if (any->type != XIValuatorClass) continue;
      const auto* valuator = reinterpret_cast<const XIValuatorClassInfo*>(any);
      if (valuator->number == 0) absolute = valuator->mode == XIModeAbsolute;
    }
    XIFreeDeviceInfo(info);
  }
  deviceGivesPlaces[device] = absolute;
  return absolute;
}

}  // namespace

bool ReadX11PointerMove(const SDL_SysWMmsg* message, X11PointerMove* out) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message->msg.x11.event;
  if (event.type != GenericEvent || !event.xcookie.data) return false;
  const XGenericEventCookie& cookie = event.xcookie;
  int opcode = 0, firstEvent = 0, firstError = 0;
  if (!XQueryExtension(cookie.display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
      cookie.extension != opcode) {
    return false;
  }
  // A device added or taken away may come back under a known number.
  if (cookie.evtype == XI_HierarchyChanged) deviceGivesPlaces.clear();
  if (cookie.evtype != XI_Motion) return false;
  const auto* motion = static_cast<const XIDeviceEvent*>(cookie.data);
  // Moved by the master pointer itself, no device was behind it: a program
  // warped it.
  out->placed =
      motion->sourceid == motion->deviceid || GivesPlaces(cookie.display, motion->sourceid);
  out->windowX = static_cast<int>(std::floor(motion->event_x));
  out->windowY = static_cast<int>(std::floor(motion->event_y));
  out->rootX = static_cast<int>(std::floor(motion->root_x));
  out->rootY = static_cast<int>(std::floor(motion->root_y));
  return true;
}

bool PlaceX11ClientArea(SDL_Window* window, int x, int y, int width, int height, bool raise) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Of(window, &display, &handle) || width <= 0 || height <= 0) return false;
  XMoveResizeWindow(display, handle, x, y, unsigned(width), unsigned(height));
  if (raise) XRaiseWindow(display, handle);
  XSync(display, False);
  return true;
}

X11Map MapX11Window(SDL_Window* window, double seconds) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Of(window, &display, &handle)) return X11Map::NOT_X11;
  Uint64 asked = SDL_GetTicks64();
  const Uint64 end = asked + Uint64(seconds * 1000.0);
  XMapRaised(display, handle);
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    if (now - asked >= 1000) {
      XMapRaised(display, handle);
      asked = now;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, handle, &attributes) && attributes.map_state != IsUnmapped)
      return X11Map::MAPPED;
    if (now >= end) return X11Map::NOT_MAPPED;
    SDL_Delay(10);
  }
}

#else

bool QueryX11ClientArea(SDL_Window*, int*, int*, int*, int*) {
  return false;
}

bool QueryX11Pointer(SDL_Window*, int*, int*) {
  return false;
}

bool QueryX11WindowManager(SDL_Window*, bool*) {
  return false;
}

bool IsX11PlacementEvent(const SDL_SysWMmsg*) {
  return false;
}

bool ReadX11PointerMove(const SDL_SysWMmsg*, X11PointerMove*) {
  return false;
}

bool PlaceX11ClientArea(SDL_Window*, int, int, int, int, bool) {
  return false;
}

X11Map MapX11Window(SDL_Window*, double) {
  return X11Map::NOT_X11;
}

#endif

}  // namespace platform::win
