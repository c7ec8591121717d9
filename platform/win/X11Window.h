#pragma once

// The X server's own answers about a window (false on another video driver).

struct SDL_Window;

namespace platform::win {

// The client area on the screen as it really is: its top-left corner and size.
bool QueryX11ClientArea(SDL_Window* window, int* x, int* y, int* width, int* height);
// The pointer's place relative to the client area's top-left corner.
bool QueryX11Pointer(SDL_Window* window, int* x, int* y);

}  // namespace platform::win
