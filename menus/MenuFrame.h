#pragma once

#include <cstdint>

#include "menus/widgets/TextLabel.h"
#include "menus/widgets/WidgetServices.h"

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

// The key delay an ESC sets: the race reads its held digit keys again only
// after it.
constexpr float ESC_KEY_DELAY = 0.3f;

namespace platform::gfx {
class Device;
}

// The 3D previews of the player and broom screens, turning one radian a
// second: playerRiders entry 1 on the new player and change player screens
// (in the current player's skin there), the broom shownBroom on the change
// broom screen from entry 2 (brooms 1 and 2) or 3 (brooms 3 and 4), placed
// by entry 1's broom offset. Screens without previews, and a world without
// those riders, draw none.
void DrawRiderPreviews(float frameTime, platform::gfx::Device* device);

// What the widget kit is handed of the game application: its device, its
// bound-texture memo and the one-shot sounds for the clicks.
WidgetServices MenuWidgetServices();

// The menu camera stands before the scene around the origin, looking along
// +z with +y up and +x right, whatever the camera was before.
void SetMenuCamera();
