#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The player's rider: so far its lap counts, which tell whether it has
// finished (lapsDone equals totalLaps).
struct PlayerRider {
  int32_t lapsDone = 0;
  int32_t totalLaps = 0;
};

// Entry 0 the racing player; entries 1 to 3 the riders the menu screens show.
extern std::vector<std::unique_ptr<PlayerRider>> playerRiders;
