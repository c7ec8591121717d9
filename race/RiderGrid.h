#pragma once

// The riders of a race world and their starting grid: the player alone at AI
// point 0, behind the field, the three riders the menus show, and the sixteen
// rivals in eight rows of two across the track, rivals 1 and 2 in front.
// Written over the rider types, whose constructors set up the models: the
// player's takes (class name, rider model, broom model, position, device), a
// rival's (class name, rider model, position, device).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Random.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"

constexpr int RIVAL_COUNT = 16;
constexpr float GRID_HALF_WIDTH = 200.0f;

// Rival k (1 .. 16) starts in row 8 - (k - 1) / 2, on the + side of the
// row's point when k is odd, and first steers to the point two rows on.
constexpr int RivalGridRow(int k) {
  return 8 - (k - 1) / 2;
}

template <typename Player>
void BuildPlayerRiders(std::vector<std::unique_ptr<Player>>& players, int32_t broom,
                       platform::gfx::Device* device) {
  const Vec3 start = aiPoints[0].position;
  Player* player = players
                       .emplace_back(std::make_unique<Player>("boy_class", RIDER_MODEL,
                                                              BroomModelFile(broom), start, device))
                       .get();
  racingPlayerFrame = &player->riderModel.frame;
  auto& model = player->riderModel;
  ObjectFrame& frame = model.frame;
  model.PlayAnimation("fly1");
  // Levelled, turned towards AI point 3, levelled again, then towards point 2;
  // the travel frame keeps what the constructor copied before the turns.
  frame.TurnTowards(frame.up, frame.position.Plus({0.0f, 10.0f, 0.0f}));
  frame.TurnTowards(frame.right, aiPoints[3].position);
  frame.TurnTowards(frame.up, frame.position.Plus({0.0f, 10.0f, 0.0f}));
  frame.TurnTowards(frame.right, aiPoints[2].position);
  if (BroomTakesSecondSkin(broom)) player->broomModel.SetSkinFamily(1);
  for (const char* menuBroom : {"broom1.mdl", "broom1.mdl", "broom2.mdl"})
    players.push_back(
        std::make_unique<Player>("boy_class", RIDER_MODEL, menuBroom, Vec3{}, device));
}

template <typename Rival>
void BuildRivalRiders(std::vector<std::unique_ptr<Rival>>& rivals, platform::gfx::Device* device) {
  for (int k = 1; k <= RIVAL_COUNT; ++k) {
    const int row = RivalGridRow(k);
    const ObjectFrame& point = aiPoints[size_t(row)];
    const Vec3 across = point.right.Times(k % 2 == 1 ? GRID_HALF_WIDTH : -GRID_HALF_WIDTH);
    Rival* rival = rivals
                       .emplace_back(std::make_unique<Rival>("flyer_class", RIDER_MODEL,
                                                             point.position.Plus(across), device))
                       .get();
    ObjectFrame& frame = rival->riderModel.frame;
    frame.TurnTowards(frame.right, aiPoints[size_t(row + 2)].position);
    frame.TurnTowards(frame.up, frame.position.Plus({0.0f, 100.0f, 0.0f}));
    rival->riderModel.SetSkinFamily(k == 4 ? 1 : RandomInt(0, 7) + 1);
    rival->aiFrame = frame;
    rival->aiPoint = row + 2;
    if (k <= 5) rival->rubberBandKind = 1;
  }
}

// Makes the four player riders, the sky box and the sixteen rivals into the
// emptied lists, in that order, their models on `device`.
void BuildRoster(int32_t broom, platform::gfx::Device* device);
