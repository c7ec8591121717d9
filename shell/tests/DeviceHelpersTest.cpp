/*
 * Checks the helpers that fill materials and lights and that look up media files. The fill tests
 * reuse a record holding old values, to show what is overwritten; the file test searches a folder
 * it creates itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/DeviceHelpers.h"

namespace fs = std::filesystem;
using namespace platform::gfx;

TEST(DeviceHelpers, FillMaterialSetsDiffuseAndAmbientOnly) {
  Material m;
  // Set beforehand so that the clearing is visible.
  m.specular = {9, 9, 9, 9};
  m.power = 5;
  FillMaterial(m, 0.25f, 0.5f, 0.75f, 1.0f);
  for (const ColorValue& c : {m.diffuse, m.ambient}) {
    EXPECT_EQ(c.r, 0.25f);
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_EQ(c.b, 0.75f);
    EXPECT_EQ(c.a, 1.0f);
  }
  EXPECT_EQ(m.specular.r, 0.0f) << "the rest of the record is cleared";
  EXPECT_EQ(m.power, 0.0f);
}

TEST(DeviceHelpers, FillLightNormalisesTheDirectionAndLeavesZeroAlone) {
  Light l;
  // The vector (0, 3, 4) has length 5, so the direction becomes (0, 0.6, 0.8) while the position
  // keeps the raw values.
  FillLight(l, LIGHT_DIRECTIONAL, 0, 3, 4);
  EXPECT_EQ(l.type, uint32_t(LIGHT_DIRECTIONAL));
  EXPECT_EQ(l.diffuse.r, 1.0f);
  EXPECT_EQ(l.diffuse.a, 0.0f);
  EXPECT_EQ(l.position.y, 3.0f);
  EXPECT_FLOAT_EQ(l.direction.y, 0.6f);
  EXPECT_FLOAT_EQ(l.direction.z, 0.8f);
  EXPECT_EQ(l.range, 1000.0f);
  // A zero vector has no length to divide by, so the direction must come out as zeros, not NaN.
  FillLight(l, LIGHT_POINT, 0, 0, 0);
  EXPECT_EQ(l.direction.x, 0.0f);
  EXPECT_EQ(l.direction.y, 0.0f);
  EXPECT_EQ(l.direction.z, 0.0f);
}

TEST(DeviceHelpers, LocateMediaFileFindsDataFilesOrGivesTheNameBack) {
  EXPECT_EQ(GetMediaFolder(), "");
  const fs::path dir = fs::path(testing::TempDir()) / "media_locate";
  fs::create_directories(dir / "Textures");
  std::ofstream(dir / "Textures" / "Sky.bmp") << "x";
  std::string path;
  // Separator and letter case both differ from the file on disk.
  EXPECT_EQ(LocateMediaFile(&path, "textures\\sky.bmp", dir.string()), platform::S_OK);
  EXPECT_TRUE(fs::equivalent(path, dir / "Textures" / "Sky.bmp")) << path;
  EXPECT_EQ(LocateMediaFile(&path, "none.bmp", dir.string()), platform::E_FAIL);
  EXPECT_EQ(path, (dir / "none.bmp").string());
  EXPECT_EQ(LocateMediaFile(nullptr, "none.bmp"), platform::E_INVALIDARG);
  EXPECT_EQ(LocateMediaFile(&path, nullptr), platform::E_INVALIDARG);
}
