/*
 * Builds the particles of a hit and hands them to raceEffects, which owns them from then on. The
 * burst passed in sets the blending operation and how the sparks look and fly, while the
 * explosion's size and timing are the same for each kind.
 */
#include "race/HitEffects.h"

#include <memory>

#include "core/Random.h"
#include "platform/emu/gfx/Types.h"
#include "race/RaceGlobals.h"
#include "scene/SpriteParticle.h"

namespace {

namespace gfx = platform::gfx;

constexpr float EXPLOSION_HALF_SIZE = 200.0f;
constexpr int32_t EXPLOSION_FRAMES = 17;
constexpr float EXPLOSION_FRAME_TIME = 0.03f;

}  // namespace

// Modulate for the fireball's bursts, modulate twice for a rival's.
const HitBurst RIVAL_HIT_BURST = {gfx::TOP_MODULATE2X, 10.0f, 400, 1.5f};
const HitBurst OBSTACLE_BURST = {gfx::TOP_MODULATE, 8.0f, 150, 1.0f};
const HitBurst GROUND_BURST = {gfx::TOP_MODULATE, 10.0f, 400, 1.5f};

// The 17 frames of 0.03 seconds last 0.51 seconds, in which alpha only falls from 200 to about
// 195.
void AddExplosion(const Vec3& at, const HitBurst& burst, gfx::Device* device) {
  auto explosion = std::make_unique<SpriteParticle>();
  explosion->Setup(at, EXPLOSION_HALF_SIZE, EXPLOSION_HALF_SIZE, "blow00", "bmp",
                   gfx::BLEND_SRCALPHA, gfx::BLEND_ONE, burst.stageOp, burst.stageOp,
                   {255, 255, 255, 200}, {0, 0, 0, -10}, EXPLOSION_FRAMES, EXPLOSION_FRAME_TIME, 1,
                   {0, 0, 0}, 0.0f, 0.0f, device);
  raceEffects.push_back(std::move(explosion));
}

void AddSparks(ObjectFrame& aim, const Vec3& origin, const Vec3& away, const Vec3& at,
               const HitBurst& burst, gfx::Device* device) {
  for (int i = 0; i < HIT_SPARK_COUNT; ++i) {
    // Position and forward axis are set again for each spark, since the turns below move them away
    // from the aim.
    aim.position = origin;
    aim.TurnTowards(aim.forward, away);
    // Whole hundredths of a radian: the divisions are the floats' own.
    aim.RotateAboutAxis(aim.forward, static_cast<float>(RandomInt(0, 614)) / 100.0f);
    // About -0.01 to 2 radians, so the tilt leans to one side.
    aim.RotateAboutAxis(aim.right, static_cast<float>(RandomInt(0, 200) - 1) / 100.0f);
    aim.RotateAboutAxis(aim.up, static_cast<float>(RandomInt(0, 200) - 1) / 100.0f);
    // A sparkSpeed of 400 gives speeds from 400 up to about 800.
    const float speed = static_cast<float>(burst.sparkSpeed + RandomInt(0, burst.sparkSpeed));
    auto spark = std::make_unique<SpriteParticle>();
    spark->Setup(at, burst.sparkHalfSize, burst.sparkHalfSize, "particle", "tga",
                 gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA, burst.stageOp, burst.stageOp,
                 {255, 255, 255, 200}, {0, 0, 0, -100}, 1, 1.0f, 10, aim.up, speed,
                 burst.sparkFriction, device);
    raceEffects.push_back(std::move(spark));
  }
}
