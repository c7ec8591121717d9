#pragma once

#include <string>

struct SDL_Window;

namespace platform::win {

// Starts SDL's video once for the whole program (windows, GL, events).
// False, with the reason in `error`, when there is no display: SDL found
// none, or it fell back on a driver that shows nothing, which nobody asked
// for by name. On an X display the program ends with code 1 and a line on
// stderr the moment its connection to the server is lost.
bool EnsureSdlVideo(std::string* error = nullptr);

// Whether the video driver SDL started shows nothing on any screen (its
// "offscreen" and "dummy" drivers) without SDL_VIDEODRIVER naming it; `why`
// then says what was tried before it.
bool ShowsNothingUnasked(std::string* why);

// From the first start of SDL's video on an X display on, a lost connection
// to the X server ends the program at once with code 1, after a line on
// stderr that names the display: Xlib's own handling would run the
// program's exit handlers on a dead connection.
void EndAtLostXConnection();

class Window;
struct NativeWindow;

// The SDL window behind the game's window, and the handle it is kept by.
inline SDL_Window* SdlWindowOf(const NativeWindow* native) {
  return reinterpret_cast<SDL_Window*>(const_cast<NativeWindow*>(native));
}
inline NativeWindow* NativeOf(SDL_Window* sdl) {
  return reinterpret_cast<NativeWindow*>(sdl);
}
SDL_Window* SdlWindowOf(const Window& window);

// True while the window exists (a device may outlive its window by mistake).
bool IsLiveWindow(const Window* window);

// Pumps SDL's events into the message queue (the window messages): what
// happens to a window as a WindowEvent, and the accelerator chords.
void PumpEvents();

}  // namespace platform::win
