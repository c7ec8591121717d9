#include "content/RecordsContent.h"

#include <string>

#include "data/BroomInfo.h"
#include "data/TextFields.h"
#include "data/TrackInfo.h"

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
    if (!info.Save(cfg + "track" + std::to_string(track) + ".inf")) return -1;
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

}  // namespace content
