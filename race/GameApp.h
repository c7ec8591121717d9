#pragma once

#include <cstdint>

#include "platform/emu/gfx/Device.h"
#include "shell/AppShell.h"
#include "shell/BoundTextureMemo.h"

struct ObjectFrame;

// What every frame is handed to.
constexpr int32_t STATE_RACE = 0;
constexpr int32_t STATE_MENUS = 1;
extern int32_t gameState;

// The vertical field of view of the projection, in radians: 72 degrees in a
// race, 60 in the menus.
extern float fieldOfView;
constexpr float RACE_FIELD_OF_VIEW = 1.2566371f;
constexpr float MENU_FIELD_OF_VIEW = 1.0471976f;

// The game's application: it hands every frame to the race or to the menus,
// rebuilds the world and the resources around every window command, and keeps
// the gamma ramp and the last bound texture (RememberBoundTexture,
// boundTextureName). Its methods live with the part of the game that owns
// them: the race's hooks in race/, the menus' in menus/, the frame, the
// window commands and the loading screen in hub/. It is declared here, in the
// race and the menus' own layer, so that what they need of the application
// comes from below the hub; the hub defines the one object, gameApp.
class GameApp : public AppShell, public BoundTextureMemo {
 public:
  GameApp();

  platform::Status OnDeviceCreated() override;  // race/
  platform::Status OnDeviceReset() override;    // race/
  platform::Status OnUpdate() override;
  platform::Status OnDraw() override;
  platform::Status OnDeviceLost() override;
  platform::Status OnDeviceDestroyed() override;  // race/
  platform::Status OnShutdown() override;
  intptr_t HandleMessage(platform::win::Window* window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam) override;

  void UpdateRace();  // race/
  void DrawRace();    // race/
  // The race scene of every race frame (race/).
  void CullByView();
  void AnimateRaceModels();
  void DrawRaceModels();
  void UpdateEffects();
  void DrawEffects();
  void UpdateRaceCamera();
  void DrawStartCountdown();
  // The TOP 10 line of a finished championship (race/).
  void RecordRaceResult();
  // The race-start service of the Start button and the developer tools: the
  // race of the shown track begun within this frame (menus/).
  platform::Status StartRace();
  void UpdateMenus();  // menus/
  void DrawMenus();    // menus/
  // Moves, draws and spins the floating pieces behind the menus.
  void DrawMenuBackdrop(float frameTime);  // menus/

  // Sets the projection of fieldOfView on the device: aspect of the back
  // buffer, near distance 10, far distance 14000.
  void SetProjection();

  // A linear ramp: entry i of each channel is i x step.
  void SetGamma(uint8_t step);
  // The loading screen, drawn and presented outside the frame loop.
  void DrawLoadingScreen(const char* picture, float progress);

  uint8_t gammaStep = 0;
  uint8_t volumeLevel = 0;  // 50 .. 100; one-shot sounds play at volumeLevel x 100 - 10000
};

// The one application object; never destroyed.
extern GameApp& gameApp;

// The gamma ramp of a step: entry i of each channel is i x step.
platform::gfx::GammaRamp GammaRampForStep(uint8_t step);

// Clears target and depth, begins the scene and sets the view from the camera.
void BeginCameraScene(platform::gfx::Device& device, const ObjectFrame& camera);
void EndCameraScene(platform::gfx::Device& device);
