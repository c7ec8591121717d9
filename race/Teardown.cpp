// The device-destroyed hook: the one place that frees the race world and
// every device resource of the race and the menus. Every release tolerates
// what is already gone, since the close runs the hook twice (the shell's
// device stop, then the shutdown) and a Start runs it on a world in any state.
#include "menus/MenuBackdrop.h"
#include "menus/MenuFrame.h"
#include "menus/widgets/MenuScreen.h"
#include "menus/widgets/Widget.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/TrackConfig.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/ModelCache.h"
#include "scene/Terrain.h"
#include "shell/SoundBank.h"
#include "shell/TextureFont.h"
#include "shell/TextureNameList.h"

using platform::Status;

namespace {

// The menu screens in the order the teardown clears them.
constexpr int32_t TEARDOWN_SCREEN_ORDER[] = {SCREEN_MAIN_MENU,
                                             SCREEN_HELP_PAGE_1,
                                             SCREEN_HELP_PAGE_2,
                                             SCREEN_QUIT_CONFIRM,
                                             SCREEN_CLEAR_TOP_TEN_CONFIRM,
                                             SCREEN_SAVE_CHANGES_CONFIRM,
                                             SCREEN_OPTIONS_MENU,
                                             SCREEN_TOP_TEN,
                                             SCREEN_CHANGE_BROOM_MENU,
                                             SCREEN_CHANGE_PLAYER_MENU,
                                             SCREEN_NEW_PLAYER_MENU,
                                             SCREEN_NEW_CHAMPIONSHIP_CONFIRM,
                                             SCREEN_DELETE_PLAYER_CONFIRM,
                                             SCREEN_TRACK_CHOICE};

// Each rider's models end before the rider, in the list's order.
template <typename Rider>
void FreeRiders(std::vector<std::unique_ptr<Rider>>& riders) {
  for (std::unique_ptr<Rider>& rider : riders) {
    if (!rider) continue;
    rider->Release();
    rider.reset();
  }
  riders.clear();
}

void FreeParticles() {
  for (ParticleList* list : {&treeSprites, &raceEffects, &menuSparkles})
    for (auto& particle : *list) particle->Release();
  for (std::vector<SparkRingSystem>* systems : {&redRingSparks, &blueRingSparks})
    for (SparkRingSystem& system : *systems) system.Clear();
  for (Figure& figure : trackFigures)
    for (Primitive& part : figure.primitives) part.mesh.FreeWorldVertices();
  menuSparkles.clear();
  raceEffects.clear();
  treeSprites.clear();
  redRingSparks.clear();
  blueRingSparks.clear();
}

void FreeRacersAndScenery() {
  racingPlayerFrame = nullptr;
  FreeRiders(playerRiders);
  FreeRiders(rivalRiders);
  trackFlags.clear();
  skyBox.reset();
}

// The cursor keeps its lists; the next load of its pictures refills them.
void ForgetCursorPictures() {
  for (std::vector<std::string>* images :
       {&mouseCursor.onClickImages, &mouseCursor.onMouseImages, &mouseCursor.onFreeImages})
    if (!images->empty()) images->front().clear();
}

}  // namespace

Status GameApp::OnDeviceDestroyed() {
  for (TextureFont* font : fontList) font->ReleaseGlyphs();
  ReleaseTextureLists();
  FreeRacersAndScenery();
  FreeParticles();
  primitiveCache.clear();
  ReleaseModelCache();
  ReleaseMeshCache();
  effectDrawList = {};
  effectDrawCount = 0;
  ReleaseTrackTerrain();
  ReleaseFireballs();
  trackFigures.clear();
  menuFigures.clear();
  menuBackdropParts.clear();
  hudImages.clear();
  rivalRadarDots.clear();
  hudDecorations.clear();
  playingSounds.clear();
  soundBank.Release();
  placards.clear();
  trackLights.clear();
  for (int32_t id : TEARDOWN_SCREEN_ORDER) menuScreens.Find(id)->Clear();
  ForgetCursorPictures();
  trackConfig.ReleaseTexts();
  return platform::S_OK;
}
