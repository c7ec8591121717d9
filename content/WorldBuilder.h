#pragma once

#include <string>

namespace content {

// Writes the complete sample world into `folder` (created when missing):
// the data files the game reads from its working directory. What the game
// writes there is the players' own and stays: the track records, the
// profiles (a new world gets its first player), the settings and the TOP 10.
// Returns 0, or a negative value when something could not be written.
int BuildWorld(const std::string& folder);

}  // namespace content
