#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Vec3.h"

// A point file of the folder "POINTS": decimal numbers separated by white
// space, three to a point, written in the order z, y, x.

// The points of a point file's text, up to the first one that cannot be
// read whole (cut short by the end, or by a token that is not a number), and
// at most MAX_TRACK_POINTS of them; `overLimit` (when given) tells whether
// the text holds more.
std::vector<Vec3> ParsePointFile(std::string_view text, bool* overLimit = nullptr);

// The points of the point file `name` in the folder "POINTS"; none when it
// cannot be opened or holds more than MAX_POINT_FILE_SIZE bytes. A file of
// more than MAX_TRACK_POINTS points is said on stderr.
std::vector<Vec3> ReadPointFile(const std::string& name);
