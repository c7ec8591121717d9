// The game's long-lived global objects, defined here in their start-up order so
// that the order holds on every compiler: each is complete before the next one
// is constructed, and gameApp comes last because its constructor fills fontList
// and sets gameState. The clean-ups run in the reverse order at exit.
//
// Each object is declared (extern) in the header of the type that owns it.

#include "core/ObjectFrame.h"
#include "data/BroomInfo.h"
#include "data/PlayerProfile.h"
#include "data/SkillFactors.h"
#include "data/TableFile.h"
#include "data/TrackInfo.h"
#include "menus/MenuBackdrop.h"
#include "menus/MenuFrame.h"
#include "menus/widgets/MenuScreen.h"
#include "menus/widgets/Widget.h"
#include "race/Fireball.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/Primitive.h"
#include "scene/SpriteParticle.h"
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
