#include "platform/emu/win/MessageQueue.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/emu/Input.h"
#include "platform/emu/win/Window.h"

namespace platform::win {

namespace {

std::deque<Message> messageQueue;

void Post(Window* window, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
  messageQueue.push_back(Message{window, message, wParam, lParam});
}

// Windows sends a cursor message at every move of the pointer over the
// window; one waiting in the queue stands for all the moves since.
void PostCursorMessage(Window* window) {
  const bool waiting = std::any_of(messageQueue.begin(), messageQueue.end(), [&](const Message& m) {
    return m.window == window && m.message == WM_SETCURSOR;
  });
  if (!waiting) Post(window, WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
}

// The window manager's own menu takes the focus from the window while it is
// open, as the system menu's loop does in Windows: a window that loses the
// focus is in a menu loop until it has the focus back or goes full screen
// (where losing the focus minimises it instead).
std::vector<const Window*> windowsInMenuLoop;

bool InMenuLoop(const Window* window) {
  return std::find(windowsInMenuLoop.begin(), windowsInMenuLoop.end(), window) !=
         windowsInMenuLoop.end();
}

void EnterMenuLoop(Window* window) {
  if (window->IsFullscreen() || InMenuLoop(window)) return;
  windowsInMenuLoop.push_back(window);
  Post(window, WM_ENTERMENULOOP);
}

void PostButton(Window* window, const WindowEvent& e) {
  const bool down = e.kind == WindowEvent::ButtonDown;
  uint32_t message = 0;
  if (e.button == 1) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  if (e.button == 3) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (e.button == 2) message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  if (!message) return;
  const intptr_t where = MakeLParam(e.x, e.y);
  Post(window, message, 0, where);
  if (message == WM_RBUTTONUP) Post(window, WM_CONTEXTMENU, 0, where);
}

}  // namespace

uint32_t AcceleratorCommand(const KeyChord& c) {
  const bool plain = !c.ctrl && !c.alt && !c.shift, altOnly = !c.ctrl && c.alt && !c.shift;
  if (c.ctrl && !c.alt && !c.shift && c.virtualKey == 'O') return CMD_OPEN_FILE;
  if (plain && c.virtualKey == input::VK_F1) return CMD_HELP;
  if (plain && c.virtualKey == input::VK_F2) return CMD_CHANGE_DEVICE;
  if (altOnly && c.virtualKey == input::VK_RETURN) return CMD_TOGGLE_FULLSCREEN;
  if (altOnly && c.virtualKey == 'X') return CMD_EXIT;
  return 0;
}

void DeliverWindowEvent(Window* w, const WindowEvent& e) {
  // Pointer and button messages go out even with no window to take them, as
  // a message of no window; the others belong to one.
  switch (e.kind) {
    case WindowEvent::PointerMoved:
      PostCursorMessage(w);
      return;
    case WindowEvent::ButtonDown:
    case WindowEvent::ButtonUp:
      PostButton(w, e);
      return;
    default:
      break;
  }
  if (!w) return;
  // The window manager has carried out its commands before it reports them,
  // so no system command is made of them: a handler could not refuse one
  // any more.
  switch (e.kind) {
    case WindowEvent::Close:
      Post(w, WM_CLOSE);
      break;
    case WindowEvent::Minimized:
      Post(w, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case WindowEvent::Maximized:
      Post(w, WM_SIZE, SIZE_MAXIMIZED, MakeLParam(e.x, e.y));
      break;
    case WindowEvent::Restored:
      Post(w, WM_SIZE, SIZE_RESTORED, MakeLParam(e.x, e.y));
      break;
    case WindowEvent::Resized:
      // A finished resize: the shell reads the new client size when the
      // size-move loop ends.
      Post(w, WM_ENTERSIZEMOVE);
      Post(w, WM_SIZE, SIZE_RESTORED, MakeLParam(e.x, e.y));
      Post(w, WM_EXITSIZEMOVE);
      break;
    case WindowEvent::FocusGained:
      Post(w, WM_ACTIVATE, WA_ACTIVE, 0);
      LeaveMenuLoop(w);
      PostCursorMessage(w);
      break;
    case WindowEvent::FocusLost:
      Post(w, WM_ACTIVATE, WA_INACTIVE, 0);
      EnterMenuLoop(w);
      break;
    case WindowEvent::Entered:
      PostCursorMessage(w);
      break;
    case WindowEvent::Exposed:
      Post(w, WM_PAINT);
      break;
    default:
      break;
  }
}

void DeliverKeyChord(Window* window, const KeyChord& chord) {
  const uint32_t command = AcceleratorCommand(chord);
  if (command) Post(window, WM_COMMAND, command, 0);
}

void LeaveMenuLoop(Window* window) {
  if (!InMenuLoop(window)) return;
  windowsInMenuLoop.erase(std::remove(windowsInMenuLoop.begin(), windowsInMenuLoop.end(), window),
                          windowsInMenuLoop.end());
  Post(window, WM_EXITMENULOOP);
}

void ForgetWindowMessages(const Window* window) {
  windowsInMenuLoop.erase(std::remove(windowsInMenuLoop.begin(), windowsInMenuLoop.end(), window),
                          windowsInMenuLoop.end());
  messageQueue.erase(std::remove_if(messageQueue.begin(), messageQueue.end(),
                                    [window](const Message& m) { return m.window == window; }),
                     messageQueue.end());
}

bool TakeMessage(Message* out, bool remove) {
  if (messageQueue.empty()) return false;
  *out = messageQueue.front();
  if (remove) messageQueue.pop_front();
  return true;
}

void ClearMessages() {
  messageQueue.clear();
}

intptr_t Window::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (handler_) return handler_(*this, message, wParam, lParam);
  if (message == WM_CLOSE) closed = true;
  return 0;
}

void Window::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Post(this, message, wParam, lParam);
}

intptr_t DispatchMessage(const Message& message) {
  if (!message.window) return 0;
  return message.window->SendMessage(message.message, message.wParam, message.lParam);
}

void PostQuitMessage(int exitCode) {
  Post(nullptr, WM_QUIT, static_cast<uintptr_t>(exitCode), 0);
}

}  // namespace platform::win
