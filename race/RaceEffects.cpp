// The race's translucent effects: the loose particles as they come, then the
// trees, the rings' sparks and the fireballs from the farthest to the nearest.
#include "race/RaceEffects.h"

#include <algorithm>

#include "core/Geometry.h"
#include "race/Fireball.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"

namespace gfx = platform::gfx;

// Dead particles are removed before the rest are updated, so one that dies in this update stays in
// the list until the next call.
void GameApp::UpdateEffects() {
  const float dt = elapsedTime;
  std::erase_if(raceEffects, [](const std::unique_ptr<SpriteParticle>& particle) {
    if (particle->alive) return false;
    // Release must run here, as returning true destroys the particle.
    particle->Release();
    return true;
  });
  for (auto& particle : raceEffects) particle->Update(dt);
  for (auto& tree : treeSprites) tree->Update(dt);
  for (SparkRingSystem& system : redRingSparks) system.UpdateSparkRing(dt, device.get());
  for (SparkRingSystem& system : blueRingSparks) system.UpdateSparkRing(dt, device.get());
}

// Far to near lets nearer effects blend over those behind them. Squared distances order the same
// as true ones and need no root.
void SortEffectsFarToNear(std::vector<EffectDrawEntry>& entries) {
  // Stable: equal distances keep the order they were collected in.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const EffectDrawEntry& a, const EffectDrawEntry& b) {
                     return a.distanceSquared > b.distanceSquared;
                   });
}

// Entries hold indexes and a plain fireball pointer into the live lists, so the list must be built
// again after those lists change and before DrawEffects uses it.
void BuildEffectDrawList() {
  effectDrawList.clear();
  const Vec3& eye = camera.position;
  // The fireball pointer stays null for the other kinds, which are found by index.
  auto add = [&](int32_t kind, size_t index, const Vec3& at, Fireball* fireball = nullptr) {
    effectDrawList.push_back(
        {static_cast<int32_t>(index), kind, DistanceSquared(eye, at), fireball});
  };
  for (size_t i = 0; i < treeSprites.size(); ++i)
    if (treeSprites[i]->visible) add(EFFECT_TREE_SPRITE, i, treeSprites[i]->frame.position);
  for (size_t i = 0; i < redRingSparks.size(); ++i)
    if (redRingSparks[i].visible) add(EFFECT_RED_RING_SPARKS, i, redRingSparks[i].frame.position);
  for (size_t i = 0; i < blueRingSparks.size(); ++i)
    if (blueRingSparks[i].visible)
      add(EFFECT_BLUE_RING_SPARKS, i, blueRingSparks[i].frame.position);
  for (size_t i = 0; i < activeFireballs.size(); ++i)
    if (activeFireballs[i]->alive)
      add(EFFECT_FIREBALL, i, activeFireballs[i]->frame.position, activeFireballs[i].get());
  SortEffectsFarToNear(effectDrawList);
  // Kept equal to the list's size, so it must be set after the last entry is added.
  effectDrawCount = static_cast<int32_t>(effectDrawList.size());
}

// The loose particles are drawn first and unsorted, then the sorted list in its order. Fog is off
// throughout and switched on again at the end for whatever is drawn next.
void GameApp::DrawEffects() {
  gfx::Device* d = device.get();
  // A copy, because its height is changed for each tree while the other effects need the camera
  // where it is.
  ObjectFrame treeCamera = camera;
  d->SetRenderState(gfx::RS_FOGENABLE, 0);
  for (const auto& particle : raceEffects) particle->Draw(camera, d, *this);
  for (const EffectDrawEntry& entry : effectDrawList) {
    // The index counts within the list of its own kind, so the kind must pick the list before the
    // index is used.
    switch (entry.kind) {
      case EFFECT_TREE_SPRITE: {
        const SpriteParticle& tree = *treeSprites[size_t(entry.index)];
        // Seen from its own height, a tree turns only about the vertical.
        treeCamera.position.y = tree.frame.position.y;
        tree.Draw(treeCamera, d, *this);
        break;
      }
      case EFFECT_RED_RING_SPARKS:
        redRingSparks[size_t(entry.index)].Draw(camera, d, *this);
        break;
      case EFFECT_BLUE_RING_SPARKS:
        blueRingSparks[size_t(entry.index)].Draw(camera, d, *this);
        break;
      case EFFECT_FIREBALL:
        // Drawn through the stored pointer, so the fireball must still exist; its index is not
        // used here.
        entry.fireball->Draw(camera, d);
        break;
    }
  }
  d->SetRenderState(gfx::RS_FOGENABLE, 1);
}
