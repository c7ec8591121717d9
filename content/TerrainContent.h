#pragma once

#include <string>

#include "platform/image/Image.h"

namespace content {

// The pictures laid over the terrains, in "textures": "grass.bmp" (the track
// settings' default), the detail picture "seafloor.bmp" laid once over
// every cell (grey about 128, so that the doubled blend keeps the terrain's
// brightness), and one picture for each of the 17 landscape kinds of the
// height maps, repeating without seams.

// The picture of track `track`'s landscape kind (1..17), such as "dunes.bmp".
std::string TerrainPictureName(int track);

platform::image::Image GrassPicture();
platform::image::Image DetailPicture();
platform::image::Image LandscapePicture(int track);

// Writes them all. Returns 0, or a negative value after reporting a failure
// on stderr.
int WriteTerrainPictures(const std::string& folder);

}  // namespace content
