// ZEPHRIN_START_RACE=mode,track: after start-up, what the track choice does
// for that track (in the championship, that stage) and then its Start.
#include "devtools/StartRaceControl.h"

#include <cstdio>
#include <string>

#include "devtools/DevControls.h"
#include "menus/TrackChoice.h"
#include "race/RaceState.h"

bool ParseStartRace(const std::string& text, int32_t& mode, int32_t& track) {
  int m = 0, t = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%d,%d%c", &m, &t, &end) != 2) return false;
  if (m < MODE_TRAINING || m > MODE_CHAMPIONSHIP || t < 1 || t > 17) return false;
  mode = m;
  track = t;
  return true;
}

void StartRaceFromEnvironment() {
  const std::string& value = DevControls::Get().startRace;
  if (value.empty()) return;
  int32_t mode = 0, track = 0;
  if (!ParseStartRace(value, mode, track)) {
    std::fprintf(stderr,
                 "ZEPHRIN_START_RACE=%s: expected mode,track (mode 0 to 2, track 1 to 17)\n",
                 value.c_str());
    return;
  }
  StartRaceOnTrack(mode, track);
}
