/*
 * Fills the race with the player's riders, the sky box and the rivals, in that order.
 */
#include "race/RaceWorld.h"
#include "race/RiderGrid.h"
#include "race/Riders.h"

void BuildRoster(int32_t broom, platform::gfx::Device* device) {
  BuildPlayerRiders(playerRiders, broom, device);
  CreateSkyBox(device);
  BuildRivalRiders(rivalRiders, device);
}
