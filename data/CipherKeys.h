#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The two keys of the encrypted data files. They are settings kept here and
// nowhere else: the track files and the menu scene file use the track-file
// key, every file written through the table file uses the data-file key.
// Each can be overridden from the environment (ZEPHRIN_TRACK_FILE_KEY,
// ZEPHRIN_DATA_FILE_KEY) for data sets made with other keys.

using CipherKey = std::array<uint8_t, 8>;

// The first 8 bytes of `text`, padded with zero bytes: a 7-character key
// string gets its terminating zero as the eighth key byte.
CipherKey KeyFromText(std::string_view text);

const CipherKey& TrackFileKey();
const CipherKey& DataFileKey();
