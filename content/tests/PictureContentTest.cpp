/*
 * Builds a whole world and loads three of its pictures back, checking that size and alpha survive
 * the trip through JPEG, BMP and TGA, then examines the frame picture in memory. The folder is
 * emptied first so that a picture from an earlier run cannot pass for a new one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/PictureContent.h"
#include "content/WorldBuilder.h"

namespace fs = std::filesystem;
using platform::image::Image;

TEST(PictureContent, WritesTheLoadingScreenPicturesInTheirFormats) {
  fs::path dir = fs::path(testing::TempDir()) / "world_pictures";
  fs::remove_all(dir);
  ASSERT_EQ(content::BuildWorld(dir.string()), 0);
  struct Case {
    const char* name;
    uint32_t width, height;
    bool alpha;
  } cases[] = {{"textures/intro.jpg", 800, 600, false},
               {"textures/gun_magic.bmp", 128, 16, false},
               {"textures/frame2.tga", 256, 32, true}};
  for (const Case& c : cases) {
    Image img;
    std::string error;
    ASSERT_TRUE(platform::image::LoadFile((dir / c.name).string(), img, error))
        << c.name << ": " << error;
    EXPECT_EQ(img.width, c.width) << c.name;
    EXPECT_EQ(img.height, c.height) << c.name;
    EXPECT_EQ(img.hasAlpha, c.alpha) << c.name;
  }
  // The frame is a rim: clear in its middle, opaque on its edge.
  Image frame = content::FramePicture();
  // In a picture 256 by 32, (128, 16) is the centre and (128, 1) lies one row in from the edge.
  EXPECT_EQ(frame.At(128, 16) >> 24, 0u) << "the frame's inside is not clear";
  EXPECT_EQ(frame.At(128, 1) >> 24, 255u) << "the frame's rim is not opaque";
}
