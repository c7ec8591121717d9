/*
 * Writes the launcher icons to a fresh folder, loads each PNG back and compares it pixel for pixel
 * with the image in memory. The pixels read back are then checked for their colour count and for a
 * clean cut-out mask.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/LauncherIcons.h"
#include "platform/image/Image.h"
#include "platform/testing/TestFolder.h"

namespace {

TEST(LauncherIconsTest, FourImagesOfTheirSizeInTheirColoursWrittenAsPngs) {
  const auto folder = platform::testing::FreshTestFolder("icons_");
  ASSERT_EQ(content::WriteLauncherIcons(folder.string()), 0);
  const auto icons = content::LauncherIcons();
  ASSERT_EQ(icons.size(), 4u);
  // Four icons and four expected pairs at the end mean that no pair of size and colours may occur
  // twice.
  std::set<std::pair<uint32_t, uint32_t>> kinds;
  for (const auto& icon : icons) {
    kinds.insert({icon.size, icon.colours});
    platform::image::Image read;
    std::string error;
    ASSERT_TRUE(platform::image::LoadFile((folder / icon.name).string(), read, error))
        << icon.name << ": " << error;
    EXPECT_EQ(read.width, icon.size) << icon.name;
    EXPECT_EQ(read.height, icon.size) << icon.name;
    EXPECT_EQ(read.pixels, icon.image.pixels) << icon.name << " reads back changed";
    std::set<uint32_t> colours;
    int transparent = 0;
    for (uint32_t p : read.pixels) {
      const uint32_t alpha = p >> 24;
      ASSERT_TRUE(alpha == 0 || alpha == 255) << icon.name << ": a mask is opaque or clear";
      if (alpha)
        colours.insert(p);
      else
        ++transparent;
    }
    EXPECT_LE(colours.size(), icon.colours) << icon.name;
    EXPECT_GE(colours.size(), 4u) << icon.name << " is nearly flat";
    EXPECT_GT(transparent, 0) << icon.name << ": the corners are clear";
    EXPECT_EQ(read.At(0, 0) >> 24, 0u) << icon.name;
    EXPECT_EQ(read.At(icon.size / 2, icon.size / 2) >> 24, 255u) << icon.name;
  }
  EXPECT_EQ(kinds,
            (std::set<std::pair<uint32_t, uint32_t>>{{16, 16}, {16, 256}, {32, 16}, {32, 256}}));
}

}  // namespace
