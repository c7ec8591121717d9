#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The two keys of the encrypted data files. They are settings kept here and
// nowhere else: the track files and the menu scene file use the track-file
// key, every file written through the table file uses the data-file key.
// Each can be set otherwise for data sets made with other keys.

using CipherKey = std::array<uint8_t, 8>;

// The first 8 bytes of `text`, padded with zero bytes: a 7-character key
// string gets its terminating zero as the eighth key byte.
CipherKey KeyFromText(std::string_view text);

const CipherKey& TrackFileKey();
const CipherKey& DataFileKey();
// The key from the text's first 8 bytes; an empty text gives the game's own.
void SetTrackFileKey(std::string_view text);
void SetDataFileKey(std::string_view text);
// Both keys back to the built-in ones, as a fresh process holds them.
void ResetFileKeys();
