#pragma once

// No value: the player's place before the finish, the search-everything hint
// of the nearest-path-point search, no figure found, no fireball target.
constexpr int NO_INDEX = 9999;
