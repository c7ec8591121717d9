#pragma once

#include <cstddef>
#include <string>

#include "core/NoIndex.h"

// The counts that the track's files leave open, each far above what a real
// track holds (tens of points, a few lights, rings and figures, some dozens of
// parts). A file that holds more is read up to the limit, and a line on
// stderr names the file and the limit.

// Points of one point file: every point's index stays below NO_INDEX, the
// path search's hint that asks for every point.
constexpr size_t MAX_TRACK_POINTS = NO_INDEX;
constexpr size_t MAX_TRACK_LIGHTS = 256;   // entries of the lights file
constexpr size_t MAX_BLUE_RINGS = 1000;    // NumBlueRings of a track file
constexpr size_t MAX_FILE_FIGURES = 1000;  // figures of a track or menu scene file
constexpr size_t MAX_FILE_PARTS = 10000;   // parts of all the figures of one file

// The bytes each file may hold, which follow from those counts. A file that
// holds more is not read at all, and a line on stderr says so.
//
// A number as the files write it (sign, digits, point, decimals) with the
// blanks after it takes well under NUMBER_TEXT_BYTES; a label of the lights
// file, at most 99 characters, with its blanks under LABEL_TEXT_BYTES.
constexpr size_t NUMBER_TEXT_BYTES = 32;
constexpr size_t LABEL_TEXT_BYTES = 128;
// Three numbers a point: 959904 bytes.
constexpr size_t MAX_POINT_FILE_SIZE = MAX_TRACK_POINTS * 3 * NUMBER_TEXT_BYTES;
// A label and the ambient colour, then 13 labels and 26 numbers a light.
constexpr size_t MAX_LIGHTS_FILE_SIZE = (1 + 13 * MAX_TRACK_LIGHTS) * LABEL_TEXT_BYTES +
                                        (1 + 26 * MAX_TRACK_LIGHTS) * NUMBER_TEXT_BYTES;
// A track file holds the 23 settings of the track; a figure's block holds 12
// keys of its own, and each of its parts an instance block of 12 keys that
// may name a definition block of 12 keys of its own. A key, written in its
// block with its value of up to five numbers (or a name), the blanks and its
// share of the blocks' braces, takes well under KEY_TEXT_BYTES. The container
// adds at most 8 bytes of padding and the 4 of its check value. The menu
// scene file has the same limits. About 31 MiB in all.
constexpr size_t KEY_TEXT_BYTES = 128;
constexpr size_t MAX_TRACK_FILE_SIZE =
    (23 + MAX_FILE_FIGURES * 12 + MAX_FILE_PARTS * 2 * 12) * KEY_TEXT_BYTES + 8 + 4;

// Says that `fileName` holds more than `limit` `items` ("points") and that
// only that many are used.
void ReportOverLimit(const std::string& fileName, size_t limit, const char* items);
