#include "platform/emu/win/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Watchdog.h"
#include "platform/emu/Input.h"
#include "platform/emu/win/MessageQueue.h"
#include "platform/win/SdlVideo.h"
#include "platform/win/X11Window.h"

namespace platform::win {

// Makes the windows (0: all of them) ask the server for their client area again.
void ForgetClientAreas(uint32_t windowId);

namespace {

std::vector<Window*> windows;
// The window that put the mouse in relative mode, while it is.
const Window* relativeWindow = nullptr;

Window* FindWindow(Uint32 id) {
  for (Window* w : windows) {
    if (w->Id() == id) return w;
  }
  return windows.empty() ? nullptr : windows.front();
}

// The virtual key of the keys the accelerator table names; 0 for the others.
int ChordKey(SDL_Keycode key) {
  if (key == SDLK_o) return 'O';
  if (key == SDLK_x) return 'X';
  if (key == SDLK_F1) return input::VK_F1;
  if (key == SDLK_F2) return input::VK_F2;
  if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return input::VK_RETURN;
  return 0;
}

KeyChord ChordOf(const SDL_Keysym& key) {
  return KeyChord{ChordKey(key.sym), (key.mod & KMOD_CTRL) != 0, (key.mod & KMOD_ALT) != 0,
                  (key.mod & KMOD_SHIFT) != 0};
}

// A window event with the client area's size, which the size messages carry.
WindowEvent Sized(Window* window, WindowEvent::Kind kind) {
  const gfx::Rect r = window->GetClientRect();
  return WindowEvent{kind, r.right, r.bottom};
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  Window* w = FindWindow(e.windowID);
  if (!w) return;
  // A full screen granted or taken back late changes how the mouse reads.
  w->UpdateMouseMode();
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      DeliverWindowEvent(w, WindowEvent{WindowEvent::Close});
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      DeliverWindowEvent(w, WindowEvent{WindowEvent::Minimized});
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      DeliverWindowEvent(w, Sized(w, WindowEvent::Maximized));
      break;
    case SDL_WINDOWEVENT_RESTORED:
      DeliverWindowEvent(w, Sized(w, WindowEvent::Restored));
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // SDL reports a finished resize.
      DeliverWindowEvent(w, Sized(w, WindowEvent::Resized));
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      DeliverWindowEvent(w, WindowEvent{WindowEvent::FocusGained});
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      DeliverWindowEvent(w, WindowEvent{WindowEvent::FocusLost});
      break;
    case SDL_WINDOWEVENT_ENTER:
      DeliverWindowEvent(w, WindowEvent{WindowEvent::Entered});
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      DeliverWindowEvent(w, WindowEvent{WindowEvent::Exposed});
      break;
    default:
      break;
  }
}

void TranslateMouseButton(const SDL_MouseButtonEvent& e) {
  int button = 0;
  if (e.button == SDL_BUTTON_LEFT) button = 1;
  if (e.button == SDL_BUTTON_MIDDLE) button = 2;
  if (e.button == SDL_BUTTON_RIGHT) button = 3;
  if (!button) return;
  const auto kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::ButtonDown : WindowEvent::ButtonUp;
  DeliverWindowEvent(FindWindow(e.windowID), WindowEvent{kind, e.x, e.y, button});
}

void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      if (!windows.empty()) DeliverWindowEvent(windows.front(), WindowEvent{WindowEvent::Close});
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(e.window);
      break;
    case SDL_KEYDOWN: {
      // Text entry types every press, the system's repeats of a held key too;
      // ESC and the race's digit keys take only the key going down.
      input::AddKeyPress(e.key.keysym.scancode, (e.key.keysym.mod & KMOD_SHIFT) != 0,
                         e.key.repeat != 0);
      if (!e.key.repeat) DeliverKeyChord(FindWindow(e.key.windowID), ChordOf(e.key.keysym));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateMouseButton(e.button);
      break;
    case SDL_MOUSEMOTION:
      DeliverWindowEvent(FindWindow(e.motion.windowID), WindowEvent{WindowEvent::PointerMoved});
      break;
    case SDL_MOUSEWHEEL:
      input::AddWheelNotches(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      break;
    default:
      break;
  }
}

// The pointer's motion as SDL reports it. Read as unbounded motion, it is the
// motion SDL's device gives, which the pointer's move on the screen will tell
// more of; otherwise every move says where the pointer is.
void WatchPointer(const SDL_MouseMotionEvent& e) {
  if (SDL_GetRelativeMouseMode()) {
    input::events::HoldMotion(e.xrel, e.yrel);
  } else {
    input::events::PlacePointer(e.x, e.y);
  }
}

// Sees every event as it is queued, whoever takes it from the queue later (a
// dialog's own loop too): what may have moved or sized a window makes it ask
// the server again. The X server's own notices come as system events, which
// go no further; SDL leaves out those that match the size it asked for,
// which a window manager may not have granted at the time.
int SDLCALL WatchPlacement(void*, SDL_Event* e) {
  if (e->type == SDL_WINDOWEVENT) ForgetClientAreas(e->window.windowID);
  if (e->type == SDL_MOUSEMOTION) WatchPointer(e->motion);
  if (e->type != SDL_SYSWMEVENT) return 1;
  if (IsX11PlacementEvent(e->syswm.msg)) ForgetClientAreas(0);
  X11PointerMove move;
  if (SDL_GetRelativeMouseMode() && ReadX11PointerMove(e->syswm.msg, &move))
    input::events::PointerMoved(move.placed, move.windowX, move.windowY, move.rootX, move.rootY);
  return 0;
}

// How long the window manager has to map a window, and the X server to
// make one.
constexpr int MAP_SECONDS = 10;
constexpr unsigned CREATION_SECONDS = 20;

// Shows the window once the X server has it mapped, so that SDL, which
// finds it mapped, does not wait for it; false when it is not mapped in
// time. Other drivers show it as SDL does.
bool ShowMapped(SDL_Window* sdl) {
  if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) return true;
  if (MapX11Window(sdl, MAP_SECONDS) == X11Map::NOT_MAPPED) return false;
  SDL_ShowWindow(sdl);
  return true;
}

}  // namespace

void ForgetClientAreas(uint32_t windowId) {
  for (Window* w : windows) {
    if (windowId == 0 || w->Id() == windowId) w->ForgetClientArea();
  }
}

bool IsLiveWindow(const Window* window) {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void PumpEvents() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // An end asked for by a signal closes the window, as its close box does.
  if (!windows.empty() && TakeEndRequest())
    DeliverWindowEvent(windows.front(), WindowEvent{WindowEvent::Close});
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

std::unique_ptr<Window> Window::Create(const std::string& title, uint32_t clientWidth,
                                       uint32_t clientHeight, bool hidden) {
  std::string error;
  if (!EnsureSdlVideo(&error)) {
    std::fprintf(stderr, "No display for the window: %s\n", error.c_str());
    return nullptr;
  }
  // The buffer of the device's back buffer, which the device draws into
  // straight while the window has its size: without alpha, so that
  // destination alpha reads 1, and with its depth and stencil.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  // Made hidden and shown here: SDL would wait for the window manager to
  // map it for as long as the manager takes, for ever if it never does.
  const Deadline deadline(CREATION_SECONDS, "The game's window was not made within " +
                                                std::to_string(CREATION_SECONDS) +
                                                " s: the X server does not answer.");
  SDL_Window* sdl =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       static_cast<int>(clientWidth), static_cast<int>(clientHeight),
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!sdl) {
    std::fprintf(stderr, "Could not create the window: %s\n", SDL_GetError());
    return nullptr;
  }
  if (!hidden && !ShowMapped(sdl)) {
    std::fprintf(stderr,
                 "Could not show the window: the window manager did not map it within %d s.\n",
                 MAP_SECONDS);
    SDL_DestroyWindow(sdl);
    return nullptr;
  }
  SDL_SetEventFilter(WatchPlacement, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SetWindowMinimumSize(sdl, 100, 100);
  std::unique_ptr<Window> window(new Window());
  window->native_ = NativeOf(sdl);
  windows.push_back(window.get());
  return window;
}

Window::~Window() {
  if (relativeWindow == this) {
    relativeWindow = nullptr;
    SDL_SetRelativeMouseMode(SDL_FALSE);
  }
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  ForgetWindowMessages(this);
  if (native_) SDL_DestroyWindow(SdlWindowOf(native_));
}

void Window::ClientArea(int* x, int* y, int* width, int* height) const {
  SDL_Window* const sdl = SdlWindowOf(native_);
  Area& a = clientArea_;
  if (!clientAreaKnown_) {
    clientAreaFromServer_ = QueryX11ClientArea(sdl, &a.x, &a.y, &a.width, &a.height);
    if (!clientAreaFromServer_) {
      SDL_GetWindowPosition(sdl, &a.x, &a.y);
      SDL_GetWindowSize(sdl, &a.width, &a.height);
    }
    clientAreaKnown_ = true;
  }
  *x = a.x;
  *y = a.y;
  *width = a.width;
  *height = a.height;
}

gfx::Rect Window::GetClientRect() const {
  int x = 0, y = 0, w = 0, h = 0;
  ClientArea(&x, &y, &w, &h);
  return gfx::Rect{0, 0, w, h};
}

gfx::Rect Window::GetWindowRect() const {
  int x = 0, y = 0, w = 0, h = 0;
  ClientArea(&x, &y, &w, &h);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(SdlWindowOf(native_), &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  return gfx::Rect{x - left, y - top, x + w + right, y + h + bottom};
}

void Window::SetWindowPos(int32_t x, int32_t y, int32_t width, int32_t height) {
  SDL_Window* const sdl = SdlWindowOf(native_);
  if (fullscreen_) SetFullscreen(false);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  SDL_SetWindowSize(sdl, std::max(1, width - left - right), std::max(1, height - top - bottom));
  SDL_SetWindowPosition(sdl, x + left, y + top);
  ShowMapped(sdl);
  ForgetClientArea();
}

void Window::SetFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  SDL_Window* const sdl = SdlWindowOf(native_);
  // SDL asks the window manager for full screen and waits up to 0.1 s for
  // its answer. Without one nobody answers, and the window covers the display
  // by its own placing below: the request would only cost the wait. Back
  // from such a full screen SDL's window was never full screen, and the
  // request to leave it returns at once.
  bool managed = true;
  if (!fullscreen || !QueryX11WindowManager(sdl, &managed) || managed)
    SDL_SetWindowFullscreen(sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  ForgetClientArea();
  fullscreen_ = fullscreen;
  if (fullscreen) {
    CoverDisplayUnmanaged();
  } else {
    UncoverDisplay();
  }
  UpdateMouseMode();
  if (fullscreen) LeaveMenuLoop(this);
}

void Window::CoverDisplayUnmanaged() {
  SDL_Window* const sdl = SdlWindowOf(native_);
  // A window manager answers a full-screen request at its own pace, or
  // refuses it (a tiling one): that stays its choice. A hidden window is
  // given full screen when it shows, as a manager would give it.
  const bool shown = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) != 0;
  bool managed = true;
  if (!fullscreen_ || windowedArea_.width > 0 || !shown || CoversDisplay() ||
      !QueryX11WindowManager(sdl, &managed) || managed) {
    return;
  }
  SDL_Rect display{};
  const int index = SDL_GetWindowDisplayIndex(sdl);
  if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) return;
  Area windowed;
  ClientArea(&windowed.x, &windowed.y, &windowed.width, &windowed.height);
  if (PlaceX11ClientArea(sdl, display.x, display.y, display.w, display.h, true)) {
    windowedArea_ = windowed;
  }
  ForgetClientArea();
}

void Window::UncoverDisplay() {
  if (windowedArea_.width <= 0) return;
  const Area windowed = windowedArea_;
  windowedArea_ = Area{};
  PlaceX11ClientArea(SdlWindowOf(native_), windowed.x, windowed.y, windowed.width, windowed.height,
                     false);
  ForgetClientArea();
}

bool Window::CoversDisplay() const {
  SDL_Rect display{};
  const int index = SDL_GetWindowDisplayIndex(SdlWindowOf(native_));
  if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) return false;
  int x = 0, y = 0, w = 0, h = 0;
  ClientArea(&x, &y, &w, &h);
  return x <= display.x && y <= display.y && x + w >= display.x + display.w &&
         y + h >= display.y + display.h;
}

void Window::SetPointerFree(bool free) {
  const bool wasFree = pointerFree_;
  pointerFree_ = free;
  UpdateMouseMode();
  // What the pointer did while it was free was the dialog's: the game's
  // mouse goes on from where it was, and reads none of that motion.
  if (wasFree && !free) ForgetPointerMoves();
}

void Window::ForgetPointerMoves() {
  // The pointer's place is a round trip to the server: the events of every
  // move before it have come by then, and the pump hands them over.
  int x = 0, y = 0;
  QueryX11Pointer(SdlWindowOf(native_), &x, &y);
  SDL_PumpEvents();
  input::events::Forget();
}

void Window::UpdateMouseMode() {
  // In full screen the mouse is read as unbounded motion, as DirectInput
  // gave it, so the game's own cursor never sticks at the screen's edge.
  // The mode is the whole program's: only the window that set it clears it.
  const bool relative = fullscreen_ && !pointerFree_ && CoversDisplay();
  if (relative) {
    relativeWindow = this;
    if (!ReadsRelativeMotion()) {
      SDL_SetRelativeMouseMode(SDL_TRUE);
      // Each change of the mode puts the pointer where SDL last saw it (a
      // window's corner, as a switch through a window leaves it), and the
      // server tells of those moves as places, some after the switch: what
      // the pointer did up to here was the switch's, not the player's.
      ForgetPointerMoves();
    }
  } else if (relativeWindow == this) {
    relativeWindow = nullptr;
    SDL_SetRelativeMouseMode(SDL_FALSE);
  }
}

bool Window::ReadsRelativeMotion() const {
  return SDL_GetRelativeMouseMode() == SDL_TRUE;
}

void Window::GetPointer(int32_t* x, int32_t* y) const {
  SDL_Window* const sdl = SdlWindowOf(native_);
  int px = 0, py = 0;
  if (!QueryX11Pointer(sdl, &px, &py)) {
    int wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&px, &py);
    SDL_GetWindowPosition(sdl, &wx, &wy);
    px -= wx;
    py -= wy;
  }
  *x = px;
  *y = py;
}

bool Window::IsMinimized() const {
  return (SDL_GetWindowFlags(SdlWindowOf(native_)) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::HasFocus() const {
  return (SDL_GetWindowFlags(SdlWindowOf(native_)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::Show() {
  ShowMapped(SdlWindowOf(native_));
  ForgetClientArea();
  CoverDisplayUnmanaged();
  UpdateMouseMode();
}
void Window::Minimize() {
  SDL_MinimizeWindow(SdlWindowOf(native_));
  ForgetClientArea();
}
void Window::Restore() {
  SDL_RestoreWindow(SdlWindowOf(native_));
  ForgetClientArea();
}
void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(SdlWindowOf(native_), title.c_str());
}
void Window::ShowCursor(bool show) {
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void Window::GetDrawableSize(uint32_t* width, uint32_t* height) const {
  int x = 0, y = 0, w = 0, h = 0;
  ClientArea(&x, &y, &w, &h);
  // An X window's pixels are its points.
  if (!clientAreaFromServer_) SDL_GL_GetDrawableSize(SdlWindowOf(native_), &w, &h);
  *width = static_cast<uint32_t>(std::max(w, 0));
  *height = static_cast<uint32_t>(std::max(h, 0));
}

SDL_Window* SdlWindowOf(const Window& window) {
  return SdlWindowOf(window.Native());
}

uint32_t Window::Id() const {
  return SDL_GetWindowID(SdlWindowOf(native_));
}

bool PeekMessage(Message* out, bool remove) {
  PumpEvents();
  return TakeMessage(out, remove);
}

bool GetMessage(Message* out) {
  for (;;) {
    if (PeekMessage(out, true)) return out->message != WM_QUIT;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      SDL_WaitEventTimeout(nullptr, 100);
    } else {
      SDL_Delay(10);
    }
  }
}

namespace inject {

void PushWindowEvent(Window& window, WindowEvent event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window.Id();
  switch (event) {
    case WindowEvent::Close:
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      break;
    case WindowEvent::Minimize:
      e.window.event = SDL_WINDOWEVENT_MINIMIZED;
      break;
    case WindowEvent::Restore:
      e.window.event = SDL_WINDOWEVENT_RESTORED;
      break;
    case WindowEvent::FocusGained:
      e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
      break;
    case WindowEvent::FocusLost:
      e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      break;
    case WindowEvent::Exposed:
      e.window.event = SDL_WINDOWEVENT_EXPOSED;
      break;
    case WindowEvent::Maximize:
      e.window.event = SDL_WINDOWEVENT_MAXIMIZED;
      break;
    case WindowEvent::Enter:
      e.window.event = SDL_WINDOWEVENT_ENTER;
      break;
  }
  SDL_PushEvent(&e);
}

void PushMouseMotion(Window& window, int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window.Id();
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void ResizeClientArea(Window& window, int32_t width, int32_t height) {
  SDL_SetWindowSize(SdlWindowOf(window), width, height);
  ForgetClientAreas(window.Id());
}

namespace {

// SDL's key code of the virtual keys the injected key events give.
SDL_Keycode KeycodeOf(int virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return SDLK_a + (virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return SDLK_0 + (virtualKey - '0');
  if (virtualKey >= input::VK_F1 && virtualKey <= input::VK_F12)
    return SDLK_F1 + (virtualKey - input::VK_F1);
  switch (virtualKey) {
    case input::VK_MENU:
      return SDLK_LALT;
    case input::VK_RETURN:
      return SDLK_RETURN;
    case input::VK_ESCAPE:
      return SDLK_ESCAPE;
    case input::VK_SPACE:
      return SDLK_SPACE;
    case input::VK_UP:
      return SDLK_UP;
    case input::VK_DOWN:
      return SDLK_DOWN;
    case input::VK_LEFT:
      return SDLK_LEFT;
    case input::VK_RIGHT:
      return SDLK_RIGHT;
    case input::VK_TAB:
      return SDLK_TAB;
  }
  return SDLK_UNKNOWN;
}

}  // namespace

void PushKey(Window& window, bool down, int virtualKey, bool repeat) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window.Id();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = down && repeat ? 1 : 0;
  e.key.keysym.sym = KeycodeOf(virtualKey);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  SDL_PushEvent(&e);
}

void PushKeyPress(Window& window, int virtualKey, uint32_t modifiers) {
  const SDL_Keycode key = KeycodeOf(virtualKey);
  Uint16 mods = KMOD_NONE;
  if (modifiers & MOD_CTRL) mods |= KMOD_LCTRL;
  if (modifiers & MOD_ALT) mods |= KMOD_LALT;
  if (modifiers & MOD_SHIFT) mods |= KMOD_LSHIFT;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window.Id();
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mods;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

void PushMouseButton(Window& window, int button, bool down, int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window.Id();
  e.button.button = static_cast<Uint8>(button == 3   ? SDL_BUTTON_RIGHT
                                       : button == 2 ? SDL_BUTTON_MIDDLE
                                                     : SDL_BUTTON_LEFT);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void PushMouseWheel(Window& window, int32_t notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = window.Id();
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

void DrainMessages() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ClearMessages();
}

}  // namespace inject

}  // namespace platform::win
