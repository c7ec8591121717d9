#pragma once

// The X server's own answers about a window (false on another video driver).

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform::win {

// The client area on the screen as it really is: its top-left corner and size.
bool QueryX11ClientArea(SDL_Window* window, int* x, int* y, int* width, int* height);
// The pointer's place relative to the client area's top-left corner.
bool QueryX11Pointer(SDL_Window* window, int* x, int* y);
// Whether a window manager runs on the window's screen: some client redirects
// the requests to move, size and map the root window's children to itself.
// Without one, those requests are carried out as they are made.
bool QueryX11WindowManager(SDL_Window* window, bool* running);
// Whether the X event may have moved, sized, mapped or unmapped a window.
bool IsX11PlacementEvent(const SDL_SysWMmsg* message);
// A move of the pointer over a window, as an X event tells of it: where to,
// in the window and on the screen, and whether something that gives places
// moved it (a program putting it somewhere, a tablet, a touch screen, a
// remote desktop's pointer) rather than a device that gives motion.
struct X11PointerMove {
  bool placed = false;
  int windowX = 0, windowY = 0, rootX = 0, rootY = 0;
};
bool ReadX11PointerMove(const SDL_SysWMmsg* message, X11PointerMove* out);
// Moves and sizes the client area to that place of the screen (raised above
// the other windows when asked) and waits until the server has done it.
bool PlaceX11ClientArea(SDL_Window* window, int x, int y, int width, int height, bool raise);
// Maps the window and waits, at most `seconds`, until the server has it
// mapped, without taking any event from the queue. A window manager maps a
// window when it pleases, and one that was being replaced may have dropped
// the request with its end: the request is made again every second.
enum class X11Map { NOT_X11, MAPPED, NOT_MAPPED };
X11Map MapX11Window(SDL_Window* window, double seconds);

}  // namespace platform::win
