/*
 * Builds what a race needs around its riders and holds the race-wide values. The scenery functions
 * make the sky box, terrain and placard and ground the flags; the device-reset functions fill
 * global lists with the HUD, trees and ring sparks. Order matters: SetFlagsOnTerrain and
 * SetTreesOnGround search the terrain BuildTerrain makes, CreateRingSparks follows the rings
 * PlaceRedRings leaves, and ReserveEffectDrawList sizes its room from the finished trees and
 * sparks. HUD sprites and trees are appended, so those lists must be emptied before a rebuild.
 */
#include "race/RaceWorld.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Random.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/SkillFactors.h"
#include "platform/emu/gfx/Device.h"
#include "race/Fireball.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/Terrain.h"
#include "shell/EndGame.h"

namespace gfx = platform::gfx;

char schoolNames[SCHOOL_COUNT][SCHOOL_NAME_SIZE] = {};
std::unique_ptr<AnimatedModel> skyBox;
std::vector<EffectDrawEntry> effectDrawList;
int32_t effectDrawCount = 0;
uint8_t firstDeviceReset = 1;
int32_t countdownStage = 1;
uint8_t firstRaceFrame = 1;
float magicPower = 100.0f;
float shownMagicPower = 0.0f;
int32_t finalPlace = NO_INDEX;
uint8_t finishQualified = 0;

namespace {

// A copy of the default record, not the record itself: the race writes its
// finish here for ESC to read, while the menus go on showing the default.
PlayerProfile& RaceStandIn() {
  // Copied from the default on first use; after that only ResetRaceStandIn brings the default
  // values back.
  static PlayerProfile standIn = DefaultPlayerProfile();
  return standIn;
}

}  // namespace

PlayerProfile& RaceProfile() {
  if (PlayerProfile* profile = CurrentPlayerProfile()) return *profile;
  return RaceStandIn();
}

void ResetRaceStandIn() {
  RaceStandIn() = DefaultPlayerProfile();
}

int32_t RaceBroom(const PlayerProfile& profile) {
  return profile.currentBroom >= 1 && profile.currentBroom <= BROOM_COUNT ? profile.currentBroom
                                                                          : 1;
}

// The four brooms share two models: 1 and 2 use the first, 3 and 4 the second, and
// BroomTakesSecondSkin tells 2 from 1 and 4 from 3.
const char* BroomModelFile(int32_t broom) {
  return broom < 3 ? "broom1.mdl" : "broom2.mdl";
}

bool BroomTakesSecondSkin(int32_t broom) {
  return broom == 2 || broom == 4;
}

void RequireGridPoints(size_t points) {
  // The largest index the grid reads is 10: rivals 1 and 2 start in row 8 and steer for point 8 +
  // 2, hence eleven points.
  if (points >= MIN_AI_POINTS) return;
  EndGame(255,
          "Error read track: " + trackConfig.AIpoints.value_or("") + " holds " +
              std::to_string(points) + " AI points, and a race needs at least " +
              std::to_string(MIN_AI_POINTS) + "\n",
          EndMessage::STDERR, false);
}

void ReleaseFireballs() {
  for (auto& ball : activeFireballs)
    if (ball) ball->Release();
  activeFireballs.clear();
}

// Scenery.

namespace {

const Vec3 LIFT{0.0f, 10.0f, 0.0f};
constexpr float FLAG_GROUND_SEARCH = 2000.0f;
constexpr float TREE_GROUND_SEARCH = 5000.0f;

}  // namespace

void CreateSkyBox(gfx::Device* device) {
  skyBox = std::make_unique<AnimatedModel>();
  skyBox->Setup("skybox_class", trackConfig.SkyBox.value_or("skybox.mdl"), 100.0f, 100.0f, 100.0f,
                device);
  skyBox->frame.position = {0.0f, 0.0f, 0.0f};
}

void BuildTerrain(gfx::Device* device) {
  ReleaseTrackTerrain();
  trackTerrain = std::make_unique<Terrain>();
  trackTerrain->Init(128, 128, trackConfig.TerraX, trackConfig.TerraZ, trackConfig.TerraHeight,
                     trackConfig.TerraTexture.value_or(""), trackConfig.ScaleTerraTexture, device);
  trackTerrain->LoadHeightMap(trackConfig.HeightMap.value_or(""), device);
  trackTerrain->BuildMesh(device);
}

namespace {

// The ground under `p` found within `search` below to `search` above it.
bool GroundUnder(const Vec3& p, float search, Vec3& hit) {
  return HitTerrain(p, trackTerrain.get(), p.Minus({0.0f, search, 0.0f}),
                    p.Plus({0.0f, search, 0.0f}), hit);
}

}  // namespace

void SetFlagsOnTerrain() {
  for (const std::unique_ptr<AnimatedModel>& flag : trackFlags) {
    Vec3 hit;
    if (GroundUnder(flag->frame.position, FLAG_GROUND_SEARCH, hit)) flag->frame.position.y = hit.y;
  }
}

void CreatePlacard(gfx::Device* device) {
  StaticMesh& placard = placards.emplace_back();
  placard.Reset();
  placard.Load("placard1.x", device);
  placard.scale = trackConfig.PlakatScale;
  ObjectFrame& frame = placard.frame;
  frame.position = aiPoints[0].position;
  // Upright first, then facing AI point 1, then upright again, since turning towards a point at
  // another height tilts the frame.
  frame.TurnTowards(frame.up, frame.position.Plus(LIFT));
  frame.TurnTowards(frame.forward, aiPoints[1].position);
  frame.TurnTowards(frame.up, frame.position.Plus(LIFT));
}

// The device reset's race resources.

namespace {

// Positions are centres and sizes are halves, on the virtual screen of 1000 x 750: y 28.5 with
// half height 28.5 covers 0 to 57.
struct HudSpriteRow {
  ScreenSpriteList* list;
  const char* picture;  // null: the track's radar map
  float x, y, depth, halfWidth, halfHeight, alpha;
  uint32_t mip, min, mag;
  float turn;
};

void AddHudSprite(const HudSpriteRow& row, const std::string& picture, gfx::Device* device) {
  ScreenSprite& sprite = *row.list->emplace_back(std::make_unique<ScreenSprite>());
  // Setup takes the depth between x and y, unlike the row's own order.
  sprite.Setup(row.x, row.depth, row.y, row.halfWidth, row.halfHeight, picture, 255.0f, 255.0f,
               255.0f, row.alpha, row.mip, row.min, row.mag, device);
  if (row.turn != 0.0f) sprite.frame.RotateAboutAxis(sprite.frame.up, row.turn);
}

constexpr uint32_t POINT = gfx::TEXF_POINT;
constexpr uint32_t LINEAR = gfx::TEXF_LINEAR;

}  // namespace

void CreateHudSprites(gfx::Device* device) {
  // The order of these rows is what HUD_RADAR_MAP, HUD_PLAYER_DOT and HUD_MAGIC_BAR index;
  // UpdateMagicBar reaches for entry 2.
  const HudSpriteRow images[] = {
      {&hudImages, nullptr, 880, 640, 0.5f, 100, 100, 255, LINEAR, LINEAR, LINEAR, 1.57f},
      {&hudImages, "crist_red.tga", 48, -13, 0.9f, 15, 15, 255, LINEAR, LINEAR, LINEAR, 0},
      {&hudImages, "gun_magic.bmp", 48, 20, 0.9f, 15, 10, 155, LINEAR, LINEAR, LINEAR, 0},
  };
  for (const HudSpriteRow& row : images)
    AddHudSprite(row, row.picture ? row.picture : trackConfig.RadarMap.value_or(""), device);
  const HudSpriteRow dot = {&rivalRadarDots, nullptr, 48,     700, 0.9f, 12, 12, 255,
                            LINEAR,          LINEAR,  LINEAR, 0};
  for (int i = 1; i <= RADAR_DOT_COUNT; ++i) AddHudSprite(dot, std::to_string(i) + ".tga", device);
  const HudSpriteRow frames[] = {
      {&hudDecorations, "gi_left_down.tga", 113, 688.5f, 0.5f, 113, 62.5f, 255, LINEAR, LINEAR,
       LINEAR, 0},
      {&hudDecorations, "gi_center_down.tga", 520.5f, 721.5f, 0.5f, 128.5f, 28.5f, 255, LINEAR,
       LINEAR, LINEAR, 0},
      {&hudDecorations, "gi_center_down.tga", 138.5f, 28.5f, 0.5f, 115, 28.5f, 255, LINEAR, LINEAR,
       LINEAR, 3.14f},
      {&hudDecorations, "frame2.tga", 137, 20, 0.5f, 79, 12, 255, POINT, LINEAR, POINT, 0},
  };
  for (const HudSpriteRow& row : frames) AddHudSprite(row, row.picture, device);
}

namespace {

struct TreeKind {
  const std::optional<std::string>* name;
  float halfWidth, halfHeight;
};

// A name missing from the track and the word "empty" both mean no such tree, so a planted kind
// always has a name to dereference.
bool Planted(const TreeKind& kind) {
  return kind.name->value_or("empty") != "empty";
}

int RandomOffset() {
  return RandomInt(0, 30) * 100 - 1500;
}

}  // namespace

void PlantTrees(gfx::Device* device) {
  const TreeKind kinds[3] = {
      {&trackConfig.TreeName1, trackConfig.TreeSizeX1, trackConfig.TreeSizeY1},
      {&trackConfig.TreeName2, trackConfig.TreeSizeX2, trackConfig.TreeSizeY2},
      {&trackConfig.TreeName3, trackConfig.TreeSizeX3, trackConfig.TreeSizeY3},
  };
  // Three "empty" kinds leave nothing to draw a kind from.
  if (!Planted(kinds[0]) && !Planted(kinds[1]) && !Planted(kinds[2])) return;
  treeSprites.reserve(pathPoints.size() * 4);
  for (const ObjectFrame& point : pathPoints) {
    for (int tree = 0; tree < 4; ++tree) {
      // k counts from 1. Kinds without a tree are drawn again, a loop that can end only because
      // the return above left at least one planted.
      int k = RandomInt(1, 4);
      while (!Planted(kinds[k - 1])) k = RandomInt(1, 4);
      const TreeKind& kind = kinds[k - 1];
      const float dz = static_cast<float>(RandomOffset());
      const float dx = static_cast<float>(RandomOffset());
      SpriteParticle& sprite = *treeSprites.emplace_back(std::make_unique<SpriteParticle>());
      // Stands at the path point's height for now; SetTreesOnGround moves it to the ground.
      sprite.Setup(point.position.Plus({dx, 0.0f, dz}), kind.halfWidth, kind.halfHeight,
                   **kind.name, "tga", gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA,
                   gfx::TOP_MODULATE, gfx::TOP_MODULATE, {255.0f, 255.0f, 255.0f, 255.0f},
                   {0.0f, 0.0f, 0.0f, 0.0f}, 1, 1.0f, 10000, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f,
                   device);
    }
  }
}

void SetTreesOnGround() {
  for (const std::unique_ptr<SpriteParticle>& tree : treeSprites) {
    Vec3 hit;
    // The centre goes 0.9 half heights above the ground, so the foot sinks a little: a half height
    // of 200 leaves 20 below the surface. With no ground in reach the tree keeps its height.
    if (GroundUnder(tree->frame.position, TREE_GROUND_SEARCH, hit))
      tree->frame.position.y = hit.y + 0.9f * tree->halfHeight;
  }
}

namespace {

// Rings before the start of the lap stand that far from its end.
size_t WrappedPoint(int index, size_t n) {
  const int count = static_cast<int>(n);
  // C++ keeps the sign in %, so -3 of 100 points gives -3, then 97 after the addition; the last %
  // brings sums of 100 or more back into range. n must not be 0.
  return static_cast<size_t>(((index % count) + count) % count);
}

bool RedRingsOnTrack() {
  return gameMode != MODE_TRAINING && RaceProfile().schoolIndex != raceTrackNumber;
}

}  // namespace

void PlaceRedRings() {
  redRings.clear();
  if (!RedRingsOnTrack() || pathPoints.empty()) return;
  const size_t n = pathPoints.size();
  const float f = skillFactors.redRingFactor;
  // The integer division drops the remainder: 101 to 105 points give steps of 20. With 101 points
  // and a redRingFactor of 1 the rings stand on points 98, 17, 37, 57 and 77, three before each
  // step.
  const float k = static_cast<float>(static_cast<int>(n - 1) / 5);
  for (int i = 0; static_cast<float>(i) < 5.0f * f; ++i) {
    const float along = static_cast<float>(i) * k * f;
    ObjectFrame& ring = redRings.emplace_back();
    ring.position = pathPoints[WrappedPoint(static_cast<int>(along - 3.0f), n)].position;
    // Turning the negated forward towards the next point leaves the ring's forward facing back
    // along the path.
    ring.TurnTowards(ring.forward.Negated(),
                     pathPoints[WrappedPoint(static_cast<int>(along - 2.0f), n)].position);
  }
}

namespace {

void MakeSparkRings(std::vector<SparkRingSystem>& systems, const std::vector<ObjectFrame>& rings,
                    const FloatColor& colour, gfx::Device* device) {
  // Clear runs before the vector destroys the systems, and the reserve below keeps those already
  // built from being moved while the rest are added.
  for (SparkRingSystem& system : systems) system.Clear();
  systems.clear();
  systems.reserve(rings.size());
  for (const ObjectFrame& ring : rings)
    systems.emplace_back().CreateSparkRing(ring, colour, device);
}

}  // namespace

void CreateRingSparks(gfx::Device* device) {
  MakeSparkRings(redRingSparks, redRings, {255.0f, 25.0f, 25.0f, 255.0f}, device);
  MakeSparkRings(blueRingSparks, blueRings, {25.0f, 25.0f, 255.0f, 255.0f}, device);
}

void ReserveEffectDrawList() {
  effectDrawList.clear();
  // Only room is made and the list stays empty: 800 trees, 5 red and 4 blue rings ask for 800 + 5
  // + 4 + 64 = 873 entries.
  effectDrawList.reserve(treeSprites.size() + redRingSparks.size() + blueRingSparks.size() +
                         EFFECT_FIREBALL_ROOM);
  effectDrawCount = 0;
}
