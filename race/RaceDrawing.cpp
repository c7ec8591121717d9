// The race drawing: the scene in its passes, then the heads-up display with
// the radar, the frames, the magic bar and the texts.
#include <cstdio>

#include "data/GameSettings.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceHud.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "scene/Figure.h"
#include "scene/Terrain.h"
#include "shell/TextureFont.h"

namespace gfx = platform::gfx;

namespace {

constexpr uint32_t SHADOW = 0xFF0A0A0A;

void SetAddressing(gfx::Device& device, uint32_t mode) {
  device.SetTextureStageState(0, gfx::TSS_ADDRESSU, mode);
  device.SetTextureStageState(0, gfx::TSS_ADDRESSV, mode);
}

// The shadow goes first so that the coloured text covers it. Positions are multiplied by the
// screen scale, while the letter scale is passed as it stands.
void DrawHudText(const HudText& text) {
  TextureFont& font = *fontList[size_t(text.font)];
  font.DrawAligned(text.shadowX * screenScaleX, text.shadowY * screenScaleY, text.scale, text.scale,
                   SHADOW, text.text.c_str(), text.alignment, 0);
  font.DrawAligned(text.x * screenScaleX, text.y * screenScaleY, text.scale, text.scale,
                   text.colour, text.text.c_str(), text.alignment, 0);
}

// Only x and z are written; the sprite keeps its own y.
void PlaceOnRadar(ScreenSprite& dot, const Vec3& world) {
  const Vec3 at = RadarPosition(world, trackConfig.TerraX, trackConfig.TerraZ);
  dot.position.x = at.x;
  dot.position.z = at.z;
}

void DrawHud(gfx::Device* d) {
  // The images and dots are indexed below, so with too few of either nothing of the display is
  // drawn.
  if (hudImages.size() < 3 || rivalRadarDots.size() < size_t(RADAR_DOT_COUNT)) return;
  hudImages[HUD_RADAR_MAP]->Draw(d);
  for (const auto& rival : rivalRiders) {
    // A dot belongs to a place in the standings, not to a rival, so rivals that trade places trade
    // dots. The test keeps the place a valid index.
    if (rival->place < 0 || rival->place >= RADAR_DOT_COUNT) continue;
    ScreenSprite& dot = *rivalRadarDots[size_t(rival->place)];
    PlaceOnRadar(dot, rival->riderModel.frame.position);
    dot.Draw(d);
  }
  // The dot shows only during the last 0.3 of the timer, which makes it blink.
  if (!playerRiders.empty() && raceTimers[RACE_TIMER_RADAR_BLINK].remaining < 0.3f) {
    PlaceOnRadar(*hudImages[HUD_PLAYER_DOT], playerRiders[0]->riderModel.frame.position);
    hudImages[HUD_PLAYER_DOT]->Draw(d);
  }
  for (const auto& frame : hudDecorations) frame->Draw(d);
  hudImages[HUD_MAGIC_BAR]->Draw(d);
  // Tested again because the map, frames and magic bar are drawn without a player too, while the
  // texts need one.
  if (playerRiders.empty()) return;
  for (const HudText& text : HudTexts(HudStateNow(*playerRiders[0]))) DrawHudText(text);
}

}  // namespace

// The order matters: the models, placards, terrain and figures come before the blended effects,
// and the display comes last, over the scene.
void GameApp::DrawRace() {
  gfx::Device& d = *device;
  d.SetRenderState(gfx::RS_ZWRITEENABLE, 1);
  d.SetRenderState(gfx::RS_ZENABLE, gfx::ZB_TRUE);
  d.SetRenderState(gfx::RS_EDGEANTIALIAS, 1);
  DrawRaceModels();
  d.SetRenderState(gfx::RS_LIGHTING, 1);
  // Fetched once and shared by the placards and the figures.
  const TranslucentStates translucent = CurrentTranslucentStates();
  for (StaticMesh& placard : placards) placard.Draw(&d, *this, translucent);
  d.SetRenderState(gfx::RS_FOGENABLE, 0);
  // Wrapping is for the terrain alone; clamping is set again straight after it, even when there is
  // no terrain.
  SetAddressing(d, gfx::TADDRESS_WRAP);
  d.SetRenderState(gfx::RS_FOGENABLE, 1);
  if (trackTerrain) trackTerrain->Render(camera, &d, *this);
  SetAddressing(d, gfx::TADDRESS_CLAMP);
  for (Figure& figure : trackFigures) figure.Draw(&d, *this, FigureLight(), translucent);
  DrawEffects();
  DrawStartCountdown();
  DrawHud(&d);
}
