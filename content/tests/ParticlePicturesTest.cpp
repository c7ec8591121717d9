/*
 * Writes the particle pictures to a fresh folder and loads them back by name, checking that the
 * corner will vanish when the picture is drawn: through zero alpha in the .tga pictures, through
 * black in the .bmp frames. The second test takes frames straight from the frame functions, with
 * no files, and compares counts of bright pixels to see each effect grow and fade. Both rely on
 * pixels packed with alpha in the top byte and red in the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "content/ParticlePictures.h"
#include "platform/image/Codecs.h"
#include "platform/testing/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::image::Image;

uint32_t Alpha(uint32_t argb) {
  return argb >> 24;
}
uint32_t Red(uint32_t argb) {
  return (argb >> 16) & 0xFF;
}

// Pixels of the picture brighter than half in red.
int Bright(const Image& img) {
  // The comparison is strict: 0xFF804020 has red 0x80 = 128 and is not counted, 129 is.
  int n = 0;
  for (uint32_t p : img.pixels) n += Red(p) > 128 ? 1 : 0;
  return n;
}

TEST(ParticlePictures, EveryPictureTheParticlesNameIsWrittenAndReadsBack) {
  const fs::path world = platform::testing::FreshTestFolder("particle_pictures_");
  fs::create_directories(world / "textures");
  ASSERT_EQ(content::WriteParticlePictures(world.string()), 0);

  std::vector<std::string> names = {"spark.tga", "particle.tga", "fire_ball0.tga", "tree1.tga"};
  // The number is not padded, so frame 4 is blow004.bmp and frame 16 would be blow0016.bmp.
  for (int i = 0; i < content::EXPLOSION_FRAMES; ++i)
    names.push_back("blow00" + std::to_string(i) + ".bmp");
  for (int i = 0; i < content::SPARKLE_FRAMES; ++i)
    names.push_back("parti" + std::to_string(i) + ".bmp");
  for (const std::string& name : names) {
    Image img;
    std::string error;
    ASSERT_TRUE(platform::image::LoadFile((world / "textures" / name).string(), img, error))
        << name << ": " << error;
    const uint32_t corner = img.At(0, 0);
    if (name.ends_with(".tga")) {
      uint32_t most = 0;
      for (uint32_t p : img.pixels) most = std::max(most, Alpha(p));
      EXPECT_TRUE(img.hasAlpha) << name;
      EXPECT_EQ(Alpha(corner), 0u) << name << ": the corner is not cut out";
      EXPECT_GT(most, 200u) << name << ": everything is cut out";
    } else {
      EXPECT_EQ(corner & 0xFFFFFF, 0u) << name << ": a frame drawn added needs a black corner";
    }
  }
}

TEST(ParticlePictures, TheExplosionSwellsAndBurnsOutAndTheSparkleFlares) {
  using content::ExplosionFrame;
  using content::SparkleFrame;
  EXPECT_LT(Bright(ExplosionFrame(0)), Bright(ExplosionFrame(4))) << "the burst swells";
  EXPECT_GT(Bright(ExplosionFrame(4)), Bright(ExplosionFrame(16))) << "and burns out";
  EXPECT_LT(Bright(SparkleFrame(0)), Bright(SparkleFrame(3)));
  EXPECT_GT(Bright(SparkleFrame(3)), Bright(SparkleFrame(7)));
}

}  // namespace
