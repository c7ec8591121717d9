#pragma once

#include <cstdint>
#include <vector>

#include "platform/image/Codecs.h"

namespace content {

// The 17 landscapes the tracks are flown over, one per track, as the program
// carries them: 128 x 128 bitmaps of 8 bits whose palette entry k is the grey
// 255 - k, the grey of a pixel being the height of its sample.
constexpr int HEIGHT_MAP_COUNT = 17;
constexpr uint32_t HEIGHT_MAP_SIZE = 128;

// The program resource number of track `track` (1..17): 1000 x track.
constexpr uint32_t HeightMapResource(int track) {
  return uint32_t(track) * 1000;
}

// Heights 0..255 of track `track` (1..17), rows from the top of the picture:
// the track's landscape with a valley carved under its course (see Courses.h),
// every sample within the corridor at least 240 below the course.
std::vector<uint8_t> HeightField(int track);

// The landscape of track `track` before the course is carved into it, 0..1
// (1 is height 255), at sample (row, column); fractions lie between samples.
float LandscapeLevel(int track, float row, float column);

// How far each side of the course the valley floor reaches, how far below
// the course it lies, and how steeply its sides rise.
constexpr float VALLEY_HALF_WIDTH = 750.0f;
constexpr float VALLEY_DEPTH = 240.0f;
constexpr float VALLEY_SLOPE = 0.5f;

// The picture of HeightField(track), palettised as described above.
platform::image::IndexedImage HeightMapPicture(int track);

}  // namespace content
