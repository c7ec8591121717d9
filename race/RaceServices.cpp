// The race's parts of the game application. The race world, its resources and
// the race frame are built here as the race lands; for now the hooks do what
// the shell, the maths, the settings and the device already allow.
#include "data/GameSettings.h"
#include "platform/Clock.h"
#include "scene/ScreenSprite.h"
#include "shell/GameApp.h"
#include "shell/Random.h"
#include "shell/TextureFont.h"
#include "shell/TextureNameList.h"

using platform::Status;

namespace {

// The settings are read on the first full-screen reset only: later resets
// keep what the menus have changed since.
bool settingsLoaded = false;

}  // namespace

Status GameApp::OnDeviceCreated() {
  for (TextureFont* font : fontList) font->CreateGlyphs(device.get());
  // The settings, the profiles and the world of the current track are built here.
  screenScaleX = static_cast<float>(presentParams.backBufferWidth) / 1000.0f;
  screenScaleY = screenScaleX;
  DrawLoadingScreen("intro.jpg", 0.0f);
  return platform::S_OK;
}

Status GameApp::OnDeviceReset() {
  // The device is first made in a window; the game runs in full screen, and
  // switching there resets the device and runs this hook again.
  if (windowed) {
    SwitchFullscreen();
    return platform::S_OK;
  }
  SeedRandom(static_cast<uint32_t>(platform::clock::CalendarSeconds()));
  if (!settingsLoaded) {
    LoadSettings();
    settingsLoaded = true;
  }
  fieldOfView = RACE_FIELD_OF_VIEW;
  SetProjection();
  // The race set-up's states are set here.
  DrawLoadingScreen("intro.jpg", 0.15f);
  // The lights are loaded here.
  screenScaleX = static_cast<float>(presentParams.backBufferWidth) / 1000.0f;
  screenScaleY = screenScaleX;
  DrawLoadingScreen("intro.jpg", 0.25f);
  for (TextureFont* font : fontList) font->CreateBuffers();
  SetGamma(static_cast<uint8_t>(gameSettings.brightness & 0xFF));
  volumeLevel = static_cast<uint8_t>(gameSettings.soundVolume & 0xFF);
  // The old resources are released here, the texture lists among them.
  ReleaseTextureLists();
  // The cursor is loaded here.
  DrawLoadingScreen("intro.jpg", 0.35f);
  // The meshes, the main menu, the models' textures and the HUD are made here.
  DrawLoadingScreen("intro.jpg", 0.55f);
  // The terrain, the trees and the skill factors are made here.
  DrawLoadingScreen("intro.jpg", 0.75f);
  // The rings and their sparks are made here.
  DrawLoadingScreen("intro.jpg", 0.95f);
  // The sounds are loaded here.
  return platform::S_OK;
}

Status GameApp::OnDeviceDestroyed() {
  for (TextureFont* font : fontList) font->ReleaseGlyphs();
  // Everything the created and reset hooks made is released here.
  ReleaseTextureLists();
  return platform::S_OK;
}

void GameApp::UpdateRace() {
  // The race frame.
}

void GameApp::DrawRace() {
  // The race scene, the heads-up display and the radar.
}
