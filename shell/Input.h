#pragma once

#include <cstdint>

#include "platform/emu/Input.h"

// True while the key with this Windows virtual-key code is held down at the
// moment of the call. The race polls its steering keys; text entry takes the
// key presses themselves (platform::input::TakeKeyPress), and ESC and the
// race's digit keys their going down (platform::input::TakeKeyDown).
bool IsKeyDown(int virtualKey);

// The system mouse, acquired at start-up, and the state that the race and
// menu frames read from it.
extern platform::input::Mouse mouseDevice;
extern platform::input::MouseState mouseState;

// Left mouse button went down or up since the last menu frame, which clears them.
extern uint8_t mouseButtonDown;
extern uint8_t mouseButtonUp;
