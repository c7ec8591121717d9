// The menus' parts of the game application: the menu frame.
#include <algorithm>

#include "menus/MainMenu.h"
#include "menus/MenuFrame.h"
#include "menus/MenuScreen.h"
#include "menus/Widget.h"
#include "platform/Input.h"
#include "race/Riders.h"
#include "race/RaceGlobals.h"
#include "shell/GameApp.h"
#include "shell/Input.h"
#include "shell/ObjectFrame.h"
#include "shell/OneShotSound.h"
#include "shell/SoundBank.h"

int32_t lastFrameScreen = 0;
int32_t previousScreen = 0;
int32_t shownBroom = 1;

namespace {

// The order in which the frame looks for the current screen. Each test reads
// currentScreen again, so a screen built by an earlier one in the same frame
// is reached too when its id comes later (and skips that update).
constexpr int32_t SCREEN_UPDATE_ORDER[] = {14, 15, 1, 3, 4, 5, 12, 2, 8, 6, 13, 16, 17, 18};

// One unit of mouse motion is one virtual unit at every resolution. A failed
// read moves nothing.
void MoveCursor() {
  platform::input::MouseState motion{};
  if (!mouseDevice.GetState(&motion)) return;
  mouseState = motion;
  mouseCursor.x = std::clamp(mouseCursor.x + motion.x, CURSOR_MIN_X, CURSOR_MAX_X);
  mouseCursor.y = std::clamp(mouseCursor.y + motion.y, CURSOR_MIN_Y, CURSOR_MAX_Y);
}

bool RacingPlayerFinished() {
  return !playerRiders.empty() && playerRiders[0] &&
         playerRiders[0]->lapsDone == playerRiders[0]->totalLaps;
}

// ESC off the main menu shows it; on the main menu it returns to a paused
// race, unless that is a championship race the player has finished. True
// when the rest of the menu update is to be skipped.
bool HandleEscape() {
  if (!IsKeyDown(platform::input::VK_ESCAPE) || keyDelay > 0.0f) return false;
  if (currentScreen != SCREEN_MAIN_MENU) {
    ShowMainMenu();
    keyDelay = ESC_KEY_DELAY;
    return true;
  }
  if (racePaused && (gameMode != MODE_CHAMPIONSHIP || !RacingPlayerFinished())) {
    gameState = STATE_RACE;
    keyDelay = ESC_KEY_DELAY;
    camera = savedRaceCamera;
    currentScreen = SCREEN_NONE;
  }
  return false;
}

void UpdateCurrentScreen(float frameTime) {
  for (int32_t id : SCREEN_UPDATE_ORDER)
    if (currentScreen == id)
      menuScreens.Find(id)->Update(mouseCursor.x, mouseCursor.y, frameTime, mouseButtonDown,
                                   mouseButtonUp);
}

}  // namespace

void SetMenuCamera() {
  camera.position.Set(5.0f, 5.0f, -3005.0f);
  camera.TurnTowards(camera.up, camera.position.Plus(Vec3{0.0f, 10.0f, 0.0f}));
  camera.TurnTowards(camera.right, camera.position.Plus(Vec3{10.0f, 0.0f, 0.0f}));
}

void GameApp::UpdateMenus() {
  const float frameTime = elapsedTime;
  if (keyDelay > 0.0f) keyDelay -= frameTime;
  MoveCursor();
  // The button events of this frame then stay for the next one.
  if (HandleEscape()) return;
  UpdateCurrentScreen(frameTime);
  if (lastFrameScreen != currentScreen) previousScreen = lastFrameScreen;
  lastFrameScreen = currentScreen;
  // The cursor's rectangle never holds the point (1, 1): it only animates.
  mouseCursor.Update(1, 1, frameTime, mouseButtonDown);
  mouseButtonDown = 0;
  mouseButtonUp = 0;
  // The race keeps the wind looping; the menus keep it silent.
  soundBank.SetVolume("wind02.wav", -10000.0f, 0);
  // Clicks add a handle each; without a race nothing else would drop them.
  DropFinishedSounds();
}

void GameApp::DrawMenus() {
  device->SetRenderState(platform::gfx::RS_FOGENABLE, 0);
  if (MenuScreen* screen = menuScreens.Find(currentScreen)) screen->Draw(device.get());
  SetMenuCamera();
  // The rider previews, the floating backdrop and the sparkles are drawn here.
  mouseCursor.Draw(device.get());
}
