// The race scene's per-frame routines: culling by view, the models'
// animation with the riders' own updates, and the drawing of the models.
#include "core/Geometry.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/TrackLoading.h"
#include "race/ViewCulling.h"
#include "scene/Figure.h"
#include "shell/TextureNameList.h"

namespace gfx = platform::gfx;

namespace {

template <typename Flag>
void Cull(Flag& visible, const Vec3& at, const CullRange& range) {
  visible = InView(camera, at, DistanceSquared(camera.position, at), range) ? 1 : 0;
}

}  // namespace

void GameApp::CullByView() {
  for (const auto& rival : rivalRiders) {
    Cull(rival->riderModel.visible, rival->riderModel.frame.position, RIVAL_CULL);
    rival->broomModel.visible = rival->riderModel.visible;
  }
  for (auto& flag : trackFlags) Cull(flag->visible, flag->frame.position, FLAG_CULL);
  for (StaticMesh& placard : placards) {
    const Vec3& at = placard.frame.position;
    placard.visible = InView(camera, at, Distance(camera.position, at), PLACARD_CULL) ? 1 : 0;
  }
  for (Figure& figure : trackFigures)
    for (Primitive& part : figure.primitives)
      Cull(part.mesh.visible, part.mesh.frame.position, FIGURE_CULL);
  for (auto& tree : treeSprites) Cull(tree->visible, tree->frame.position, TREE_CULL);
  for (std::vector<SparkRingSystem>* systems : {&redRingSparks, &blueRingSparks})
    for (SparkRingSystem& system : *systems)
      Cull(system.visible, system.frame.position, SPARK_CULL);
}

void GameApp::AnimateRaceModels() {
  const float dt = elapsedTime;
  if (!playerRiders.empty()) {
    PlayerRider& player = *playerRiders[0];
    player.broomModel.StepAnimation(dt);
    player.riderModel.StepAnimation(dt);
    player.Update(dt);
  }
  for (const auto& rival : rivalRiders) {
    rival->broomModel.StepAnimation(dt);
    rival->riderModel.StepAnimation(dt);
    rival->Update(dt, device.get());
  }
  for (auto& flag : trackFlags) {
    if (!flag->visible) continue;
    flag->StepAnimation(dt);
    flag->Update(dt);
  }
  if (skyBox) {
    skyBox->StepAnimation(dt);
    skyBox->Update(dt);
    skyBox->frame.position = camera.position;
  }
}

void GameApp::DrawRaceModels() {
  gfx::Device* d = device.get();
  const std::span<const TextureSlot> textures(modelTextures);
  d->SetRenderState(gfx::RS_LIGHTING, 0);
  d->SetRenderState(gfx::RS_ZWRITEENABLE, 0);
  d->SetRenderState(gfx::RS_ZENABLE, gfx::ZB_FALSE);
  d->SetRenderState(gfx::RS_FOGENABLE, 0);
  if (skyBox) skyBox->Draw(d, textures);
  d->SetRenderState(gfx::RS_ZWRITEENABLE, 1);
  d->SetRenderState(gfx::RS_ZENABLE, gfx::ZB_TRUE);
  d->SetRenderState(gfx::RS_LIGHTING, 1);
  d->SetRenderState(gfx::RS_FOGENABLE, 1);
  if (!playerRiders.empty()) {
    playerRiders[0]->riderModel.Draw(d, textures);
    playerRiders[0]->broomModel.Draw(d, textures);
  }
  for (const auto& rival : rivalRiders) rival->riderModel.Draw(d, textures);
  for (const auto& rival : rivalRiders) rival->broomModel.Draw(d, textures);
  for (auto& flag : trackFlags) flag->Draw(d, textures);
  d->SetRenderState(gfx::RS_LIGHTING, 0);
}
