// The menus' parts of the game application: the menu frame.
#include <algorithm>
#include <cmath>

#include "core/ObjectFrame.h"
#include "data/PlayerProfile.h"
#include "menus/MainMenu.h"
#include "menus/MenuFrame.h"
#include "menus/ScreenKit.h"
#include "menus/widgets/MenuScreen.h"
#include "menus/widgets/Widget.h"
#include "platform/emu/Input.h"
#include "race/GameApp.h"
#include "race/OneShotSound.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/Riders.h"
#include "scene/ScreenSprite.h"
#include "shell/Input.h"
#include "shell/SoundBank.h"

WidgetServices MenuWidgetServices() {
  return {[] { return gameApp.device.get(); }, &gameApp, PlayOneShotSound};
}

int32_t lastFrameScreen = SCREEN_NONE;
int32_t previousScreen = SCREEN_NONE;
int32_t shownBroom = 1;

namespace {

// The order in which the frame looks for the current screen. Each test reads
// currentScreen again, so a screen built by an earlier one in the same frame
// is reached too when its id comes later (and skips that update).
constexpr int32_t SCREEN_UPDATE_ORDER[] = {SCREEN_CHANGE_PLAYER_MENU,
                                           SCREEN_CHANGE_BROOM_MENU,
                                           SCREEN_MAIN_MENU,
                                           SCREEN_HELP_PAGE_1,
                                           SCREEN_HELP_PAGE_2,
                                           SCREEN_QUIT_CONFIRM,
                                           SCREEN_SAVE_CHANGES_CONFIRM,
                                           SCREEN_OPTIONS_MENU,
                                           SCREEN_TOP_TEN,
                                           SCREEN_CLEAR_TOP_TEN_CONFIRM,
                                           SCREEN_TRACK_CHOICE,
                                           SCREEN_NEW_PLAYER_MENU,
                                           SCREEN_NEW_CHAMPIONSHIP_CONFIRM,
                                           SCREEN_DELETE_PLAYER_CONFIRM};

// One unit of mouse motion is one virtual unit at every resolution. A pointer
// placed by a tablet, a touch screen or a remote desktop puts the cursor where
// it points, and the motion read came after that. A failed read moves nothing.
void MoveCursor(const platform::gfx::Device* device) {
  platform::input::MouseState motion{};
  if (!mouseDevice.GetState(&motion)) return;
  mouseState = motion;
  int32_t x = mouseCursor.x, y = mouseCursor.y;
  int32_t pixelX = 0, pixelY = 0;
  if (device && mouseDevice.TakePointerPlace(*device, &pixelX, &pixelY) && screenScaleX > 0.0f &&
      screenScaleY > 0.0f) {
    x = static_cast<int32_t>(std::lround(float(pixelX) / screenScaleX));
    y = static_cast<int32_t>(std::lround(float(pixelY) / screenScaleY));
  }
  mouseCursor.x = std::clamp(x + motion.x, CURSOR_MIN_X, CURSOR_MAX_X);
  mouseCursor.y = std::clamp(y + motion.y, CURSOR_MIN_Y, CURSOR_MAX_Y);
}

bool RacingPlayerFinished() {
  return !playerRiders.empty() && playerRiders[0] &&
         playerRiders[0]->lapsDone == playerRiders[0]->totalLaps;
}

// ESC off the main menu shows it; on the main menu it returns to a paused
// race, unless that is a championship race the player has finished. True
// when the rest of the menu update is to be skipped. Each press acts once,
// however short or long: a press that left the race was taken there, and one
// held on is no new press.
bool HandleEscape() {
  if (!platform::input::TakeKeyDown(platform::input::VK_ESCAPE)) return false;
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

// The dead first, the rest keeping their order; then one step of each.
void UpdateSparkles(float frameTime) {
  std::erase_if(menuSparkles, [](const std::unique_ptr<SpriteParticle>& sparkle) {
    if (sparkle->alive) return false;
    sparkle->Release();
    return true;
  });
  for (auto& sparkle : menuSparkles) sparkle->Update(frameTime);
}

void UpdateCurrentScreen(float frameTime) {
  for (int32_t id : SCREEN_UPDATE_ORDER)
    if (currentScreen == id)
      menuScreens.Find(id)->Update(mouseCursor.x, mouseCursor.y, frameTime, mouseButtonDown,
                                   mouseButtonUp);
}

const Vec3 VERTICAL{0.0f, 1.0f, 0.0f};

// A rider at `position`, turned by the frame time, with its broom under it
// at its first attachment point; both animated and drawn.
void DrawRiderOnBroom(PlayerRider& rider, const Vec3& position, float frameTime,
                      platform::gfx::Device* device) {
  AnimatedModel& model = rider.riderModel;
  AnimatedModel& broom = rider.broomModel;
  model.frame.position = position;
  model.frame.RotateAboutAxis(VERTICAL, frameTime);
  broom.frame = model.frame;
  broom.frame.position.Add(model.attachments[0]);
  broom.StepAnimation(frameTime);
  model.StepAnimation(frameTime);
  model.Update(frameTime);
  model.Draw(device, modelTextures);
  broom.Draw(device, modelTextures);
}

// Only the shown broom is drawn, without its rider. Its offset is entry 1's
// broom offset, as the player screens last posed that rider.
void DrawBroomAlone(float frameTime, platform::gfx::Device* device) {
  PlayerRider& offsetRider = *playerRiders[1];
  for (PlayerRider* rider : {playerRiders[2].get(), playerRiders[3].get()}) {
    rider->riderModel.frame.position.Set(0.0f, 60.0f, -2700.0f);
    rider->riderModel.frame.RotateAboutAxis(VERTICAL, frameTime);
  }
  const bool lightBroom = shownBroom <= 2;
  PlayerRider& holder = *playerRiders[lightBroom ? 2 : 3];
  AnimatedModel& broom = holder.broomModel;
  // Each of the two rider entries carries two brooms as its two skins.
  broom.skinFamily = (shownBroom == 1 || shownBroom == 3) ? 0 : 1;
  if (!lightBroom) holder.riderModel.Update(frameTime);
  broom.frame = holder.riderModel.frame;
  broom.frame.position.Add(offsetRider.riderModel.attachments[0]);
  broom.StepAnimation(frameTime);
  if (lightBroom) holder.riderModel.Update(frameTime);
  broom.Draw(device, modelTextures);
}

bool HasPreviewRiders(size_t count) {
  if (playerRiders.size() < count + 1) return false;
  for (size_t i = 1; i <= count; ++i)
    if (!playerRiders[i]) return false;
  return true;
}

}  // namespace

void DrawRiderPreviews(float frameTime, platform::gfx::Device* device) {
  switch (currentScreen) {
    case SCREEN_NEW_PLAYER_MENU:
      if (HasPreviewRiders(1))
        DrawRiderOnBroom(*playerRiders[1], {0.0f, 90.0f, -2650.0f}, frameTime, device);
      break;
    case SCREEN_CHANGE_PLAYER_MENU:
      if (HasPreviewRiders(1)) {
        // The stored skin is wrapped into the families the model has (a model
        // without a file has none and draws nothing).
        AnimatedModel& model = playerRiders[1]->riderModel;
        const int32_t families = model.SkinFamilyCount();
        const int32_t skin = ShownProfile().riderSkin;
        model.skinFamily = families > 0 ? (skin % families + families) % families : skin;
        DrawRiderOnBroom(*playerRiders[1], {230.0f, 0.0f, -2550.0f}, frameTime, device);
      }
      break;
    case SCREEN_CHANGE_BROOM_MENU:
      if (HasPreviewRiders(3)) DrawBroomAlone(frameTime, device);
      break;
  }
}

void SetMenuCamera() {
  camera.position.Set(5.0f, 5.0f, -3005.0f);
  camera.TurnTowards(camera.up, camera.position.Plus(Vec3{0.0f, 10.0f, 0.0f}));
  camera.TurnTowards(camera.right, camera.position.Plus(Vec3{10.0f, 0.0f, 0.0f}));
}

void GameApp::UpdateMenus() {
  const float frameTime = elapsedTime;
  if (keyDelay > 0.0f) keyDelay -= frameTime;
  MoveCursor(device.get());
  // The button events of this frame then stay for the next one.
  if (HandleEscape()) return;
  UpdateCurrentScreen(frameTime);
  if (lastFrameScreen != currentScreen) previousScreen = lastFrameScreen;
  lastFrameScreen = currentScreen;
  UpdateSparkles(frameTime);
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
  DrawRiderPreviews(elapsedTime, device.get());
  DrawMenuBackdrop(elapsedTime);
  for (const auto& sparkle : menuSparkles) sparkle->Draw(camera, device.get(), *this);
  mouseCursor.Draw(device.get());
}
