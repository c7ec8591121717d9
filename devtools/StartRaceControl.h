#pragma once

#include <cstdint>
#include <string>

// "mode,track" of ZEPHRIN_START_RACE: a mode of 0 to 2 and a track (in the
// championship a stage) of 1 to 17; false for anything else.
bool ParseStartRace(const std::string& text, int32_t& mode, int32_t& track);

// With ZEPHRIN_START_RACE set, does after start-up what the track choice
// does for that track and then its Start (the race-start service). A
// malformed value is reported on stderr and ignored.
void StartRaceFromEnvironment();
