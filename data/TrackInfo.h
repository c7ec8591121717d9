#pragma once

#include <cstdint>
#include <string>

// The information file of a track ("cfg\track%d.inf"): name, country, length,
// opening year and, per skill level, the record lap-average time (minutes,
// seconds, hundredths) of a championship race with its holder.
struct TrackInfo {
  TrackInfo();

  // Resets the record to its defaults, then sets each field the file holds
  // (an empty field keeps the default), so nothing of the track read before
  // is left behind. A missing file gives the defaults.
  void Load(const std::string& name);
  // Writes the record; false (reported on stderr) when it could not be written.
  bool Save(const std::string& name) const;

  char trackName[50];
  char countryName[50];
  int32_t trackLength = 1;  // thousandths of a mile
  int32_t openingYear = 2;
  int32_t bestTime3[3] = {3, 4, 5};    // novice: minutes, seconds, hundredths
  int32_t bestTime4[3] = {6, 7, 8};    // expert
  int32_t bestTime5[3] = {9, 10, 11};  // master
  char bestName3[50];
  char bestName4[50];
  char bestName5[50];
};

// The track chosen last.
extern TrackInfo trackInfo;

// The name of the information file of track `track`: "cfg\track<track>.inf".
std::string TrackInfoFileName(int32_t track);
