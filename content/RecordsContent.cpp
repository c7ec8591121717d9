#include "content/RecordsContent.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "data/BroomInfo.h"
#include "data/TableFile.h"
#include "data/TextFields.h"
#include "data/TrackInfo.h"
#include "platform/Files.h"

namespace content {

namespace {

struct SampleTrack {
  const char* name;
  const char* country;
  int length;  // thousandths of a mile
  int openingYear;
};

// The seventeen tracks of the sample world; track n is the home track of school n.
constexpr SampleTrack TRACKS[] = {
    {"Heatherfold Loop", "Scotland", 2350, 1721},   {"Saltmarsh Run", "England", 2810, 1802},
    {"Vintergap Circuit", "Norway", 3120, 1688},    {"Ambermoor Ring", "Germany", 2640, 1755},
    {"Lantern Cliffs", "Ireland", 2230, 1790},      {"Cedarhollow Course", "Canada", 3410, 1867},
    {"Sierra Brava", "Spain", 2975, 1712},          {"Tidewater Flats", "Netherlands", 2480, 1699},
    {"Kestrel Heights", "Wales", 2720, 1834},       {"Obsidian Gorge", "Iceland", 3050, 1745},
    {"Lindenfeld Park", "Austria", 2590, 1811},     {"Copperdune Track", "Morocco", 3300, 1776},
    {"Whispering Pines", "Finland", 2860, 1823},    {"Redstone Mesa", "United States", 3580, 1889},
    {"Moonwell Vale", "France", 2410, 1703},        {"Jade Terraces", "China", 3190, 1650},
    {"Stormcrown Peak", "Switzerland", 3720, 1901},
};

constexpr const char* HOLDERS[] = {
    "Morwen Ashby",  "Tobias Fenwick", "Ilsa Marrow",     "Corin Vale",     "Petra Quill",
    "Aldo Brannock", "Nessa Thorne",   "Rupert Holloway", "Yara Lindqvist", "Emrys Cole",
    "Signe Ward",    "Oren Blackwood", "Lucia Ferrante",  "Bram Osei",      "Tamsin Reed",
    "Kasimir Holt",  "Wren Adeyemi",   "Hugo Strand",     "Maren Eklund",   "Felix Amberly"};
constexpr int HOLDER_COUNT = sizeof HOLDERS / sizeof HOLDERS[0];

struct SampleBroom {
  const char* name;
  int topSpeed, acceleration, braking, controllability, price;
};

// Each broom is better than the one before in every respect, and dearer.
// The race reads acceleration and braking as units per second squared and
// controllability / 10 as radians of roll per second; the first broom keeps
// up with the sample tracks' rivals at the novice level.
constexpr SampleBroom BROOMS[] = {
    {"Hazel Sweeper", 1500, 600, 800, 8, 1000},
    {"Ash Swift", 1800, 850, 1200, 12, 6000},
    {"Rowan Comet", 2100, 1150, 1600, 16, 15000},
    {"Yew Tempest", 2500, 1500, 2000, 20, 30000},
};

// A record lap of `hundredths` as minutes, seconds, hundredths.
void SetTime(int32_t (&time)[3], int hundredths) {
  time[0] = hundredths / 6000;
  time[1] = hundredths / 100 % 60;
  time[2] = hundredths % 100;
}

// The name the sample world's first player goes by.
constexpr char FIRST_PLAYER_NAME[] = "Player";

// What a world holds where a file of the game's is written.
enum class OldFile { MISSING, READ, UNREADABLE };

OldFile ReadOldTrackFile(const std::string& name, TrackInfo& old) {
  if (!platform::files::PathTaken(platform::files::Resolve(name))) return OldFile::MISSING;
  std::string text;
  if (!TableFile().ReadText(name, text)) return OldFile::UNREADABLE;
  old.Load(name);
  return OldFile::READ;
}

// The track's own facts, which the builder gives; the records are the race's.
bool SameTrackFacts(const TrackInfo& a, const TrackInfo& b) {
  return std::strcmp(a.trackName, b.trackName) == 0 &&
         std::strcmp(a.countryName, b.countryName) == 0 && a.trackLength == b.trackLength &&
         a.openingYear == b.openingYear;
}

void KeepRecords(const TrackInfo& old, TrackInfo& info) {
  std::memcpy(info.bestTime3, old.bestTime3, sizeof info.bestTime3);
  std::memcpy(info.bestTime4, old.bestTime4, sizeof info.bestTime4);
  std::memcpy(info.bestTime5, old.bestTime5, sizeof info.bestTime5);
  std::memcpy(info.bestName3, old.bestName3, sizeof info.bestName3);
  std::memcpy(info.bestName4, old.bestName4, sizeof info.bestName4);
  std::memcpy(info.bestName5, old.bestName5, sizeof info.bestName5);
}

// Writes the track file `name`, keeping the records of one already there.
bool WriteTrackFile(const std::string& name, TrackInfo& info) {
  TrackInfo old;
  switch (ReadOldTrackFile(name, old)) {
    case OldFile::MISSING:
      break;
    case OldFile::READ:
      if (SameTrackFacts(old, info)) return true;
      KeepRecords(old, info);
      break;
    case OldFile::UNREADABLE:
      std::fprintf(stderr, "zephrin-content: %s cannot be read whole; it is left as it stands\n",
                   name.c_str());
      return true;
  }
  return info.Save(name);
}

}  // namespace

int WriteTrackAndBroomInfo(const std::string& folder) {
  const std::string cfg = folder + "/cfg\\";
  int track = 1;
  for (const SampleTrack& t : TRACKS) {
    TrackInfo info;
    SetTextField(info.trackName, t.name);
    SetTextField(info.countryName, t.country);
    info.trackLength = t.length;
    info.openingYear = t.openingYear;
    // About 31 seconds a mile on novice; the records of the harder levels,
    // with faster rivals to chase, are quicker.
    const int novice = t.length * 31 / 10 + (t.openingYear % 97);
    SetTime(info.bestTime3, novice);
    SetTime(info.bestTime4, novice * 92 / 100);
    SetTime(info.bestTime5, novice * 85 / 100);
    SetTextField(info.bestName3, HOLDERS[(track * 3) % HOLDER_COUNT]);
    SetTextField(info.bestName4, HOLDERS[(track * 7 + 1) % HOLDER_COUNT]);
    SetTextField(info.bestName5, HOLDERS[(track * 11 + 2) % HOLDER_COUNT]);
    if (!WriteTrackFile(cfg + "track" + std::to_string(track) + ".inf", info)) return -1;
    ++track;
  }
  int broom = 1;
  for (const SampleBroom& b : BROOMS) {
    BroomInfo info;
    SetTextField(info.broomName, b.name);
    info.topSpeed = b.topSpeed;
    info.acceleration = b.acceleration;
    info.braking = b.braking;
    info.controllability = b.controllability;
    info.price = b.price;
    if (!info.Save(cfg + "broom" + std::to_string(broom) + ".inf")) return -1;
    ++broom;
  }
  return 0;
}

PlayerProfile FirstPlayer() {
  PlayerProfile player;
  SetTextField(player.playerName, FIRST_PLAYER_NAME);
  // A new player's championship flies the tracks in an order of its own.
  player.ShuffleTrackOrder();
  return player;
}

int WriteFirstPlayer(const std::string& folder) {
  if (platform::files::PathTaken(platform::files::Resolve(PLAYERS_FILE, folder))) return 0;
  return WritePlayerProfiles(folder + "/" + PLAYERS_FILE, std::deque<PlayerProfile>{FirstPlayer()})
             ? 0
             : -1;
}

}  // namespace content
