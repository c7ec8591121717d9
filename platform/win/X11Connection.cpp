// The end of the program when its X server goes away. Xlib's own handling
// prints its report and calls exit(), whose handlers then talk to the dead
// connection (GL, SDL, the device's releases) and may hang or crash there.
// Here the program says what happened and ends at once: every save is
// written whole to a temporary first, so nothing half-written is left.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include "platform/win/SdlVideo.h"

namespace platform::win {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

[[noreturn]] int EndAtLostConnection(Display* display) {
  const char* name = display ? DisplayString(display) : nullptr;
  std::fprintf(stderr, "The connection to the X display \"%s\" was lost: the game ends.\n",
               name ? name : "");
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

void EndAtLostXConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && SDL_strcasecmp(driver, "x11") == 0) XSetIOErrorHandler(EndAtLostConnection);
}

#else

void EndAtLostXConnection() {}

#endif

}  // namespace platform::win
