#pragma once

#include <cstdint>

// The seven settings of "state0.dat". A new record holds the first-run
// values: sound on, novice, the identity gamma ramp, the loudest volume,
// 3 laps, the first player, keys not swapped.
struct GameSettings {
  int32_t soundOn = 1;         // 1: sound effects play
  int32_t skillLevel = 0;      // 0 novice, 1 expert, 2 master
  int32_t brightness = 255;    // gamma step; 255 is the identity ramp
  int32_t soundVolume = 100;   // volume level of the options, 50..100
  int32_t lapCount = 3;        // laps of a training or single race
  int32_t currentPlayer = 0;   // index into playerProfiles
  int32_t swapUpDownKeys = 0;  // 1: up and down keys swapped
};

// The committed settings; without "state0.dat" they keep the first-run values.
extern GameSettings gameSettings;

// Reads "state0.dat" into gameSettings: each non-empty field sets its
// setting, the fields from brightness on keep their low 8 bits only.
// A missing file changes nothing, nor does one that fails its check.
void LoadSettings();
// Writes gameSettings to "state0.dat"; false (reported on stderr) on failure.
bool SaveSettings();

// Points currentPlayer back at the first profile when it names none of the
// loaded profiles (with no profiles loaded it is left alone).
void ClampCurrentPlayer();

// The settings' skill level is the current player's own: skillLevel becomes
// the playerSkill of the profile currentPlayer names. True when that changed
// it; without such a profile nothing changes.
bool TakeCurrentPlayersSkill();
