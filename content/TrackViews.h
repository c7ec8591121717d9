#pragma once

#include "platform/image/Image.h"

namespace content {

// The track choice's preview of track `track` (1..17): a 5:4 top view of
// its landscape, shaded by height and slope, with its course and the start
// drawn over it, rows along the world's x as in the height map; opaque.
constexpr uint32_t TRACK_VIEW_WIDTH = 320;
constexpr uint32_t TRACK_VIEW_HEIGHT = 256;
platform::image::Image TrackViewPicture(int track);

}  // namespace content
