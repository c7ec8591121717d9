#pragma once

// The message queue in the Windows manner, fed by the window system's
// backend in terms of its own: what happened to a window (`WindowEvent`) and
// the key chords pressed in it. The queue turns those into the messages the
// game reads; the backend pumps its events into it before every look at the
// queue (PeekMessage, GetMessage).

#include <cstdint>

#include "platform/emu/win/Messages.h"

namespace platform::win {

class Window;

// What the window system tells of one of its windows.
struct WindowEvent {
  enum Kind {
    Close,  // the close box, or the system's quit
    Minimized,
    Maximized,
    Restored,
    Resized,  // a resize the window manager finished
    FocusGained,
    FocusLost,
    Entered,  // the pointer came over the window
    PointerMoved,
    Exposed,
    ButtonDown,
    ButtonUp,
  };
  Kind kind = Close;
  // The client area's size after Maximized, Restored and Resized; the
  // pointer's place in client coordinates for the buttons.
  int32_t x = 0, y = 0;
  int button = 0;  // 1 left, 2 middle, 3 right
};

// A key going down with these modifiers, as the accelerator table reads it:
// `virtualKey` is one of the virtual keys ('O', 'X', VK_F1, VK_RETURN...).
struct KeyChord {
  int virtualKey = 0;
  bool ctrl = false, alt = false, shift = false;
};

// The window command a chord stands for, 0 for none: a chord matches only
// with exactly its modifiers (Ctrl+O 40011, F1 40001, F2 40002, Alt+Enter
// 40003, Alt+X 40006).
uint32_t AcceleratorCommand(const KeyChord& chord);

// Posts the messages the event makes for `window` (none without a window).
void DeliverWindowEvent(Window* window, const WindowEvent& event);
// Posts WM_COMMAND for the chord's command, if it has one.
void DeliverKeyChord(Window* window, const KeyChord& chord);

// A window going full screen leaves its menu loop (WM_EXITMENULOOP).
void LeaveMenuLoop(Window* window);
// Forgets a window that is gone: its waiting messages and its menu loop.
void ForgetWindowMessages(const Window* window);

// The front message; with `remove` it leaves the queue. False when none waits.
bool TakeMessage(Message* out, bool remove);
// Empties the queue.
void ClearMessages();

}  // namespace platform::win
