#include "race/RaceWorld.h"
#include "race/RiderGrid.h"
#include "race/Riders.h"

void BuildRoster(int32_t broom) {
  BuildPlayerRiders(playerRiders, broom);
  CreateSkyBox();
  BuildRivalRiders(rivalRiders);
}
