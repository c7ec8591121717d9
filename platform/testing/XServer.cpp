/*
 * Sends pointer and key input by running xdotool through the shell, and asks SDL and Xlib about
 * the program's own window. CanDriveXServer is the check to make first; after it the input calls
 * answer whether the command succeeded, not whether the program has seen the event. WaitFor
 * bridges that gap by pumping events until a condition holds.
 */
#include "platform/testing/XServer.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>

#include "platform/emu/win/Window.h"
#include "platform/win/SdlVideo.h"
#include "platform/win/X11Window.h"

namespace platform::testing {

namespace {

bool Xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace

bool CanDriveXServer(std::string* why) {
  const char* display = std::getenv("DISPLAY");
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL names no driver until its video is started; until then DISPLAY alone decides.
  if (!display || !*display || (driver && std::string(driver) != "x11")) {
    if (why) *why = "no X display";
    return false;
  }
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
    if (why) *why = "no xdotool to drive the X server with";
    return false;
  }
  return true;
}

bool MovePointer(int32_t x, int32_t y) {
  return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
}

// The "--" ends the options, so that a negative distance such as -5 is not read as one.
bool MovePointerBy(int32_t dx, int32_t dy) {
  return Xdotool("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
}

bool HoldButton(bool down, int button) {
  return Xdotool(std::string(down ? "mousedown " : "mouseup ") + std::to_string(button));
}

bool ClickButton(int button) {
  return Xdotool("click " + std::to_string(button));
}

bool PressKeys(const std::vector<std::string>& keys) {
  std::string arguments = "key --delay 20";
  for (const std::string& key : keys) arguments += " " + key;
  return Xdotool(arguments);
}

gfx::Rect ScreenRectOf(const win::Window& window) {
  int x = 0, y = 0, w = 0, h = 0;
  if (!win::QueryX11ClientArea(win::SdlWindowOf(window), &x, &y, &w, &h))
    return gfx::Rect{0, 0, 0, 0};
  return gfx::Rect{x, y, x + w, y + h};
}

uint64_t XRequestsMade(const win::Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win::SdlWindowOf(window), &info) || info.subsystem != SDL_SYSWM_X11 ||
      !info.info.x11.display) {
    return 0;
  }
  // The number the next request will carry, less the one Xlib starts from.
  return XNextRequest(info.info.x11.display) - 1;
}

bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step, double seconds) {
  const Uint64 end = SDL_GetPerformanceCounter() + Uint64(seconds * SDL_GetPerformanceFrequency());
  // The condition is tested before the time, so one that holds already runs no step, and one met
  // by the last step still counts after the deadline.
  while (!done()) {
    if (SDL_GetPerformanceCounter() > end) return false;
    step();
    SDL_Delay(10);
  }
  return true;
}

}  // namespace platform::testing
