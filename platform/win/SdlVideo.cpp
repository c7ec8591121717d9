// SDL's video as the game starts it: on a screen, or on a driver that shows
// nothing only when the user asked for that driver by name.
#include "platform/win/SdlVideo.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace platform::win {

namespace {

// SDL's drivers that draw into memory and show nothing on any screen.
bool ShowsNothing(const char* driver) {
  for (const char* hidden : {"offscreen", "dummy", "evdev"})
    if (SDL_strcasecmp(driver, hidden) == 0) return true;
  return false;
}

// Whether SDL_VIDEODRIVER (a name, or names between commas) names the driver.
bool AskedFor(const char* driver) {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::string_view names = hint ? hint : "";
  for (;;) {
    const size_t comma = names.find(',');
    if (SDL_strcasecmp(std::string(names.substr(0, comma)).c_str(), driver) == 0) return true;
    if (comma == std::string_view::npos) return false;
    names.remove_prefix(comma + 1);
  }
}

// "DISPLAY is not set" or "DISPLAY=":9" names no server it could reach".
std::string DisplayVariable(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return std::string(variable) + " is not set";
  return std::string(variable) + "=\"" + value + "\" names no server it could reach";
}

// The drivers SDL tries before `picked`, in its order, with the variable
// that points the window systems' drivers at their servers.
std::string TriedBefore(const char* picked) {
  std::string tried;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!name || SDL_strcasecmp(name, picked) == 0) break;
    if (!tried.empty()) tried += ", ";
    tried += name;
    if (SDL_strcasecmp(name, "x11") == 0) tried += " (" + DisplayVariable("DISPLAY") + ")";
    if (SDL_strcasecmp(name, "wayland") == 0)
      tried += " (" + DisplayVariable("WAYLAND_DISPLAY") + ")";
  }
  return tried.empty() ? "nothing" : tried;
}

}  // namespace

bool ShowsNothingUnasked(std::string* why) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || !ShowsNothing(driver) || AskedFor(driver)) return false;
  if (why) {
    *why = std::string("SDL found no screen and fell back on its \"") + driver +
           "\" video driver, which shows nothing; tried before it: " + TriedBefore(driver) +
           ". SDL_VIDEODRIVER=" + driver + " runs the game on it all the same.";
  }
  return true;
}

namespace {

// How long a start waits for the X server that DISPLAY names to take it.
constexpr Uint32 SERVER_WAIT_MS = 5000;

// One start of SDL's video: false, with the reason, when it found no display.
bool StartVideo(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *why = SDL_GetError();
    const char* display = std::getenv("DISPLAY");
    if (display && *display) *why += " (" + DisplayVariable("DISPLAY") + ")";
    return false;
  }
  // A game nobody can see would run on unseen, at most of a core, forever.
  if (ShowsNothingUnasked(why)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  return true;
}

}  // namespace

bool EnsureSdlVideo(std::string* error) {
  static bool started = false;
  if (started) return true;
  // An X server that is still starting takes no connection yet (one started
  // just before the game on a busy machine): SDL then finds no display, or
  // falls back on a driver that shows nothing. While DISPLAY names a
  // server, the start asks again for a few seconds.
  const char* display = std::getenv("DISPLAY");
  const Uint64 giveUp = SDL_GetTicks64() + SERVER_WAIT_MS;
  std::string why;
  while (!StartVideo(&why)) {
    if (!display || !*display || SDL_GetTicks64() >= giveUp) {
      if (error) *error = why;
      return false;
    }
    SDL_Delay(100);
  }
  EndAtLostXConnection();
  started = true;
  return true;
}

}  // namespace platform::win
