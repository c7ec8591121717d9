#pragma once

#include <string>

#include "platform/image/Image.h"

namespace content {

// The loading screen's pictures, drawn by code.
platform::image::Image IntroPicture();     // the backdrop, 800 x 600
platform::image::Image ProgressPicture();  // the progress bar's fill, 128 x 16
platform::image::Image FramePicture();     // the bar's frame with alpha, 256 x 32

// Writes "textures/intro.jpg", "textures/gun_magic.bmp" and "textures/frame2.tga"
// into the world `folder`. Returns 0, or a negative value after reporting a
// failure on stderr.
int WritePictures(const std::string& folder);

}  // namespace content
