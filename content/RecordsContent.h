#pragma once

#include <string>

#include "data/PlayerProfile.h"

namespace content {

// Writes the sample world's track information files "cfg\track1.inf" ..
// "cfg\track17.inf" and broom information files "cfg\broom1.inf" ..
// "cfg\broom4.inf" into `folder` (whose "cfg" folder must exist), through the
// game's own writers. The race writes its records into the track files: a
// track file already there keeps its three records and holders and is
// rewritten only when the track's own facts changed, and one that cannot be
// read whole is left as it stands. Returns 0, or -1 when a file could not be
// written.
int WriteTrackAndBroomInfo(const std::string& folder);

// The player a new sample world starts with, as the new-player screen makes
// one with its first school and skin: no money and the first broom.
PlayerProfile FirstPlayer();

// Writes "players.dat" holding FirstPlayer into `folder` when the folder has
// no "players.dat": the profiles there are the players' own. Returns 0, or -1
// when the file could not be written.
int WriteFirstPlayer(const std::string& folder);

}  // namespace content
