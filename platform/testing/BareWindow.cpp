#include "platform/testing/BareWindow.h"

#include <SDL.h>

#include "platform/gfx/DeviceGl.h"
#include "platform/win/SdlVideo.h"

namespace platform::testing {

bool ShowBareWindowFrame(uint32_t width, uint32_t height, bool fullScreen) {
  if (!win::EnsureSdlVideo(nullptr)) return false;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow(
      "bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(width),
      static_cast<int>(height),
      SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window) return false;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return false;
  SDL_GL_MakeCurrent(window, context);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  return true;
}

}  // namespace platform::testing
