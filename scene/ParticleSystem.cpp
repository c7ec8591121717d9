#include "scene/ParticleSystem.h"

#include <algorithm>

#include "core/Geometry.h"
#include "core/Random.h"
#include "platform/emu/gfx/Types.h"

namespace gfx = platform::gfx;

// texture, extension, half sizes, source and destination blend, colour and
// alpha operations, colour, change per second, frames, frame time, loops,
// speed, friction.
// clang-format off
const EmitterKind RING_BURST = {
    "spark", "tga", 75, 75, gfx::BLEND_SRCALPHA, gfx::BLEND_ONE, gfx::TOP_MODULATE2X,
    gfx::TOP_MODULATE4X, {200, 25, 25, 255}, {-100, -100, -100, -100}, 1, 1.0f, 2, 400, 5};
const EmitterKind RING_SPARK = {
    "spark", "tga", 75, 75, gfx::BLEND_SRCALPHA, gfx::BLEND_ONE, gfx::TOP_MODULATE2X,
    gfx::TOP_MODULATE4X, {0, 0, 0, 0}, {0, 0, 0, -150}, 1, 1.0f, 10000, 100, 5};
const EmitterKind TRAIL = {
    "particle", "tga", 8, 8, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA, gfx::TOP_MODULATE,
    gfx::TOP_MODULATE, {255, 255, 255, 200}, {0, 0, 0, -100}, 1, 1.0f, 10, 150, 1};
// clang-format on

namespace {

// A new particle of the kind at `at`, moving along `direction`.
std::unique_ptr<SpriteParticle> Emit(const EmitterKind& kind, const FloatColor& colour,
                                     const Vec3& at, const Vec3& direction, gfx::Device* device) {
  auto particle = std::make_unique<SpriteParticle>();
  particle->Setup(at, kind.halfWidth, kind.halfHeight, kind.texture, kind.extension, kind.srcBlend,
                  kind.destBlend, kind.alphaOp, kind.colorOp, colour, kind.change, kind.frames,
                  kind.frameTime, kind.loops, direction, kind.speed, kind.friction, device);
  return particle;
}

}  // namespace

void ParticleSystem::Update(float dt) {
  for (auto& particle : particles) particle->Update(dt);
  std::erase_if(particles, [](const std::unique_ptr<SpriteParticle>& particle) {
    if (particle->alive) return false;
    particle->Release();
    return true;
  });
  if (particles.empty()) alive = false;
}

void ParticleSystem::Draw(const ObjectFrame& camera, gfx::Device* device,
                          BoundTextureMemo& memo) const {
  if (!visible) return;
  for (const auto& particle : particles) particle->Draw(camera, device, memo);
}

void ParticleSystem::Clear() {
  for (auto& particle : particles) particle->Release();
  particles.clear();
}

void ParticleSystem::EmitTrail(float dt, gfx::Device* device, ParticleList& effects) {
  Update(dt);
  const int r1 = RandomInt(0, 800);
  const int r2 = RandomInt(0, 800);
  const Vec3 spread{static_cast<float>(r2), static_cast<float>(-r1), 0.0f};
  const Vec3 direction = frame.right.Negated().Times(100.0f).Plus(spread);
  effects.push_back(Emit(TRAIL, TRAIL.colour, frame.position, direction, device));
}

void SparkRingSystem::CreateSparkRing(const ObjectFrame& ringFrame, const FloatColor& colour,
                                      gfx::Device* device) {
  frame = ringFrame;
  alive = true;
  sparkColour = colour;
  // Steps of 0.5 are exact, so the angles run 0 to 6.0: 13 of them.
  for (float angle = 0.0f; angle < 6.28f; angle += 0.5f) {
    Vec3 offset;
    PointOnCircle(offset, ringFrame, RING_RADIUS, angle);
    particles.push_back(Emit(RING_BURST, RING_BURST.colour, frame.position, offset, device));
    ringPoints.push_back(frame.position.Plus(offset));
  }
  ringState = 1;
}

void SparkRingSystem::UpdateSparkRing(float dt, gfx::Device* device) {
  Update(dt);
  if (ringState != 1) return;
  for (Vec3& point : ringPoints) {
    Vec3 offset = point.Minus(frame.position);
    RotatePointAboutAxis(offset, frame.forward, dt);
    point = offset.Plus(frame.position);
    if (RandomInt(0, 10) != 1) continue;
    const int z = RandomInt(0, 4);
    const int y = RandomInt(0, 4);
    const int x = RandomInt(0, 4);
    const Vec3 direction{static_cast<float>(x - 2), static_cast<float>(y - 2),
                         static_cast<float>(z - 2)};
    particles.push_back(Emit(RING_SPARK, sparkColour, point, direction, device));
  }
}
