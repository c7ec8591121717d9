#include "platform/emu/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/emu/gfx/Device.h"

namespace platform::input {

namespace {

// The scripted keys in the order they went down, and as the presses were
// last read or dropped.
std::vector<int> scriptedKeys;
std::vector<int> scriptedKeysNoticed;
std::deque<KeyPress> keyPresses;
// As a keyboard's buffer: presses past it are lost, should nothing take
// them for a long while.
constexpr size_t MOST_WAITING_PRESSES = 64;
int32_t pendingWheel = 0;
int32_t scriptedDx = 0, scriptedDy = 0, scriptedDz = 0;
bool scriptDrivesMouse = false;

// The pointer's motion between two reads: what came after the last place,
// the motion held for the pointer's move to confirm, and the place itself
// (in window pixels).
struct PointerTrack {
  int32_t movedX = 0, movedY = 0;
  int32_t heldX = 0, heldY = 0;
  bool placed = false;
  int32_t placeX = 0, placeY = 0;
};
PointerTrack pointer;
// The place the last read found, for TakePointerPlace.
bool readPlaced = false;
int32_t readPlaceX = 0, readPlaceY = 0;
Uint32 lastPump = 0;

constexpr int32_t WHEEL_DELTA = 120;

// The virtual keys outside the letter, digit and function-key runs, and
// their scancodes; the generic Shift, Ctrl and Alt keys answer for either side.
struct NamedKey {
  int vk;
  SDL_Scancode first;
  SDL_Scancode second = SDL_SCANCODE_UNKNOWN;
};
constexpr NamedKey NAMED_KEYS[] = {
    {VK_BACK, SDL_SCANCODE_BACKSPACE},
    {VK_TAB, SDL_SCANCODE_TAB},
    {VK_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
    {VK_SHIFT, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
    {VK_CONTROL, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},
    {VK_MENU, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT},
    {VK_PAUSE, SDL_SCANCODE_PAUSE},
    {VK_CAPITAL, SDL_SCANCODE_CAPSLOCK},
    {VK_ESCAPE, SDL_SCANCODE_ESCAPE},
    {VK_SPACE, SDL_SCANCODE_SPACE},
    {VK_PRIOR, SDL_SCANCODE_PAGEUP},
    {VK_NEXT, SDL_SCANCODE_PAGEDOWN},
    {VK_END, SDL_SCANCODE_END},
    {VK_HOME, SDL_SCANCODE_HOME},
    {VK_LEFT, SDL_SCANCODE_LEFT},
    {VK_UP, SDL_SCANCODE_UP},
    {VK_RIGHT, SDL_SCANCODE_RIGHT},
    {VK_DOWN, SDL_SCANCODE_DOWN},
    {VK_INSERT, SDL_SCANCODE_INSERT},
    {VK_DELETE, SDL_SCANCODE_DELETE},
    {VK_NUMPAD0, SDL_SCANCODE_KP_0},
    {VK_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY},
    {VK_ADD, SDL_SCANCODE_KP_PLUS},
    {VK_SUBTRACT, SDL_SCANCODE_KP_MINUS},
    {VK_DECIMAL, SDL_SCANCODE_KP_PERIOD},
    {VK_DIVIDE, SDL_SCANCODE_KP_DIVIDE},
    {VK_LSHIFT, SDL_SCANCODE_LSHIFT},
    {VK_RSHIFT, SDL_SCANCODE_RSHIFT},
    {VK_LCONTROL, SDL_SCANCODE_LCTRL},
    {VK_RCONTROL, SDL_SCANCODE_RCTRL},
    {VK_LMENU, SDL_SCANCODE_LALT},
    {VK_RMENU, SDL_SCANCODE_RALT},
    {VK_OEM_1, SDL_SCANCODE_SEMICOLON},
    {VK_OEM_PLUS, SDL_SCANCODE_EQUALS},
    {VK_OEM_COMMA, SDL_SCANCODE_COMMA},
    {VK_OEM_MINUS, SDL_SCANCODE_MINUS},
    {VK_OEM_PERIOD, SDL_SCANCODE_PERIOD},
    {VK_OEM_2, SDL_SCANCODE_SLASH},
    {VK_OEM_3, SDL_SCANCODE_GRAVE},
    {VK_OEM_4, SDL_SCANCODE_LEFTBRACKET},
    {VK_OEM_5, SDL_SCANCODE_BACKSLASH},
    {VK_OEM_6, SDL_SCANCODE_RIGHTBRACKET},
    {VK_OEM_7, SDL_SCANCODE_APOSTROPHE},
};

// The scancodes that stand for a virtual key.
int Scancodes(int vk, SDL_Scancode out[2]) {
  auto one = [&](int s) {
    out[0] = static_cast<SDL_Scancode>(s);
    return 1;
  };
  if (vk >= 'A' && vk <= 'Z') return one(SDL_SCANCODE_A + (vk - 'A'));
  if (vk >= '1' && vk <= '9') return one(SDL_SCANCODE_1 + (vk - '1'));
  if (vk == '0') return one(SDL_SCANCODE_0);
  if (vk >= VK_NUMPAD0 + 1 && vk <= VK_NUMPAD9)
    return one(SDL_SCANCODE_KP_1 + (vk - VK_NUMPAD0 - 1));
  if (vk >= VK_F1 && vk <= VK_F1 + 11) return one(SDL_SCANCODE_F1 + (vk - VK_F1));
  for (const NamedKey& key : NAMED_KEYS) {
    if (key.vk != vk) continue;
    out[0] = key.first;
    out[1] = key.second;
    return key.second == SDL_SCANCODE_UNKNOWN ? 1 : 2;
  }
  return 0;
}

// The virtual key of a scancode; 0 for a key without one.
int VirtualKeyOf(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return 'A' + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return VK_F1 + (scancode - SDL_SCANCODE_F1);
  for (const NamedKey& key : NAMED_KEYS)
    if (key.first == scancode || key.second == scancode) return key.vk;
  return 0;
}

bool Contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void QueuePress(int virtualKey, bool shift, bool repeat) {
  if (keyPresses.size() < MOST_WAITING_PRESSES) keyPresses.push_back({virtualKey, shift, repeat});
}

// The scripted keys gone down since the last look are pressed now.
void NoticeScriptedPresses() {
  if (scriptedKeys == scriptedKeysNoticed) return;
  const bool shift = IsKeyDown(VK_SHIFT);
  for (int key : scriptedKeys)
    if (!Contains(scriptedKeysNoticed, key)) QueuePress(key, shift, false);
  scriptedKeysNoticed = scriptedKeys;
}

// The key state is asked for "now": let SDL read the system's events when
// the message pump has not done so for a moment.
void RefreshKeyboard() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  const Uint32 now = SDL_GetTicks();
  if (now - lastPump >= 2) {
    SDL_PumpEvents();
    lastPump = now;
  }
}

}  // namespace

bool IsKeyDown(int virtualKey) {
  if (Contains(scriptedKeys, virtualKey)) return true;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON) {
    RefreshKeyboard();
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (virtualKey == VK_LBUTTON) return buttons & SDL_BUTTON_LMASK;
    if (virtualKey == VK_RBUTTON) return buttons & SDL_BUTTON_RMASK;
    return buttons & SDL_BUTTON_MMASK;
  }
  SDL_Scancode codes[2];
  const int n = Scancodes(virtualKey, codes);
  if (n == 0) return false;
  RefreshKeyboard();
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int i = 0; i < n; ++i) {
    if (codes[i] < count && state[codes[i]]) return true;
  }
  return false;
}

bool TakeKeyPress(KeyPress* out) {
  NoticeScriptedPresses();
  if (keyPresses.empty()) return false;
  *out = keyPresses.front();
  keyPresses.pop_front();
  return true;
}

bool TakeKeyDown(int virtualKey) {
  NoticeScriptedPresses();
  const auto press = std::find_if(keyPresses.begin(), keyPresses.end(), [&](const KeyPress& p) {
    return p.virtualKey == virtualKey && !p.repeat;
  });
  if (press == keyPresses.end()) return false;
  keyPresses.erase(press);
  return true;
}

void DropKeyPresses() {
  NoticeScriptedPresses();
  keyPresses.clear();
}

void AddKeyPress(int scancode, bool shift, bool repeat) {
  if (const int virtualKey = VirtualKeyOf(scancode)) QueuePress(virtualKey, shift, repeat);
}

void scripted::HoldKey(int virtualKey, bool down) {
  const bool held = Contains(scriptedKeys, virtualKey);
  if (down && !held) scriptedKeys.push_back(virtualKey);
  if (!down && held)
    scriptedKeys.erase(std::find(scriptedKeys.begin(), scriptedKeys.end(), virtualKey));
}

void scripted::ReleaseKeys() {
  scriptedKeys.clear();
  scriptedKeysNoticed.clear();
  keyPresses.clear();
}

void Mouse::Acquire() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_PumpEvents();
  events::Forget();
  pendingWheel = 0;
  acquired_ = true;
}

bool Mouse::GetState(MouseState* out) {
  std::memset(out, 0, sizeof *out);
  readPlaced = false;
  if (!acquired_) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    // Brings the events waiting at the server through the window's watch,
    // which hands their motion to `events`.
    SDL_PumpEvents();
  }
  if (scriptDrivesMouse) {
    pointer = PointerTrack{};
    pendingWheel = 0;
  } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    out->buttons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
    out->buttons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
    out->buttons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
    out->buttons[3] = (buttons & SDL_BUTTON_X1MASK) ? 0x80 : 0;
  }
  // Motion the pointer never moved for (it stands at the screen's edge)
  // was the mouse's all the same.
  out->x = pointer.movedX + pointer.heldX;
  out->y = pointer.movedY + pointer.heldY;
  readPlaced = pointer.placed;
  readPlaceX = pointer.placeX;
  readPlaceY = pointer.placeY;
  pointer = PointerTrack{};
  out->z = pendingWheel * WHEEL_DELTA;
  pendingWheel = 0;
  out->x += scriptedDx;
  out->y += scriptedDy;
  out->z += scriptedDz;
  scriptedDx = scriptedDy = scriptedDz = 0;
  return true;
}

bool Mouse::TakePointerPlace(const gfx::Device& device, int32_t* x, int32_t* y) {
  if (!readPlaced) return false;
  readPlaced = false;
  gfx::SurfaceDesc back{};
  device.GetBackBufferDesc(&back);
  device.PictureInWindow().PicturePoint(back.width, back.height, readPlaceX, readPlaceY, x, y);
  return true;
}

void events::HoldMotion(int32_t dx, int32_t dy) {
  pointer.heldX += dx;
  pointer.heldY += dy;
}

void events::PointerMoved(bool placed, int32_t windowX, int32_t windowY, int32_t rootX,
                          int32_t rootY) {
  // A move no motion came before was a place too: a program warps the
  // pointer so while a button is held.
  const bool held = pointer.heldX != 0 || pointer.heldY != 0;
  const bool heldIsThePlace = held && pointer.heldX == rootX && pointer.heldY == rootY;
  if (placed || !held || heldIsThePlace) {
    PlacePointer(windowX, windowY);
    return;
  }
  pointer.movedX += pointer.heldX;
  pointer.movedY += pointer.heldY;
  pointer.heldX = pointer.heldY = 0;
}

void events::PlacePointer(int32_t windowX, int32_t windowY) {
  // What moved it before is of no account: it is here now.
  pointer = PointerTrack{};
  pointer.placed = true;
  pointer.placeX = windowX;
  pointer.placeY = windowY;
}

void events::Forget() {
  pointer = PointerTrack{};
  readPlaced = false;
}

void scripted::MoveMouse(int32_t dx, int32_t dy, int32_t dz) {
  scriptedDx += dx;
  scriptedDy += dy;
  scriptedDz += dz;
}

void scripted::DriveMouseAlone(bool alone) {
  scriptDrivesMouse = alone;
}

void AddWheelNotches(int32_t notches) {
  pendingWheel += notches;
}

}  // namespace platform::input
