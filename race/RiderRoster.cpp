#include <cstdio>
#include <type_traits>

#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"
#include "race/RiderGrid.h"
#include "race/Riders.h"

namespace {

// The grid needs the riders' constructors; a build whose riders cannot yet
// be made says so rather than race an empty field.
template <typename Player = PlayerRider, typename Rival = RivalRider>
void BuildRosterOf(int32_t broom) {
  if constexpr (std::is_constructible_v<Player, const char*, const char*, const char*, Vec3> &&
                std::is_constructible_v<Rival, const char*, const char*, Vec3>) {
    BuildPlayerRiders(playerRiders, broom);
    CreateSkyBox();
    BuildRivalRiders(rivalRiders);
  } else {
    std::fprintf(stderr, "The riders cannot be made in this build: the race has no riders\n");
    CreateSkyBox();
  }
}

}  // namespace

void BuildRoster(int32_t broom) {
  BuildRosterOf(broom);
}
