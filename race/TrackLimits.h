#pragma once

#include <cstddef>
#include <string>

// The counts that the track's files leave open, each far above what a real
// track holds (tens of points, a few lights, rings and figures, some dozens of
// parts). A file that holds more is read up to the limit, and a line on
// stderr names the file and the limit.

constexpr size_t MAX_TRACK_POINTS = 10000;  // points of one point file
constexpr size_t MAX_TRACK_LIGHTS = 256;    // entries of the lights file
constexpr size_t MAX_BLUE_RINGS = 1000;     // NumBlueRings of a track file
constexpr size_t MAX_FILE_FIGURES = 1000;   // figures of a track or menu scene file
constexpr size_t MAX_FILE_PARTS = 10000;    // parts of all the figures of one file

// Says that `fileName` holds more than `limit` `items` ("points") and that
// only that many are used.
void ReportOverLimit(const std::string& fileName, size_t limit, const char* items);
