/*
 * Turns player records into one run of tab-separated fields and back. Records have no separator or
 * count, so reader and writer must agree on the number and order of fields. Each record read
 * starts from the defaults, takes its fields from the text and is then checked, so that values
 * used as indexes elsewhere lie in their ranges.
 */
#include "data/PlayerProfile.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "core/Random.h"
#include "data/TableFile.h"
#include "data/TextFields.h"
#include "platform/Report.h"

namespace {

// Writes 29 fields, each followed by a tab: the name, 10 integers, the time and 17 tracks. A field
// added here must be added at the same place in ReadPlayerProfiles, or every later field shifts,
// through all the records behind it.
void AppendProfile(std::string& text, const PlayerProfile& p) {
  text += CleanField(FieldText(p.playerName));
  AppendFormatted(text, "\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%f\t", p.stagesDone, p.riderSkin,
                  p.balance, p.ownsBroom[0], p.ownsBroom[1], p.ownsBroom[2], p.ownsBroom[3],
                  p.currentBroom, p.schoolIndex, p.playerSkill,
                  static_cast<double>(p.championshipTime));
  for (int32_t track : p.trackOrder) AppendFormatted(text, "%d\t", track);
}

// A field outside its range takes the default, said on stderr once a run:
// the profiles are read again at several screens, and the file keeps the
// value until a save.
void CheckRange(int32_t& field, int32_t low, int32_t high, int32_t fallback, const char* what,
                size_t record) {
  // Both bounds are allowed values.
  if (field >= low && field <= high) return;
  std::string line;
  AppendFormatted(line, "%s: record %zu: %s %d is not %d..%d; %d is used.", PLAYERS_FILE,
                  record + 1, what, field, low, high, fallback);
  platform::ReportOnce(line);
  field = fallback;
}

// The values other records and files are looked up by: schools, skills,
// stages, brooms and the championship's tracks.
void CheckLoadedProfile(PlayerProfile& p, size_t record) {
  const PlayerProfile defaults;
  CheckRange(p.stagesDone, 0, TRACK_COUNT, defaults.stagesDone, "stagesDone", record);
  CheckRange(p.currentBroom, 1, BROOM_COUNT, defaults.currentBroom, "currentBroom", record);
  CheckRange(p.schoolIndex, 1, TRACK_COUNT, defaults.schoolIndex, "schoolIndex", record);
  CheckRange(p.playerSkill, 0, 2, defaults.playerSkill, "playerSkill", record);
  // Indexed by track number 1..17, so entry 0 stays unused.
  bool seen[TRACK_COUNT + 1] = {};
  bool permutation = true;
  for (int32_t track : p.trackOrder) {
    // The range is tested first because `track` then serves as an index. 17 entries in 1..17
    // without a repeat must be a permutation, so no count is needed afterwards; a second 5 fails
    // here.
    if (track < 1 || track > TRACK_COUNT || seen[track]) {
      permutation = false;
      break;
    }
    seen[track] = true;
  }
  if (!permutation) {
    std::string line;
    AppendFormatted(line, "%s: record %zu: the track order is not the tracks 1..%d; 1..%d is used.",
                    PLAYERS_FILE, record + 1, TRACK_COUNT, TRACK_COUNT);
    platform::ReportOnce(line);
    // The whole order is replaced, since mending one entry alone could repeat a track that stands
    // elsewhere.
    std::copy(std::begin(defaults.trackOrder), std::end(defaults.trackOrder), p.trackOrder);
  }
}

}  // namespace

// The two arrays without initialisers in the class get their values here; by default stage k is
// flown on track k.
PlayerProfile::PlayerProfile() {
  SetTextField(playerName, "noname");
  for (int i = 0; i < TRACK_COUNT; ++i) trackOrder[i] = i + 1;
}

const PlayerProfile& DefaultPlayerProfile() {
  // Built on the first call and kept until the program ends, so the reference may be held.
  static const PlayerProfile defaultProfile;
  return defaultProfile;
}

void PlayerProfile::ShuffleTrackOrder() {
  for (int i = 0; i < TRACK_COUNT; ++i) {
    // That makes 170 swaps in all; a draw of position i itself swaps an entry with itself and
    // changes nothing.
    for (int n = 0; n < 10; ++n) std::swap(trackOrder[i], trackOrder[RandomInt(0, TRACK_COUNT)]);
  }
}

void ReadPlayerProfiles(const std::string& name, std::deque<PlayerProfile>& profiles) {
  // The old records are gone from here on, so LoadPlayerProfiles moves them out first to carry
  // over the failed attempts.
  profiles.clear();
  TableFile file;
  std::string text;
  file.ReadText(name, text);
  FieldReader fields(text);
  while (!fields.AtEnd()) {
    // The record is filled in place at the end of the list, which keeps the order of the file.
    PlayerProfile& p = profiles.emplace_back();
    fields.ReadText(p.playerName);
    fields.ReadInt(p.stagesDone);
    fields.ReadInt(p.riderSkin);
    fields.ReadInt(p.balance);
    for (int32_t& owned : p.ownsBroom) fields.ReadInt(owned);
    fields.ReadInt(p.currentBroom);
    fields.ReadInt(p.schoolIndex);
    fields.ReadInt(p.playerSkill);
    // The time is read as an integer like every number field: its fraction is dropped.
    const std::string_view time = fields.Next();
    // A time written as 4512.750000 comes back as 4512, which is why SameStoredRecord compares
    // times without their fraction.
    if (!time.empty()) p.championshipTime = static_cast<float>(TextToInt(time));
    for (int32_t& track : p.trackOrder) fields.ReadInt(track);
    // Runs once the whole record is read; the index counts from 0 and the messages add 1.
    CheckLoadedProfile(p, profiles.size() - 1);
  }
}

bool WritePlayerProfiles(const std::string& name, const std::deque<PlayerProfile>& profiles) {
  std::string text;
  // The text is complete before the file is touched.
  for (const PlayerProfile& p : profiles) AppendProfile(text, p);
  TableFile file;
  return file.WriteText(name, text);
}
