#pragma once

#include <cstdint>
#include <deque>
#include <string>

constexpr int TRACK_COUNT = 17;
constexpr int BROOM_COUNT = 4;
// The file of every player's profile, in the working directory.
constexpr char PLAYERS_FILE[] = "players.dat";

// One player's record: name, school, money, brooms, skill and championship
// progress. A new record holds the defaults the loader and the new-player
// action start from.
struct PlayerProfile {
  PlayerProfile();

  // Shuffles `trackOrder` in place: 10 swaps with a random position for each
  // position in turn, so the entries stay a permutation of what they were.
  void ShuffleTrackOrder();

  char playerName[200];
  int32_t stagesDone = 0;                         // championship stages completed, 0..17
  int32_t riderSkin = 0;                          // skin family of the rider model
  int32_t balance = 0;                            // money
  int32_t ownsBroom[BROOM_COUNT] = {1, 0, 0, 0};  // entry k: broom k + 1 owned
  int32_t currentBroom = 1;                       // 1..4
  int32_t schoolIndex = 1;                        // 1..17; school n's home track is track n
  int32_t playerSkill = 0;                        // 0..2
  float championshipTime = 0.0f;    // race times of the championship, hundredths of a second
  int32_t trackOrder[TRACK_COUNT];  // the track of championship stage k is entry k - 1

  // Kept in memory only, never in "players.dat": the championship finishes
  // of this player since the last qualification that did not qualify. Each
  // player has a count of its own, so that no player's third attempt comes
  // from another player's failures, and none is lost by flying as another
  // player for a while. A new run starts every count at 0.
  int32_t failedAttempts = 0;
};

// The default record, as a new one holds it, for the readers that find no
// current profile. It joins no list.
const PlayerProfile& DefaultPlayerProfile();

// Every profile, in the order of "players.dat"; new profiles go in front.
extern std::deque<PlayerProfile> playerProfiles;

// Empties `playerProfiles` and fills it from "players.dat"; a missing file
// gives no profiles. What the file does not hold is carried over from the
// list it replaces: each record read keeps the failed attempts of the record
// it is (the one at its place while the list keeps its length, else one the
// same in every stored field).
void LoadPlayerProfiles();
// Writes every profile to "players.dat". False (reported on stderr) when the
// file could not be written; the old file then stays.
bool SavePlayerProfiles();
// The file behind both: `profiles` read from, or written as, the data file
// `name` in the layout of "players.dat". A record's field outside its range
// takes the default (said on stderr).
void ReadPlayerProfiles(const std::string& name, std::deque<PlayerProfile>& profiles);
bool WritePlayerProfiles(const std::string& name, const std::deque<PlayerProfile>& profiles);

// The profile `currentPlayer` of the settings names, or null when it names
// none (a lost or shortened "players.dat"): every reader must check.
PlayerProfile* CurrentPlayerProfile();
