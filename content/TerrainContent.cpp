/*
 * Paints the ground pictures of the world from tiling noise and writes them as bitmaps under
 * "textures/". A table gives each landscape its file name, colours and roughness, and one painter
 * turns such an entry and a seed into a picture, for the landscapes and the common grass alike.
 * The name and the picture of a track are looked up by the same wrapped index, so the two must
 * change together. Fixed seeds make every run paint the same pictures.
 */
#include "content/TerrainContent.h"

#include <cmath>

#include "content/HeightMaps.h"
#include "content/TilePainting.h"
#include "content/WorldFile.h"

namespace content {

namespace {

using platform::image::Image;

constexpr uint32_t SIZE = 256;

// How a landscape's ground looks: two colours mixed by broad noise, a third
// in patches, and how rough the fine grain is.
struct Ground {
  const char* picture;
  Paint low, high, patch;
  float patches;  // share of the ground the patch colour covers, 0..1
  // Full swing of the brightness: 0.25 lets it vary from 0.875 to 1.125.
  float grain;
};

// In the order of the height maps' landscape kinds.
const Ground GROUNDS[HEIGHT_MAP_COUNT] = {
    {"hills.bmp", {70, 130, 45}, {105, 160, 60}, {60, 100, 40}, 0.25f, 0.25f},      // rolling hills
    {"valley.bmp", {60, 120, 50}, {95, 145, 65}, {110, 100, 70}, 0.2f, 0.25f},      // river valley
    {"alpine.bmp", {90, 120, 70}, {125, 130, 120}, {150, 150, 145}, 0.3f, 0.35f},   // mountains
    {"terraces.bmp", {150, 150, 70}, {110, 140, 60}, {170, 150, 90}, 0.35f, 0.2f},  // plateau
    {"coast.bmp", {200, 185, 130}, {120, 150, 80}, {90, 130, 70}, 0.4f, 0.2f},      // coast
    {"dunes.bmp", {215, 185, 120}, {235, 210, 150}, {190, 160, 100}, 0.2f, 0.15f},  // dunes
    {"cliffs.bmp", {120, 110, 95}, {150, 140, 120}, {90, 110, 70}, 0.3f, 0.4f},     // harbour
    {"lakeland.bmp", {70, 125, 70}, {100, 150, 85}, {80, 110, 110}, 0.3f, 0.25f},   // lakes
    {"ridges.bmp", {110, 105, 95}, {140, 135, 125}, {80, 100, 60}, 0.25f, 0.45f},   // ridges
    {"plains.bmp", {170, 160, 80}, {140, 150, 70}, {190, 180, 110}, 0.3f, 0.2f},    // plains
    {"volcanic.bmp", {60, 50, 48}, {95, 70, 60}, {140, 60, 40}, 0.15f, 0.35f},      // volcanoes
    {"lowlands.bmp", {80, 140, 60}, {110, 160, 75}, {45, 85, 35}, 0.3f, 0.25f},     // knolls
    {"downs.bmp", {95, 150, 70}, {130, 170, 90}, {160, 165, 120}, 0.2f, 0.2f},      // round basin
    {"forest.bmp", {35, 75, 35}, {55, 100, 45}, {80, 70, 45}, 0.25f, 0.35f},       // wooded valleys
    {"mesa.bmp", {180, 100, 60}, {205, 140, 90}, {150, 80, 50}, 0.3f, 0.3f},       // mesas
    {"steppe.bmp", {140, 135, 80}, {110, 125, 70}, {165, 150, 100}, 0.3f, 0.25f},  // oval bowl
    {"heath.bmp", {110, 80, 95}, {90, 110, 60}, {140, 100, 120}, 0.35f, 0.3f},  // crossing valleys
};

Image GroundPicture(const Ground& g, uint32_t seed) {
  Image image;
  image.width = image.height = SIZE;
  for (uint32_t y = 0; y < SIZE; ++y)
    for (uint32_t x = 0; x < SIZE; ++x) {
      const float fx = float(x), fy = float(y);
      Paint c = Mix(g.low, g.high, TileFbm(fx, fy, SIZE, 4, 3, seed));
      // The seed offsets give patches and grain noise of their own, so they do not simply follow
      // the broad colour mix.
      const float patch = TileFbm(fx, fy, SIZE, 16, 2, seed + 10);
      // The patch colour fades in above the threshold instead of starting at a hard edge. With
      // patches 0.25 it begins at noise 0.75 and reaches its cap of 0.7 at 0.925, so some of the
      // ground colour still shows through.
      if (patch > 1 - g.patches) c = Mix(c, g.patch, std::min(0.7f, (patch - 1 + g.patches) * 4));
      const float grain = TileFbm(fx, fy, SIZE, 64, 2, seed + 20);
      image.pixels.push_back(Argb(Scaled(c, 1 - g.grain / 2 + g.grain * grain)));
    }
  return image;
}

}  // namespace

std::string TerrainPictureName(int track) {
  // Tracks count from 1. Adding the count before the remainder keeps the index from going negative
  // for track 0, which gets the last entry; one past the last track gets the first.
  return GROUNDS[(track - 1 + HEIGHT_MAP_COUNT) % HEIGHT_MAP_COUNT].picture;
}

Image GrassPicture() {
  return GroundPicture({"grass.bmp", {64, 128, 40}, {96, 156, 56}, {120, 150, 70}, 0.2f, 0.3f},
                       101);
}

Image LandscapePicture(int track) {
  // The seed uses the track itself, not the wrapped index, so a track past the end repeats the
  // colours but not the pattern.
  return GroundPicture(GROUNDS[(track - 1 + HEIGHT_MAP_COUNT) % HEIGHT_MAP_COUNT],
                       uint32_t(track) * 977u);
}

Image DetailPicture() {
  Image image;
  image.width = image.height = 128;
  for (uint32_t y = 0; y < 128; ++y)
    for (uint32_t x = 0; x < 128; ++x) {
      const float n = TileFbm(float(x), float(y), 128, 16, 3, 55);
      // Grey centred on 128: noise from 0 to 1 gives 72 to 184.
      const float v = 128 + 56 * (n - 0.5f) * 2;
      image.pixels.push_back(Argb({v, v, v}));
    }
  return image;
}

// Stops at the first picture that cannot be written and returns -1; those already written stay in
// place.
int WriteTerrainPictures(const std::string& folder) {
  if (!WriteWorldPicture(folder, "textures/grass.bmp", GrassPicture()) ||
      !WriteWorldPicture(folder, "textures/seafloor.bmp", DetailPicture()))
    return -1;
  for (int track = 1; track <= HEIGHT_MAP_COUNT; ++track)
    if (!WriteWorldPicture(folder, "textures/" + TerrainPictureName(track),
                           LandscapePicture(track)))
      return -1;
  return 0;
}

}  // namespace content
