#pragma once

#include <string>

#include "platform/image/Image.h"

namespace content {

// The pictures of the sprite particles, drawn by code. The glows are white
// so that a particle's colour tints them; the BMP frames have no alpha and
// are drawn added to the scene, so their black adds nothing.
platform::image::Image SparkPicture();     // "spark.tga": a four-rayed glow, 64 x 64
platform::image::Image TrailPicture();     // "particle.tga": a soft dot, 32 x 32
platform::image::Image FireballPicture();  // "fire_ball0.tga": a burning ball, 64 x 64
// "blow00<frame>.bmp", frames 0 to 16: a burst of fire that swells and
// burns out, 128 x 128.
platform::image::Image ExplosionFrame(int frame);
// "parti<frame>.bmp", frames 0 to 7: a twinkle that flares and fades, 64 x 64.
platform::image::Image SparkleFrame(int frame);

constexpr int EXPLOSION_FRAMES = 17;
constexpr int SPARKLE_FRAMES = 8;

// Writes the pictures above into `folder`'s "textures", with "tree1.tga", the
// tree the track settings name when a track names none. Returns 0, or a
// negative value after reporting a failure on stderr.
int WriteParticlePictures(const std::string& folder);

}  // namespace content
