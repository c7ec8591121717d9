#pragma once

// The race world: what the race set-up builds from the track's files (the
// riders, the sky box, the flags, the placard, the figures), what every
// device reset builds again for the device and the skill level (the HUD, the
// trees, the rings' sparks, the effect list), and the race values both set.
// The device-destroyed hook frees it all.

#include <cstdint>
#include <memory>
#include <vector>

#include "race/RaceGlobals.h"
#include "scene/AnimatedModel.h"
#include "scene/ParticleSystem.h"
#include "scene/ScreenSprite.h"
#include "scene/SpriteParticle.h"
#include "scene/StaticMesh.h"

struct PlayerProfile;
namespace platform::gfx {
class Device;
}

constexpr int SCHOOL_COUNT = 17;
constexpr int SCHOOL_NAME_SIZE = 50;
// School n (its home track is track n) is entry n - 1.
extern char schoolNames[SCHOOL_COUNT][SCHOOL_NAME_SIZE];

// The sky box, which follows the camera; none outside a race world.
extern std::unique_ptr<AnimatedModel> skyBox;
// The start placard.
extern std::vector<StaticMesh> placards;

// The heads-up display: the radar map, the player's radar dot and the magic
// bar; one radar dot per place (17); the four frames.
using ScreenSpriteList = std::vector<std::unique_ptr<ScreenSprite>>;
constexpr int HUD_RADAR_MAP = 0;
constexpr int HUD_PLAYER_DOT = 1;
constexpr int HUD_MAGIC_BAR = 2;
constexpr int RADAR_DOT_COUNT = 17;
extern ScreenSpriteList hudImages;
extern ScreenSpriteList rivalRadarDots;
extern ScreenSpriteList hudDecorations;

// Four trees per path point, in path order.
extern ParticleList treeSprites;
// One spark ring per red ring and per blue ring, in ring order.
extern std::vector<SparkRingSystem> redRingSparks;
extern std::vector<SparkRingSystem> blueRingSparks;

// One effect to draw, far to near: a tree, red or blue ring sparks, or a
// fireball, with its squared distance from the camera.
constexpr int EFFECT_TREE_SPRITE = 1;
constexpr int EFFECT_RED_RING_SPARKS = 2;
constexpr int EFFECT_BLUE_RING_SPARKS = 3;
constexpr int EFFECT_FIREBALL = 4;
struct Fireball;
struct EffectDrawEntry {
  int32_t index = 0;  // into the kind's list
  int32_t kind = 0;
  float distanceSquared = 0.0f;
  // A fireball's entry names the fireball itself: the update removes dead
  // fireballs after the list is built, which moves their indices.
  Fireball* fireball = nullptr;
};
// Room is kept at every reset for every tree, spark ring and more fireballs
// than can fly, so the frames allocate nothing; effectDrawCount entries are
// in use.
extern std::vector<EffectDrawEntry> effectDrawList;
extern int32_t effectDrawCount;
constexpr size_t EFFECT_FIREBALL_ROOM = 64;

// 1 until the first full-screen device reset, which alone reads the settings.
extern uint8_t firstDeviceReset;
// The countdown step whose sound plays next (1: none has played).
extern int32_t countdownStage;
// 1 until the first race frame after a device reset has run (with time 0).
extern uint8_t firstRaceFrame;
// The magic power (0 .. 100) and the value the HUD bar shows, growing to it.
extern float magicPower;
extern float shownMagicPower;
// The player's place at the finish, from 1; NO_INDEX until then.
extern int32_t finalPlace;

// The profile of `currentPlayer`, or, when it names none, a stand-in record
// that no list holds: it keeps what the race writes to it (its finish, which
// ESC then reads) until the next race resets it. Every reader of the race
// uses this.
PlayerProfile& RaceProfile();
// A new race's stand-in: the default record again.
void ResetRaceStandIn();
// The profile's broom, 1 to 4; any other value counts as 1.
int32_t RaceBroom(const PlayerProfile& profile);

// The rider and broom model files of the riders.
constexpr const char* RIDER_MODEL = "boy1.mdl";
// The player's broom model and whether it takes skin family 1.
const char* BroomModelFile(int32_t broom);
bool BroomTakesSecondSkin(int32_t broom);

// The track needs AI points 0 to 10 for the grid and the placard.
constexpr size_t MIN_AI_POINTS = 11;
// Ends the process as an unreadable track does when `points` is short of
// that.
void RequireGridPoints(size_t points);

// Releases and frees every fireball and empties activeFireballs; their trail
// particles stay in raceEffects.
void ReleaseFireballs();

// The scenery steps of the set-up. The sky box's model loads on `device`.
void CreateSkyBox(platform::gfx::Device* device);
// The terrain of trackConfig on `device` (none: the heights only).
void BuildTerrain(platform::gfx::Device* device);
void SetFlagsOnTerrain();
// The placard, its mesh loaded on `device`.
void CreatePlacard(platform::gfx::Device* device);

// The device-reset steps that build the race's device resources on `device`.
void CreateHudSprites(platform::gfx::Device* device);
void PlantTrees(platform::gfx::Device* device);
void SetTreesOnGround();
// The red rings: none in training or on the home track of the profile's
// school; else 5, 4 or 3 by redRingFactor, each on a path point.
void PlaceRedRings();
void CreateRingSparks(platform::gfx::Device* device);
void ReserveEffectDrawList();

// 1 once the finish has qualified the player for the next championship stage.
extern uint8_t finishQualified;
