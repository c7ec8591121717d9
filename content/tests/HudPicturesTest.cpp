/*
 * Checks the race display's pictures in two ways: the written files are loaded back and must have
 * a transparent corner, and the place dots are drawn in memory and must carry distinct, visible
 * numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "content/HudPictures.h"
#include "platform/image/Codecs.h"
#include "platform/testing/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::image::Image;

TEST(HudPictures, EveryHudPictureIsWrittenWithACutOutCorner) {
  const fs::path world = platform::testing::FreshTestFolder("hud_pictures_");
  fs::create_directories(world / "textures");
  ASSERT_EQ(content::WriteHudPictures(world.string()), 0);
  std::vector<std::string> names = {"crist_red.tga", "gi_left_down.tga", "gi_center_down.tga"};
  for (int place = 1; place <= 17; ++place) names.push_back(std::to_string(place) + ".tga");
  for (const std::string& name : names) {
    Image img;
    std::string error;
    ASSERT_TRUE(platform::image::LoadFile((world / "textures" / name).string(), img, error))
        << name << ": " << error;
    EXPECT_TRUE(img.hasAlpha) << name;
    // Pixels hold alpha in the top byte, so the shift leaves 0 for a fully clear one.
    EXPECT_EQ(img.At(0, 0) >> 24, 0u) << name << ": the corner is not cut out";
  }
}

TEST(HudPictures, EachPlaceDotShowsItsOwnNumberInWhite) {
  std::set<std::vector<uint32_t>> seen;
  for (int place = 1; place <= 17; ++place) {
    const Image dot = content::PlaceDotPicture(place);
    int white = 0;
    // The mask drops alpha, so white counts at any opacity.
    for (uint32_t p : dot.pixels) white += (p & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
    EXPECT_GT(white, 20) << "place " << place << " shows no number";
    // insert reports false when an earlier dot had exactly the same pixels.
    EXPECT_TRUE(seen.insert(dot.pixels).second) << "place " << place << " looks like another";
  }
}

}  // namespace
