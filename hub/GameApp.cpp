#include "race/GameApp.h"

#include <cstring>
#include <vector>

#include "core/ObjectFrame.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/image/TextureLoader.h"
#include "shell/EndGame.h"
#include "shell/Input.h"
#include "shell/TextureFont.h"

using platform::Status;
namespace gfx = platform::gfx;
namespace win = platform::win;

int32_t gameState = STATE_RACE;
float fieldOfView = 0.0f;

namespace {

constexpr float NEAR_DISTANCE = 10.0f;
constexpr float FAR_DISTANCE = 14000.0f;

gfx::Vector3f ToVector(const Vec3& v) {
  return {v.x, v.y, v.z};
}

// The fonts live for the whole run and are never deleted; at exit the list
// frees only its own storage. Every font made is also kept here, in a list
// that nothing destroys, so that it stays reachable to the very end and a
// leak check never takes it for lost.
TextureFont* KeptForTheRun(TextureFont* font) {
  static auto* const fonts = new std::vector<TextureFont*>;
  fonts->push_back(font);
  return font;
}

}  // namespace

GameApp::GameApp() {
  title = "Zephrin";
  useDepthBuffer = true;
  // Flags 4 of the small font mean neither bold nor italic.
  fontList.clear();
  fontList.push_back(KeptForTheRun(new TextureFont("Tallowmereface", 71, 1)));
  fontList.push_back(KeptForTheRun(new TextureFont("Impact", 12, 4)));
  gameState = STATE_MENUS;
  // The game ends on its own only after the application's shutdown.
  SetGameShutdown([] { gameApp.OnShutdown(); });
}

Status GameApp::OnUpdate() {
  if (gameState == STATE_RACE) UpdateRace();
  // Read again: a race frame that leaves the race runs the menus at once.
  if (gameState == STATE_MENUS) UpdateMenus();
  // A key press is typed in the update it came before, or never.
  platform::input::DropKeyPresses();
  return platform::S_OK;
}

void GameApp::SetProjection() {
  float aspect =
      static_cast<float>(backBufferDesc.width) / static_cast<float>(backBufferDesc.height);
  gfx::Matrix projection =
      gfx::MatrixPerspectiveFovLH(fieldOfView, aspect, NEAR_DISTANCE, FAR_DISTANCE);
  device->SetTransform(gfx::TS_PROJECTION, projection);
}

Status GameApp::OnDraw() {
  BeginCameraScene(*device, camera);
  if (gameState == STATE_RACE) {
    fieldOfView = RACE_FIELD_OF_VIEW;
    SetProjection();
    DrawRace();
  }
  if (gameState == STATE_MENUS) {
    fieldOfView = MENU_FIELD_OF_VIEW;
    SetProjection();
    DrawMenus();
  }
  EndCameraScene(*device);
  return platform::S_OK;
}

Status GameApp::OnDeviceLost() {
  for (TextureFont* font : fontList) font->ReleaseBuffers();
  return platform::S_OK;
}

Status GameApp::OnShutdown() {
  OnDeviceDestroyed();
  return platform::S_OK;
}

intptr_t GameApp::HandleMessage(win::Window* window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam) {
  switch (message) {
    case win::WM_LBUTTONDOWN:
      mouseButtonDown = 1;
      break;
    case win::WM_LBUTTONUP:
      mouseButtonUp = 1;
      break;
    case win::WM_CONTEXTMENU:
      return 0;
    case win::WM_COMMAND:
      if (win::LowWord(wParam) == win::CMD_HELP) return 0;  // F1 does nothing at all
      // Every other command rebuilds the race world and the resources first:
      // the same world on the same device, whose pictures wait for it.
      {
        const platform::image::KeepSharedTextures keepPictures;
        RunHook(Hook::LOST);
        RunHook(Hook::DESTROYED);
        if (platform::Failed(RunHook(Hook::CREATED)))
          win::ShowMessageBox("Error init device\n", "Error init device\n", win::MB_ICONERROR);
        RunHook(Hook::RESET);
      }
      if (platform::Failed(exitError)) return 0;
      break;
  }
  return AppShell::HandleMessage(window, message, wParam, lParam);
}

gfx::GammaRamp GammaRampForStep(uint8_t step) {
  gfx::GammaRamp ramp{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint16_t value = static_cast<uint16_t>(i * step);
    ramp.red[i] = value;
    ramp.green[i] = value;
    ramp.blue[i] = value;
  }
  return ramp;
}

void GameApp::SetGamma(uint8_t step) {
  gammaStep = step;
  if (device) device->SetGammaRamp(gfx::SGR_NO_CALIBRATION, GammaRampForStep(step));
}

void BeginCameraScene(gfx::Device& device, const ObjectFrame& camera) {
  device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);
  device.BeginScene();
  gfx::Vector3f eye = ToVector(camera.position);
  gfx::Vector3f at = ToVector(camera.position.Plus(camera.forward));
  device.SetTransform(gfx::TS_VIEW, gfx::MatrixLookAtLH(eye, at, ToVector(camera.up)));
  device.SetRenderState(gfx::RS_ZENABLE, 1);
}

void EndCameraScene(gfx::Device& device) {
  device.EndScene();
}
