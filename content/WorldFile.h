#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace content {

// Writes `bytes` as the file `name` (folders joined with '/') of the world
// `folder`, replacing it whole; false after a line on stderr.
bool WriteWorldFile(const std::string& folder, const std::string& name,
                    const std::vector<uint8_t>& bytes);

// Writes a picture in the format its name ends in: ".bmp" (24 bits) or
// ".tga" (32 bits with its alpha).
bool WriteWorldPicture(const std::string& folder, const std::string& name,
                       const platform::image::Image& picture);

}  // namespace content
