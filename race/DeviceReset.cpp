// The device-reset hook: it keeps the game in full screen, sets the race's
// fixed states, and builds again everything that lives on the device or
// depends on the skill level: the textures, the meshes, the terrain, the HUD,
// the trees, the red rings and every ring's sparks, the menus' main screen and
// cursor, and the sound bank with the wind.
#include "core/Random.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/SkillFactors.h"
#include "menus/MainMenu.h"
#include "menus/MenuFrame.h"
#include "menus/widgets/MenuScreen.h"
#include "menus/widgets/Widget.h"
#include "platform/Clock.h"
#include "platform/image/TextureLoader.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceStates.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/ModelCache.h"
#include "shell/RunControls.h"
#include "shell/SoundBank.h"
#include "shell/TextureFont.h"
#include "shell/TextureNameList.h"

using platform::Status;
namespace gfx = platform::gfx;

namespace {

constexpr uint32_t RACE_FOG_COLOUR = 0xFF333333u;
constexpr float RACE_FAR_DISTANCE = 14000.0f;

// The twelve sounds of the race and the menus, in the order they are loaded.
const char* const RACE_SOUNDS[] = {
    "die.wav",          "fire.wav",       "wind02.wav",      "explode_figure.wav",
    "explode_land.wav", "push_arrow.wav", "push_button.wav", "player_pain.wav",
    "count.wav",        "count_last.wav", "red_ring.wav",    "blue_ring.wav"};

void ReloadLights(gfx::Device* device) {
  trackLights.clear();
  LoadLights("lights1.txt", device);
}

void ReleaseParticles() {
  for (ParticleList* list : {&treeSprites, &raceEffects, &menuSparkles})
    for (auto& particle : *list) particle->Release();
  menuSparkles.clear();
  raceEffects.clear();
  treeSprites.clear();
}

void ClearEveryMenuScreen() {
  for (int32_t id : MenuScreenTable::SCREEN_START_ORDER) menuScreens.Find(id)->Clear();
}

void FreeFigureWorldVertices() {
  for (Figure& figure : trackFigures)
    for (Primitive& part : figure.primitives) part.mesh.FreeWorldVertices();
}

// The old device resources, before anything is made again.
void ReleaseOldResources() {
  ReleaseTextureLists();
  ReleaseParticles();
  ClearEveryMenuScreen();
  hudImages.clear();
  rivalRadarDots.clear();
  hudDecorations.clear();
  ReleaseFireballs();
  FreeFigureWorldVertices();
}

// The cursor: point sampled, with its hot spot at the top-left corner.
void LoadMouseCursor() {
  mouseCursor.LoadImages("arrow.int", BLEND_ALPHA, WIDGET_PICTURE, gfx::TEXF_POINT,
                         gfx::TEXF_LINEAR, gfx::TEXF_POINT);
  mouseCursor.Place(480, 480, 60, 60, 0.1f, 0xFFFFFFFF);
}

// Every .x file of the world is loaded once more into a new cache; each
// figure part stands again as it was loaded.
void ReloadMeshes(gfx::Device* device) {
  ReleaseMeshCache();
  CreateMeshCache();
  for (StaticMesh& placard : placards) placard.Load(placard.fileName, device);
  for (std::vector<Figure>* figures : {&menuFigures, &trackFigures})
    for (Figure& figure : *figures)
      for (Primitive& part : figure.primitives) {
        part.mesh.Load(part.mesh.fileName, device);
        part.mesh.frame = part.localFrame;
      }
}

void ReloadModelTextures(gfx::Device* device) {
  for (int32_t i = 0; i < modelCacheCount; ++i) modelCache[size_t(i)].ReloadTextures(device);
}

void LoadRaceSounds(platform::win::Window* window) {
  playingSounds.clear();
  soundBank.Release();
  soundBank.Open(window);
  for (const char* name : RACE_SOUNDS) soundBank.Load(name);
  // The wind loops silently until a race sets its volume.
  playingSounds.push_back(std::make_unique<SoundHandle>());
  soundBank.Play("wind02.wav", platform::audio::DSBPLAY_LOOPING, playingSounds.back().get(),
                 -10000.0f);
}

void SetRacingRiderSkin() {
  if (!playerRiders.empty() && playerRiders[0])
    playerRiders[0]->riderModel.SetSkinFamily(RaceProfile().riderSkin);
}

}  // namespace

Status GameApp::OnDeviceReset() {
  // The device is first made in a window; the game runs in full screen, and
  // switching there resets the device and runs this hook again.
  if (windowed) {
    SwitchFullscreen();
    return platform::S_OK;
  }
  // The loading screens are drawn at the full-screen scale from the first:
  // the set-up's scale is the window's the device started in.
  SetScreenScale(*this);
  const RunControls& controls = RunControls::Get();
  SeedRandom(controls.seedGiven ? controls.seed
                                : static_cast<uint32_t>(platform::clock::CalendarSeconds()));
  // The profiles are loaded by now: the level read is made the current
  // player's own, as the menus keep it from here on.
  if (firstDeviceReset) {
    LoadSettings();
    TakeCurrentPlayersSkill();
  }
  fieldOfView = RACE_FIELD_OF_VIEW;
  SetRaceStates(*this, RACE_FAR_DISTANCE, RACE_FOG_COLOUR, 1000.0f, 14000.0f);
  DrawLoadingScreen("intro.jpg", 0.15f);
  ReloadLights(device.get());
  SetScreenScale(*this);
  firstDeviceReset = 0;
  DrawLoadingScreen("intro.jpg", 0.25f);
  for (TextureFont* font : fontList) font->CreateBuffers();
  SetGamma(static_cast<uint8_t>(gameSettings.brightness & 0xFF));
  volumeLevel = static_cast<uint8_t>(gameSettings.soundVolume & 0xFF);
  currentScreen = SCREEN_NONE;
  // The pictures let go here are mostly loaded again below: they wait for
  // that, and what the new world does not take goes at the end.
  const platform::image::KeepSharedTextures keepPictures;
  ReleaseOldResources();
  magicPower = 100.0f;
  shownMagicPower = 0.0f;
  LoadMouseCursor();
  DrawLoadingScreen("intro.jpg", 0.35f);
  ReloadMeshes(device.get());
  ShowMainMenu();
  ReloadModelTextures(device.get());
  CreateHudSprites(device.get());
  DrawLoadingScreen("intro.jpg", 0.55f);
  BuildTerrain(device.get());
  PlantTrees(device.get());
  skillFactors.SetLevel(gameSettings.skillLevel);
  // The bar never runs backwards between 0.55 and 0.95.
  DrawLoadingScreen("intro.jpg", 0.75f);
  SetTreesOnGround();
  ReserveEffectDrawList();
  PlaceRedRings();
  CreateRingSparks(device.get());
  DrawLoadingScreen("intro.jpg", 0.95f);
  elapsedTime = 0.0f;
  appTime = 0.0f;
  firstRaceFrame = 1;
  SetRacingRiderSkin();
  raceTimers[RACE_TIMER_SPEED_HINT].Start(5.0f, 0.0f);
  raceTimers[RACE_TIMER_FIRE_HINT].Start(20.0f, 0.0f);
  LoadRaceSounds(window.get());
  // The parts' meshes were put back at their offsets: the frame drawn before
  // the first race update shows them where they stand.
  for (Figure& figure : trackFigures) figure.Update(0.0f, racingPlayerFrame);
  return platform::S_OK;
}
