#pragma once

#include <cstdint>

// The menu frame's bookkeeping of the screens shown: the current screen at
// the end of the previous menu update, and the screen shown before the last
// change of the current screen (read by Ok and Cancel actions that go back).
extern int32_t lastFrameScreen;
extern int32_t previousScreen;

// The broom 1..4 the change broom screen shows.
extern int32_t shownBroom;

// The cursor's range in virtual units.
constexpr int32_t CURSOR_MIN_X = 10, CURSOR_MAX_X = 990;
constexpr int32_t CURSOR_MIN_Y = 10, CURSOR_MAX_Y = 740;

// Seconds before ESC is read again once it has acted.
constexpr float ESC_KEY_DELAY = 0.3f;

// The menu camera stands before the scene around the origin, looking along
// +z with +y up and +x right, whatever the camera was before.
void SetMenuCamera();
