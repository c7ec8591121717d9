#include "platform/Input.h"

#include <SDL.h>

#include <cstring>
#include <set>

namespace platform::input {

namespace {

std::set<int> scriptedKeys;
int32_t pendingWheel = 0;
int32_t scriptedDx = 0, scriptedDy = 0, scriptedDz = 0;
Uint32 lastPump = 0;

constexpr int32_t WHEEL_DELTA = 120;

// The scancodes that stand for a virtual key; the generic Shift, Ctrl and
// Alt keys answer for either side.
int Scancodes(int vk, SDL_Scancode out[2]) {
  auto one = [&](SDL_Scancode s) {
    out[0] = s;
    return 1;
  };
  auto two = [&](SDL_Scancode a, SDL_Scancode b) {
    out[0] = a;
    out[1] = b;
    return 2;
  };
  if (vk >= 'A' && vk <= 'Z') return one(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A')));
  if (vk >= '1' && vk <= '9') return one(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1')));
  if (vk == '0') return one(SDL_SCANCODE_0);
  if (vk >= VK_NUMPAD0 + 1 && vk <= VK_NUMPAD9) {
    return one(static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (vk - VK_NUMPAD0 - 1)));
  }
  if (vk >= VK_F1 && vk <= VK_F1 + 11) {
    return one(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - VK_F1)));
  }
  switch (vk) {
    case VK_BACK:
      return one(SDL_SCANCODE_BACKSPACE);
    case VK_TAB:
      return one(SDL_SCANCODE_TAB);
    case VK_RETURN:
      return two(SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER);
    case VK_SHIFT:
      return two(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
    case VK_CONTROL:
      return two(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
    case VK_MENU:
      return two(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
    case VK_PAUSE:
      return one(SDL_SCANCODE_PAUSE);
    case VK_CAPITAL:
      return one(SDL_SCANCODE_CAPSLOCK);
    case VK_ESCAPE:
      return one(SDL_SCANCODE_ESCAPE);
    case VK_SPACE:
      return one(SDL_SCANCODE_SPACE);
    case VK_PRIOR:
      return one(SDL_SCANCODE_PAGEUP);
    case VK_NEXT:
      return one(SDL_SCANCODE_PAGEDOWN);
    case VK_END:
      return one(SDL_SCANCODE_END);
    case VK_HOME:
      return one(SDL_SCANCODE_HOME);
    case VK_LEFT:
      return one(SDL_SCANCODE_LEFT);
    case VK_UP:
      return one(SDL_SCANCODE_UP);
    case VK_RIGHT:
      return one(SDL_SCANCODE_RIGHT);
    case VK_DOWN:
      return one(SDL_SCANCODE_DOWN);
    case VK_INSERT:
      return one(SDL_SCANCODE_INSERT);
    case VK_DELETE:
      return one(SDL_SCANCODE_DELETE);
    case VK_NUMPAD0:
      return one(SDL_SCANCODE_KP_0);
    case VK_MULTIPLY:
      return one(SDL_SCANCODE_KP_MULTIPLY);
    case VK_ADD:
      return one(SDL_SCANCODE_KP_PLUS);
    case VK_SUBTRACT:
      return one(SDL_SCANCODE_KP_MINUS);
    case VK_DECIMAL:
      return one(SDL_SCANCODE_KP_PERIOD);
    case VK_DIVIDE:
      return one(SDL_SCANCODE_KP_DIVIDE);
    case VK_LSHIFT:
      return one(SDL_SCANCODE_LSHIFT);
    case VK_RSHIFT:
      return one(SDL_SCANCODE_RSHIFT);
    case VK_LCONTROL:
      return one(SDL_SCANCODE_LCTRL);
    case VK_RCONTROL:
      return one(SDL_SCANCODE_RCTRL);
    case VK_LMENU:
      return one(SDL_SCANCODE_LALT);
    case VK_RMENU:
      return one(SDL_SCANCODE_RALT);
    case VK_OEM_1:
      return one(SDL_SCANCODE_SEMICOLON);
    case VK_OEM_PLUS:
      return one(SDL_SCANCODE_EQUALS);
    case VK_OEM_COMMA:
      return one(SDL_SCANCODE_COMMA);
    case VK_OEM_MINUS:
      return one(SDL_SCANCODE_MINUS);
    case VK_OEM_PERIOD:
      return one(SDL_SCANCODE_PERIOD);
    case VK_OEM_2:
      return one(SDL_SCANCODE_SLASH);
    case VK_OEM_3:
      return one(SDL_SCANCODE_GRAVE);
    case VK_OEM_4:
      return one(SDL_SCANCODE_LEFTBRACKET);
    case VK_OEM_5:
      return one(SDL_SCANCODE_BACKSLASH);
    case VK_OEM_6:
      return one(SDL_SCANCODE_RIGHTBRACKET);
    case VK_OEM_7:
      return one(SDL_SCANCODE_APOSTROPHE);
    default:
      return 0;
  }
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
  if (scriptedKeys.count(virtualKey)) return true;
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

void scripted::HoldKey(int virtualKey, bool down) {
  if (down) {
    scriptedKeys.insert(virtualKey);
  } else {
    scriptedKeys.erase(virtualKey);
  }
}

void scripted::ReleaseKeys() {
  scriptedKeys.clear();
}

void Mouse::Acquire() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_PumpEvents();
    SDL_GetRelativeMouseState(nullptr, nullptr);
  }
  pendingWheel = 0;
  acquired_ = true;
}

bool Mouse::GetState(MouseState* out) {
  std::memset(out, 0, sizeof *out);
  if (!acquired_) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_PumpEvents();
    int dx = 0, dy = 0;
    const Uint32 buttons = SDL_GetRelativeMouseState(&dx, &dy);
    out->x = dx;
    out->y = dy;
    out->buttons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
    out->buttons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
    out->buttons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
    out->buttons[3] = (buttons & SDL_BUTTON_X1MASK) ? 0x80 : 0;
  }
  out->z = pendingWheel * WHEEL_DELTA;
  pendingWheel = 0;
  out->x += scriptedDx;
  out->y += scriptedDy;
  out->z += scriptedDz;
  scriptedDx = scriptedDy = scriptedDz = 0;
  return true;
}

void scripted::MoveMouse(int32_t dx, int32_t dy, int32_t dz) {
  scriptedDx += dx;
  scriptedDy += dy;
  scriptedDz += dz;
}

void AddWheelNotches(int32_t notches) {
  pendingWheel += notches;
}

}  // namespace platform::input
