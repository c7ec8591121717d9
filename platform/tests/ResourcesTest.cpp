/*
 * Holds the program's built-in height maps to what the terrain needs: seventeen numbered pictures,
 * 128 by 128, grey and with real relief, and an empty result for numbers in between or outside.
 */
#include <gtest/gtest.h>

#include "platform/Resources.h"
#include "platform/image/Image.h"

TEST(ProgramResources, HoldsSeventeenGreyHeightMapsOfTheTerrainSize) {
  for (uint32_t number = 1000; number <= 17000; number += 1000) {
    std::span<const uint8_t> bytes = platform::FindResource(number);
    ASSERT_FALSE(bytes.empty()) << "resource " << number << " is missing";
    platform::image::Image map;
    std::string error;
    ASSERT_TRUE(platform::image::Decode(bytes, map, error)) << number << ": " << error;
    EXPECT_EQ(map.width, 128u) << number;
    EXPECT_EQ(map.height, 128u) << number;
    // In a bitmap file byte 28 is the low byte of the bits per pixel: 14 bytes of file header,
    // then offset 14 in the info header.
    ASSERT_EQ(bytes[28], 8) << number << " is not an 8-bit bitmap";
    uint32_t lowest = 255, highest = 0;
    for (uint32_t p : map.pixels) {
      const uint32_t grey = p & 0xFF;
      ASSERT_TRUE(grey == ((p >> 8) & 0xFF) && grey == ((p >> 16) & 0xFF)) << number;
      lowest = std::min(lowest, grey);
      highest = std::max(highest, grey);
    }
    EXPECT_GT(highest - lowest, 40u) << "resource " << number << " is nearly flat";
  }
}

TEST(ProgramResources, UnknownNumbersFindNothing) {
  for (uint32_t number : {0u, 1u, 999u, 1001u, 18000u, 0xFFFFFFFFu})
    EXPECT_TRUE(platform::FindResource(number).empty()) << number;
}
