// The game's long-lived global objects, defined here in their start-up order so
// that the order holds on every compiler: each is complete before the next one
// is constructed, and gameApp comes last because its constructor fills fontList
// and sets gameState; only the widget kit's services, which point at it,
// follow. The clean-ups run in the reverse order at exit.
//
// Each object is declared (extern) in the header of the type that owns it.
//
// ResetGlobalObjects, below the table, puts every object of the table and
// every plain global of the game back as the start-up leaves them, for the
// tests: an object added to the table, or a global added to any library,
// gets its line there too.

#include "hub/GlobalObjects.h"

#include <cstring>
#include <tuple>

#include "core/ObjectFrame.h"
#include "core/Random.h"
#include "data/BroomInfo.h"
#include "data/CipherKeys.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/SkillFactors.h"
#include "data/TableFile.h"
#include "data/TrackInfo.h"
#include "menus/BroomShop.h"
#include "menus/MenuBackdrop.h"
#include "menus/MenuFrame.h"
#include "menus/OptionsMenu.h"
#include "menus/PlayerScreens.h"
#include "menus/ResultsPublishing.h"
#include "menus/widgets/MenuScreen.h"
#include "menus/widgets/Widget.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/Report.h"
#include "race/Fireball.h"
#include "race/RaceFinish.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/Primitive.h"
#include "scene/ScreenSprite.h"
#include "scene/SpriteParticle.h"
#include "shell/Input.h"
#include "shell/RunControls.h"
#include "shell/ShellTimer.h"
#include "shell/SoundBank.h"
#include "shell/TextureFont.h"
#include "shell/TextureNameList.h"

std::vector<std::unique_ptr<Fireball>> activeFireballs;
std::vector<std::unique_ptr<PlayerRider>> playerRiders;
std::vector<std::unique_ptr<RivalRider>> rivalRiders;
std::vector<std::unique_ptr<AnimatedModel>> trackFlags;
ObjectFrame camera;
ObjectFrame savedRaceCamera;
TextureNameList modelTextureNames;
TextureNameList particleTextureNames;
TextureNameList widgetTextureNames;
TextureNameList spriteTextureNames;
TextureNameList terrainTextureNames;
ScreenSpriteList hudImages;
ScreenSpriteList rivalRadarDots;
ScreenSpriteList hudDecorations;
ParticleList raceEffects;
ParticleList treeSprites;
ParticleList menuSparkles;
MenuScreenTable menuScreens;  // ids 1, 3, 4, 5, 2, 8, 6, 12, 13, 14, 15, 16, 17, 18
Widget mouseCursor;
TrackConfig trackConfig;
std::vector<TextureFont*> fontList;
SoundBank soundBank;
std::vector<std::unique_ptr<SoundHandle>> playingSounds;
TableFile topTenTable;
std::vector<std::unique_ptr<LightRecord>> trackLights;
std::vector<SparkRingSystem> redRingSparks;
std::vector<SparkRingSystem> blueRingSparks;
std::vector<ObjectFrame> redRings;
std::vector<ObjectFrame> blueRings;
std::vector<ObjectFrame> aiPoints;
std::vector<ObjectFrame> pathPoints;
std::vector<StaticMesh> placards;
std::vector<Figure> trackFigures;
std::vector<Figure> menuFigures;
std::vector<BackdropPart> menuBackdropParts;
TrackInfo trackInfo;
RepeatTimer raceTimers[RACE_TIMER_COUNT];
std::vector<Primitive> primitiveCache;
std::deque<PlayerProfile> playerProfiles;
BroomInfo broomInfo;
SkillFactors skillFactors;
#include "race/GameApp.h"
GameApp& gameApp = *new GameApp;  // never destroyed
WidgetServices widgetServices = MenuWidgetServices();

namespace {

// A plain global and the value the start-up gave it.
template <typename T>
struct StartValue {
  T& global;
  T value;
  void Restore() const { global = value; }
};

template <typename T>
StartValue<T> Kept(T& global) {
  return {global, global};
}

// The plain globals of every library as the start-up leaves them. They are
// constant-initialised, so they hold their start values before any object
// of the table is made, and gameApp, made just above, has set gameState and
// shellApp. The texture, mesh and model counts go with the lists and caches
// their fixtures release; scratch memory that every reader fills first
// (modelVertexScratch, modelBoneMatrices) needs no reset.
const auto startValues = std::tuple{
    // shell
    Kept(gameState), Kept(fieldOfView), Kept(shellApp), Kept(pauseCount), Kept(mouseState),
    Kept(mouseButtonDown), Kept(mouseButtonUp),
    // scene
    Kept(screenScaleX), Kept(screenScaleY),
    // race
    Kept(gameMode), Kept(currentTrack), Kept(raceTrackNumber), Kept(lapClock), Kept(raceClock),
    Kept(bestLap), Kept(maxSpeed), Kept(wrongWay), Kept(effectDrawCount), Kept(firstDeviceReset),
    Kept(countdownStage), Kept(firstRaceFrame), Kept(magicPower), Kept(shownMagicPower),
    Kept(finalPlace), Kept(finishQualified), Kept(ambientLight), Kept(racingPlayerFrame),
    Kept(translucentSrcBlend), Kept(translucentDestBlend), Kept(translucentAlphaOp),
    Kept(translucentColorOp), Kept(translucentAlphaFunc), Kept(racePaused), Kept(keyDelay),
    // menus
    Kept(currentScreen), Kept(lastFrameScreen), Kept(previousScreen), Kept(shownBroom),
    Kept(newPlayerSchool)};
const uint32_t startRandomState = RandomState();

}  // namespace

void ResetGlobalObjects() {
  // The table, in its order. What is marked "its fixture's" holds the
  // device's or the sound output's resources: the test that made them
  // releases them (the device-destroyed hook, or the object's own release)
  // while that device still stands, which a reset after it cannot do.
  activeFireballs.clear();
  playerRiders.clear();
  rivalRiders.clear();
  // trackFlags: its fixture's
  camera = ObjectFrame();
  savedRaceCamera = ObjectFrame();
  // modelTextureNames, particleTextureNames, widgetTextureNames,
  // spriteTextureNames, terrainTextureNames: their fixtures'
  // hudImages, rivalRadarDots, hudDecorations: their fixtures'
  raceEffects.clear();
  // treeSprites: its fixture's
  menuSparkles.clear();
  // menuScreens, mouseCursor: their fixtures'
  trackConfig = TrackConfig();
  // fontList: the application's two fonts stay; their glyphs are their fixtures'
  // soundBank: its fixture's
  playingSounds.clear();
  topTenTable.Clear();
  trackLights.clear();
  // redRingSparks, blueRingSparks: their fixtures'
  redRings.clear();
  blueRings.clear();
  aiPoints.clear();
  pathPoints.clear();
  // placards: its fixture's
  trackFigures.clear();
  // menuFigures: its fixture's
  menuBackdropParts.clear();
  trackInfo = TrackInfo();
  for (RepeatTimer& timer : raceTimers) timer.Clear();
  primitiveCache.clear();
  playerProfiles.clear();
  broomInfo = BroomInfo();
  skillFactors = SkillFactors();
  // gameApp: its device is its fixture's
  widgetServices = MenuWidgetServices();

  // The plain globals; the race's terrain, sky box and caches are their
  // fixtures'.
  std::apply([](const auto&... kept) { (kept.Restore(), ...); }, startValues);
  mouseDevice = platform::input::Mouse();
  gameSettings = GameSettings();
  std::memset(schoolNames, 0, sizeof schoolNames);
  effectDrawList = {};
  stagedSettings = GameSettings();
  SeedRandom(startRandomState);
  RunControls::Get() = RunControls();

  // The file-scope state of every library, each reset beside its definition.
  platform::ResetReports();
  platform::ForgetStartedPrograms();
  platform::clock::ClearScripted();
  ResetShellTimer();
  ResetFileKeys();
  ResetRaceStandIn();
  ResetMenuScreenUpdates();
  ResetCommittedPlayer();
  ResetShownBroom();
  ResetOptionsSliderStarts();
  ResetResultsService();
  // The headless setting stays: the test program sets it once from the
  // environment, and a message box would wait for a click without it.
}
