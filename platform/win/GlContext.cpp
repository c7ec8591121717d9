/*
 * Carries out a device's window-system requests through SDL: a GL context's life on the game's
 * window, the swap and the displays' modes. A GlContext pointer is SDL's own context handle under
 * another type, so only what CreateGlContext returned may be passed to the other calls. No state
 * is kept here; SDL holds the current context.
 */
#include "platform/win/GlContext.h"

#include <SDL.h>

#include <algorithm>

#include "platform/emu/win/Window.h"
#include "platform/win/SdlVideo.h"

namespace platform::win {

GlContext* CreateGlContext(const Window& window, std::string* error) {
  SDL_GLContext context = SDL_GL_CreateContext(SdlWindowOf(window));
  if (!context && error) *error = SDL_GetError();
  return static_cast<GlContext*>(context);
}

void DeleteGlContext(GlContext* context) {
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void MakeGlCurrent(const Window& window, GlContext* context) {
  SDL_GL_MakeCurrent(SdlWindowOf(window), static_cast<SDL_GLContext>(context));
}

bool HasCurrentGlContext() {
  return SDL_GL_GetCurrentContext() != nullptr;
}

bool GlExtensionSupported(const char* name) {
  return SDL_GL_ExtensionSupported(name) == SDL_TRUE;
}

bool WaitSwapForRefresh() {
  // SDL sets the interval for the current context, so one must be current first.
  return SDL_GL_SetSwapInterval(1) == 0;
}

void SwapGlWindow(const Window& window) {
  SDL_GL_SwapWindow(SdlWindowOf(window));
}

namespace {

DisplaySize SizeOf(const SDL_DisplayMode& mode) {
  // A negative value would turn into a huge unsigned one, so it becomes 0.
  return DisplaySize{static_cast<uint32_t>(std::max(mode.w, 0)),
                     static_cast<uint32_t>(std::max(mode.h, 0)),
                     static_cast<uint32_t>(std::max(mode.refresh_rate, 0))};
}

}  // namespace

bool WindowDisplayMode(const Window& window, DisplaySize* out) {
  SDL_DisplayMode mode{};
  // SDL returns a negative index when it cannot tell the display; the first display stands in.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(SdlWindowOf(window)));
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
  *out = SizeOf(mode);
  return true;
}

bool DesktopDisplayMode(DisplaySize* out, std::string* error) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  *out = SizeOf(mode);
  return true;
}

std::vector<DisplaySize> DisplayModes() {
  std::vector<DisplaySize> modes;
  const int count = SDL_GetNumDisplayModes(0);
  // A failed count is negative and leaves the list empty. Modes that cannot be read or have no
  // size are skipped.
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0) modes.push_back(SizeOf(m));
  }
  return modes;
}

std::string VideoDriverName() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}

}  // namespace platform::win
