#pragma once

#include <cstdint>
#include <string>

#include "race/RaceState.h"

class PlayerRider;
struct PlayerProfile;
struct TrackInfo;

// The current player's championship starts over: no stage done, a total of
// 0, and no failed attempts counted toward its first stage.
void RestartChampionship(PlayerProfile& profile);

// The race time in hundredths, summed in 32-bit floats in the finish's order:
// hours, minutes, seconds, fraction.
float RaceHundredths(const RaceClock& clock);
// The prize money of a finishing place from 1.
int32_t PlacePrize(int32_t finalPlace);
// Whether an average lap of `average` hundredths beats the record of skill
// `skillLevel` in `info`; when it does, the record becomes it, held by
// `playerName` (cut to the holder field).
bool BeatRecord(TrackInfo& info, int32_t skillLevel, float average, const char* playerName);

// The finish, once, when the player has flown the last lap: the place, in
// the championship the record, the qualification and the total, the prize,
// and the profiles saved.
void FinishRace(const PlayerRider& player);
// The race's outcome as the race report holds it, a line each: the place,
// the laps, the race, lap and best-lap clocks in hundredths, each rival's
// laps and place (from 1), the generator's state.
std::string RaceReport(const PlayerRider& player);
// ESC after a finished championship race: the TOP 10 once every stage is
// done, else the track choice of the next (or the same) stage.
void LeaveFinishedChampionship();
// ESC leaves the race for the menus, keeping the camera as it found it. Which
// menu shows, and whether the race can be continued, waits for the finish of
// the same update (ShowMenusAfterRace): an ESC on the update that finishes
// the race leaves a finished race. Each press leaves once, however short or
// long: the press is the key going down, taken here, so the menus that the
// update goes on to never see it. True when the race is left.
bool LeaveRace();
// The menus after the race was left: the track choice or the TOP 10 after a
// finished championship race, else the main menu, with Continue while the
// player has not finished.
void ShowMenusAfterRace(const PlayerRider& player);
