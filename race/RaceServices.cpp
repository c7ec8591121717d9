// The race's parts of the game application. The race world, its resources and
// the race frame are built here as the race lands; for now the hooks do what
// the shell, the maths, the settings and the device already allow.
#include "data/GameSettings.h"
#include "menus/MainMenu.h"
#include "menus/MenuFrame.h"
#include "menus/MenuScreen.h"
#include "menus/Widget.h"
#include "platform/Clock.h"
#include "scene/ScreenSprite.h"
#include "shell/GameApp.h"
#include "shell/Random.h"
#include "shell/SoundBank.h"
#include "shell/TextureFont.h"
#include "shell/TextureNameList.h"

using platform::Status;

namespace {

// The settings are read on the first full-screen reset only: later resets
// keep what the menus have changed since.
bool settingsLoaded = false;

// The twelve sounds of the race and the menus, in the order they are loaded.
const char* const RACE_SOUNDS[] = {
    "die.wav",          "fire.wav",       "wind02.wav",      "explode_figure.wav",
    "explode_land.wav", "push_arrow.wav", "push_button.wav", "player_pain.wav",
    "count.wav",        "count_last.wav", "red_ring.wav",    "blue_ring.wav"};

// Opens the sound bank afresh, loads the sounds and starts the wind, which
// loops silently until a race sets its volume.
void LoadRaceSounds() {
  playingSounds.clear();
  soundBank.Release();
  soundBank.Open(gameApp.window.get());
  for (const char* name : RACE_SOUNDS) soundBank.Load(name);
  playingSounds.push_back(std::make_unique<SoundHandle>());
  soundBank.Play("wind02.wav", platform::audio::DSBPLAY_LOOPING, playingSounds.back().get(),
                 -10000.0f);
}

// The menu screens in the order the teardown clears them.
constexpr int32_t TEARDOWN_SCREEN_ORDER[] = {1, 3, 4, 5, 6, 12, 2, 8, 15, 14, 16, 17, 18, 13};

void ReleaseMenuSparkles() {
  for (auto& sparkle : menuSparkles) sparkle->Release();
  menuSparkles.clear();
}

void ClearMenuScreens() {
  for (int32_t id : TEARDOWN_SCREEN_ORDER) menuScreens.Find(id)->Clear();
}

// The cursor: point sampled, with its hot spot at the top-left corner.
void LoadMouseCursor() {
  mouseCursor.LoadImages("arrow.int", BLEND_ALPHA, WIDGET_PICTURE, platform::gfx::TEXF_POINT,
                         platform::gfx::TEXF_LINEAR, platform::gfx::TEXF_POINT);
  mouseCursor.Place(480, 480, 60, 60, 0.1f, 0xFFFFFFFF);
}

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
  // The loading screens below are drawn at the full-screen scale: the created
  // hook set it for the window the device started in.
  screenScaleX = static_cast<float>(presentParams.backBufferWidth) / 1000.0f;
  screenScaleY = screenScaleX;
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
  DrawLoadingScreen("intro.jpg", 0.25f);
  for (TextureFont* font : fontList) font->CreateBuffers();
  SetGamma(static_cast<uint8_t>(gameSettings.brightness & 0xFF));
  volumeLevel = static_cast<uint8_t>(gameSettings.soundVolume & 0xFF);
  currentScreen = SCREEN_NONE;
  // The models' textures are registered again below, from an empty list.
  modelTextureNames.Release(modelTextureCount, modelTextures);
  ReleaseMenuSparkles();
  ClearMenuScreens();
  LoadMouseCursor();
  DrawLoadingScreen("intro.jpg", 0.35f);
  // The meshes are made here.
  ShowMainMenu();
  // The models' textures and the HUD are made here.
  DrawLoadingScreen("intro.jpg", 0.55f);
  // The terrain, the trees and the skill factors are made here.
  DrawLoadingScreen("intro.jpg", 0.75f);
  // The rings and their sparks are made here.
  DrawLoadingScreen("intro.jpg", 0.95f);
  LoadRaceSounds();
  return platform::S_OK;
}

Status GameApp::OnDeviceDestroyed() {
  for (TextureFont* font : fontList) font->ReleaseGlyphs();
  // Everything the created and reset hooks made is released here.
  ReleaseTextureLists();
  playingSounds.clear();
  soundBank.Release();
  ReleaseMenuSparkles();
  ClearMenuScreens();
  // The next reset loads the cursor's pictures again.
  mouseCursor.Release();
  return platform::S_OK;
}

void GameApp::UpdateRace() {
  // The race frame.
}

void GameApp::DrawRace() {
  // The race scene, the heads-up display and the radar.
}
