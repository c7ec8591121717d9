#include <gtest/gtest.h>

#include <filesystem>

#include "content/WorldBuilder.h"

namespace fs = std::filesystem;

TEST(WorldBuilder, WritesEveryFolderTheLoadersOpen) {
  fs::path dir = fs::path(testing::TempDir()) / "world_folders";
  fs::remove_all(dir);
  ASSERT_EQ(content::BuildWorld(dir.string()), 0);
  for (const char* sub : {"cfg", "model", "xfiles", "textures", "sound", "int", "POINTS"})
    EXPECT_TRUE(fs::is_directory(dir / sub)) << sub << " is missing";
  // A second build over an existing world succeeds too.
  EXPECT_EQ(content::BuildWorld(dir.string()), 0);
}
