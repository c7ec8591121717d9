#pragma once

// Test support: the X server the tests draw on, driven as a user drives it.
// The pointer and the keys go through the server's test extension (with
// xdotool), so they reach the game as a real mouse's and keyboard's events
// do, full screen and relative mouse mode included; the screen is read from
// the server, as it shows, not from the device. Tests that use them have
// "XServer" in their names and run alone: any other test's window could lie
// under the pointer or over the picture.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/emu/gfx/Types.h"

namespace platform::win {
class Window;
}

namespace platform::testing {

// False, with the reason, when there is no X display or no xdotool.
bool CanDriveXServer(std::string* why);

// The pointer to (x, y) of the screen, placed there as a tablet or a remote
// desktop places it; a press and release of a button
// (1 left) where it is; keys by their X names, each pressed and released in
// turn ("Tab", "shift+Tab", "Down", "space", "Return", "F2"). False when
// xdotool failed.
bool MovePointer(int32_t x, int32_t y);
bool ClickButton(int button = 1);
// The pointer moved by (dx, dy) as a mouse moves it; a button held down or
// let go (1 left).
bool MovePointerBy(int32_t dx, int32_t dy);
bool HoldButton(bool down, int button = 1);
bool PressKeys(const std::vector<std::string>& keys);

// The window's client area on the screen, as the X server has it.
gfx::Rect ScreenRectOf(const win::Window& window);

// How many requests the program has made of the X server over the window's
// connection so far (0 without one).
uint64_t XRequestsMade(const win::Window& window);

// The whole screen as it shows, top row first, RGB.
bool ShootScreen(std::vector<uint8_t>* rgb, uint32_t* width, uint32_t* height);

// Runs `step` (which should pump events) until `done` holds or `seconds`
// have passed; whether it held. Events sent through the server take a moment
// to come back to the program, and on a loaded machine many moments: a wait
// that is met returns at once, so the limit is generous.
bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step,
             double seconds = 30.0);

}  // namespace platform::testing
