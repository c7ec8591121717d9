#pragma once

#include <string>

#include "platform/image/Image.h"

namespace content {

// The race's heads-up pictures, drawn by code, each with alpha.
platform::image::Image PlayerDotPicture();          // "crist_red.tga": a red crystal, 32 x 32
platform::image::Image PlaceDotPicture(int place);  // "<place>.tga": a dot with the number
platform::image::Image LeftPanelPicture();          // "gi_left_down.tga": the radar's corner
platform::image::Image CentrePanelPicture();        // "gi_center_down.tga": a bar's backing

// Writes the pictures above into `folder`'s "textures", the place dots for
// places 1 to 17. Returns 0, or a negative value after reporting a failure
// on stderr.
int WriteHudPictures(const std::string& folder);

}  // namespace content
