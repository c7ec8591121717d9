#pragma once

#include <string>

namespace content {

// Writes the sample world's track information files "cfg\track1.inf" ..
// "cfg\track17.inf" and broom information files "cfg\broom1.inf" ..
// "cfg\broom4.inf" into `folder` (whose "cfg" folder must exist), through the
// game's own writers. Returns 0, or -1 when a file could not be written.
int WriteTrackAndBroomInfo(const std::string& folder);

}  // namespace content
