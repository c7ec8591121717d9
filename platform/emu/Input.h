#pragma once

// The keyboard as the game polls it, by Windows virtual-key codes, and the
// system mouse as DirectInput gave it: relative motion and wheel since the
// previous read, and the button bytes; and where a pointing device that
// gives places, not motion, last put the pointer.

#include <cstdint>

namespace platform::gfx {
class Device;
}

namespace platform::input {

// Virtual-key codes with Windows' numbers ('0'..'9' and 'A'..'Z' are their
// characters).
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F12 = 0x7B;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;       // ;
constexpr int VK_OEM_PLUS = 0xBB;    // =
constexpr int VK_OEM_COMMA = 0xBC;   // ,
constexpr int VK_OEM_MINUS = 0xBD;   // -
constexpr int VK_OEM_PERIOD = 0xBE;  // .
constexpr int VK_OEM_2 = 0xBF;       // /
constexpr int VK_OEM_3 = 0xC0;       // `
constexpr int VK_OEM_4 = 0xDB;       // [
constexpr int VK_OEM_5 = 0xDC;       // backslash
constexpr int VK_OEM_6 = 0xDD;       // ]
constexpr int VK_OEM_7 = 0xDE;       // '

// True while the key is held down now. Scripted keys count as down.
bool IsKeyDown(int virtualKey);

// One press of a key as the keyboard gives it: the key going down, or the
// system's repeat while it stays down, with the Shift state of that moment.
struct KeyPress {
  int virtualKey;
  bool shift;
  bool repeat;
};

// Text entry takes the presses one by one, oldest first, however short or
// quick they were; false when none waits. A press not taken by the end of
// its update is dropped there (DropKeyPresses), so it never reaches a box
// that gets the focus later, nor a screen shown after the one it was meant
// for. Presses come from the window's key events and from scripted keys
// going down.
bool TakeKeyPress(KeyPress* out);
// A key that acts once for each press, however short or long it is held
// (ESC, the race's digit keys): takes the oldest waiting press of that key
// that is its going down, not a repeat; false when none waits. The other
// presses stay waiting in their order.
bool TakeKeyDown(int virtualKey);
// Forgets the presses not taken; the game calls it at the end of every update.
void DropKeyPresses();
// Called by the message pump for each key-down event, repeats included, with
// the key's scancode: its USB HID usage number, which SDL's scancodes are.
void AddKeyPress(int scancode, bool shift, bool repeat);

// Scripted input: keys held and mouse motion that a driver of the game (the
// play script, the key script, a test) feeds in place of the devices.
namespace scripted {
// Holds a key down (or lets it go) as if pressed. A key that goes down is
// one press, noticed when the presses are next taken or dropped: a key let
// go and held again in between is not pressed again. Scripted keys do not
// repeat.
void HoldKey(int virtualKey, bool down);
// Lets go of every scripted key and forgets the presses not taken: a key
// held afterwards is a new press.
void ReleaseKeys();
// Motion and wheel the next Mouse::GetState reports as well.
void MoveMouse(int32_t dx, int32_t dy, int32_t dz);
// While `alone`, the mouse reports only the scripted motion and wheel: the
// pointer's own moves, places, wheel and buttons are not read. A play script drives
// the mouse so, and a window opened or closed on the same display, which
// puts the pointer over the game's window, cannot move its cursor.
void DriveMouseAlone(bool alone);
}  // namespace scripted

// DirectInput's mouse record: relative x, y and wheel (120 per notch) since
// the previous read; a button byte is 0x80 while held.
struct MouseState {
  int32_t x, y, z;
  uint8_t buttons[4];
};

class Mouse {
 public:
  // Starts reading: motion before this call is forgotten.
  void Acquire();
  void Unacquire() { acquired_ = false; }
  // False (and a zero state) while not acquired. Every motion since the
  // previous read counts, however many events brought it and whoever took
  // them from the queue; when the pointer was placed meanwhile, only the
  // motion after that.
  bool GetState(MouseState* out);
  // Where the pointer was placed before the last GetState's motion, as a
  // pixel of the device's back buffer (through the letterbox; outside it
  // in the bars): false when it was not placed since the read before.
  bool TakePointerPlace(const gfx::Device& device, int32_t* x, int32_t* y);

 private:
  bool acquired_ = false;
};

// Called by the message pump for each wheel event.
void AddWheelNotches(int32_t notches);

// The pointer's motion as the window's events bring it, at the moment each
// comes. A mouse gives motion, which the pointer follows; a tablet, a touch
// screen, a remote desktop or a program moving the pointer gives places.
// Motion reported while the pointer is read as unbounded motion waits for
// the pointer's move that follows it, which tells which of the two it was:
namespace events {
// Motion that the pointer's move will confirm.
void HoldMotion(int32_t dx, int32_t dy);
// The pointer moved to (windowX, windowY) of the window, (rootX, rootY) of
// the screen: by a device that gives places (`placed`), or following the
// motion held. Without motion held it was placed all the same; and motion
// held that equals the screen place it moved to was a place all along, taken
// for motion by the position: the X test extension moves the pointer so.
void PointerMoved(bool placed, int32_t windowX, int32_t windowY, int32_t rootX, int32_t rootY);
// The pointer was put at (windowX, windowY) of the window: while it is read
// as a place, any motion of it says where it is.
void PlacePointer(int32_t windowX, int32_t windowY);
// Forgets the motion and place not read yet.
void Forget();
}  // namespace events

}  // namespace platform::input
