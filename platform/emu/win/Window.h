#pragma once

// The game's one window (a window of the window system, with an OpenGL
// context) and the message queue in the Windows manner: the backend's pump
// turns the window system's events into the window messages the game reads (WM_CLOSE, WM_SIZE, the
// size-move loop around a resize, WM_ACTIVATE, the menu loop of a window that lost the focus,
// WM_PAINT, WM_SETCURSOR, mouse buttons and WM_CONTEXTMENU) and the
// accelerator chords into WM_COMMAND messages with the command number in the
// low word of wParam (Ctrl+O 40011, F1 40001, F2 40002, Alt+Enter 40003,
// Alt+X 40006). The window manager moves, sizes and closes the window and
// opens its menu itself, before any handler could refuse it: no system
// command, hit test or power message is made of that.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/emu/gfx/Types.h"
#include "platform/emu/win/Messages.h"

namespace platform::win {

// The window system's own window, which only its backend knows.
struct NativeWindow;

// Handles a message sent or dispatched to a window; its result is the
// message's result.
using MessageHandler =
    std::function<intptr_t(Window& window, uint32_t message, uintptr_t wParam, intptr_t lParam)>;

class Window {
 public:
  // A window with a client area of the given size, shown unless `hidden`
  // (tests draw into hidden windows). Null when there is no display.
  static std::unique_ptr<Window> Create(const std::string& title, uint32_t clientWidth,
                                        uint32_t clientHeight, bool hidden = false);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Client rectangle (0, 0, width, height) and the outer rectangle on the
  // desktop, frame included, as the window really has them: a window manager
  // may refuse a size asked for, full screen included.
  gfx::Rect GetClientRect() const;
  gfx::Rect GetWindowRect() const;
  // Places the window's outer rectangle and shows it; leaves full screen.
  void SetWindowPos(int32_t x, int32_t y, int32_t width, int32_t height);
  // Desktop full screen, or back to a window. In full screen the mouse is
  // read as unbounded motion, unless the pointer is set free or the window
  // does not really cover the display: a full screen refused is a window.
  // Where no window manager runs, nobody answers the request: a shown window
  // then covers its display itself, and gets its place back when it leaves.
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const { return fullscreen_; }
  // Whether the client area really covers the whole display it is on.
  bool CoversDisplay() const;
  // While set, the mouse reports the pointer's own place, as a dialog drawn
  // over the game needs, whatever the full screen. The motion made while it
  // was set never reaches the game's mouse.
  void SetPointerFree(bool free);
  // Whether the mouse reports unbounded motion now (the relative mode).
  bool ReadsRelativeMotion() const;
  // The pointer's place in client coordinates, inside the window or not.
  void GetPointer(int32_t* x, int32_t* y) const;
  // Takes the mouse mode the full screen and the pointer call for; run again
  // whenever the window manager may have answered.
  void UpdateMouseMode();
  bool IsMinimized() const;
  bool HasFocus() const;
  void Show();
  void Minimize();
  void Restore();
  void SetTitle(const std::string& title);
  // Hides or shows the system cursor over the window.
  void ShowCursor(bool show);

  void SetMessageHandler(MessageHandler handler) { handler_ = std::move(handler); }
  // Runs the handler at once (0 without one): SendMessage in Windows' terms.
  intptr_t SendMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
  // Puts the message on the queue.
  void PostMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

  // The drawable size of the window in pixels, as it really is.
  void GetDrawableSize(uint32_t* width, uint32_t* height) const;
  uint32_t Id() const;
  NativeWindow* Native() const { return native_; }

  // Handles WM_CLOSE when no handler is set: nothing else would end the loop.
  bool closed = false;

 private:
  Window() = default;
  // The client area's top-left corner on the desktop and its size, as the
  // server last told it: asked again only once an event or a call of ours
  // may have changed it, not at every frame's several looks.
  void ClientArea(int* x, int* y, int* width, int* height) const;
  void ForgetClientArea() { clientAreaKnown_ = false; }
  friend void ForgetClientAreas(uint32_t windowId);
  // Drops the pointer's motion and places so far, those the server has yet
  // to tell of included: the game's mouse goes on from where it was.
  void ForgetPointerMoves();
  // Full screen without a window manager: the window covers its display
  // through the server, and is put back where it was.
  void CoverDisplayUnmanaged();
  void UncoverDisplay();
  NativeWindow* native_ = nullptr;
  MessageHandler handler_;
  bool fullscreen_ = false;
  bool pointerFree_ = false;
  // The client area's place on the desktop while the window covers the
  // display on its own; width 0 when it does not.
  struct Area {
    int x = 0, y = 0, width = 0, height = 0;
  } windowedArea_;
  mutable Area clientArea_;
  mutable bool clientAreaKnown_ = false;
  mutable bool clientAreaFromServer_ = false;  // else the toolkit's own idea of it
};

// Takes the next message (pumping the window system's events first); false
// when none waits. With `remove` false the message stays on the queue.
bool PeekMessage(Message* out, bool remove = true);
// Waits for a message; false once it is WM_QUIT (which it still returns).
bool GetMessage(Message* out);
// Calls the handler of the message's window; 0 without a window or handler.
intptr_t DispatchMessage(const Message& message);
void PostQuitMessage(int exitCode);

// For tests: events as the window system would deliver them, through the
// real pump.
namespace inject {
enum class WindowEvent {
  Close,
  Minimize,
  Restore,
  FocusGained,
  FocusLost,
  Exposed,
  Maximize,
  Enter
};
void PushWindowEvent(Window& window, WindowEvent event);
void PushMouseMotion(Window& window, int32_t x, int32_t y);
// Sizes the client area as the window manager would; its events follow.
void ResizeClientArea(Window& window, int32_t width, int32_t height);
// A press or release alone, or the system's repeat of a held key: the keys
// PushKeyPress takes, and VK_MENU (Alt).
void PushKey(Window& window, bool down, int virtualKey, bool repeat = false);
// A key press with modifiers (bit 1 Ctrl, bit 2 Alt, bit 4 Shift): 'A' to
// 'Z', '0' to '9', VK_F1 to VK_F12, Enter, Esc, Space, Tab and the arrows.
constexpr uint32_t MOD_CTRL = 1, MOD_ALT = 2, MOD_SHIFT = 4;
void PushKeyPress(Window& window, int virtualKey, uint32_t modifiers);
// Button 1 left, 2 middle, 3 right, at client coordinates.
void PushMouseButton(Window& window, int button, bool down, int32_t x, int32_t y);
void PushMouseWheel(Window& window, int32_t notches);
// Empties the message queue and the window system's event queue.
void DrainMessages();
}  // namespace inject

}  // namespace platform::win
