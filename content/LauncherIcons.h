#pragma once

#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace content {

// One image of the launcher's icon: a broom crossing a crescent moon on a
// night-blue disc, outside which the image is transparent.
struct LauncherIcon {
  std::string name;  // "launcher-16x16-16.png": side and colours
  uint32_t size;     // 16 or 32 pixels a side
  uint32_t colours;  // 16 or 256: every opaque pixel is one of the palette's
  platform::image::Image image;
};

// The four images: 16 and 32 pixels, each in 16 and in 256 colours.
std::vector<LauncherIcon> LauncherIcons();

// Writes them as PNGs into `folder` (the launcher's own). Returns 0, or a
// negative value after reporting a failure on stderr.
int WriteLauncherIcons(const std::string& folder);

}  // namespace content
