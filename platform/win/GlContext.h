#pragma once

// What a device asks of the window system: a GL context on the game's
// window, making it current, the swap, and the displays' modes. The device's
// own files call GL and, for the window system, only these.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::win {

class Window;

// The window system's GL context, which only the backend knows.
struct GlContext;

// A context on the window, current on return; null, with the reason in
// `error`, when none can be made.
GlContext* CreateGlContext(const Window& window, std::string* error);
void DeleteGlContext(GlContext* context);
// Makes the context current on the window; with a null context none is.
void MakeGlCurrent(const Window& window, GlContext* context);
// Whether some GL context is current on this thread.
bool HasCurrentGlContext();
bool GlExtensionSupported(const char* name);
// Asks the swap to wait for the display's refresh; false where it cannot.
bool WaitSwapForRefresh();
void SwapGlWindow(const Window& window);

struct DisplaySize {
  uint32_t width = 0, height = 0;
  uint32_t refresh = 0;  // Hz; 0 when the display does not say
};
// The desktop mode of the window's display; false when it cannot be read.
bool WindowDisplayMode(const Window& window, DisplaySize* out);
// The first display's desktop mode and its list of modes.
bool DesktopDisplayMode(DisplaySize* out, std::string* error);
std::vector<DisplaySize> DisplayModes();
// The name of the video driver in use ("x11"), empty before one starts.
std::string VideoDriverName();

}  // namespace platform::win
