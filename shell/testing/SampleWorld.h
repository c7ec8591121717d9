#pragma once

// Test support: a folder that is the sample world the build made, without
// the files a game run saves there. Someone who played from build/<preset>/world
// leaves "state0.dat", "players.dat" and "table.dat" behind, and later builds
// keep them (and the first player the builder wrote); a test's world starts
// with no settings, no players and no TOP 10, and writes its own. The track
// files may hold records set in play.

#include <filesystem>
#include <string>

#include "platform/testing/TestFolder.h"

namespace shell_testing {

inline std::filesystem::path SampleWorldFolder(const std::string& prefix) {
  namespace fs = std::filesystem;
  const fs::path folder = platform::testing::FreshTestFolder(prefix);
  for (const fs::directory_entry& entry : fs::directory_iterator(ZEPHRIN_BINARY_DIR "/world")) {
    const std::string name = entry.path().filename().string();
    if (name == "state0.dat" || name == "players.dat" || name == "table.dat") continue;
    if (entry.is_directory())
      fs::create_directory_symlink(entry.path(), folder / name);
    else
      fs::create_symlink(entry.path(), folder / name);
  }
  return folder;
}

// Gives a world made by SampleWorldFolder a "cfg" folder of its own: copies
// of the track and broom information files, which a race rewrites (a save
// follows a link to the sample world's file), and links to the rest.
inline void OwnRecordsFolder(const std::filesystem::path& world) {
  namespace fs = std::filesystem;
  const fs::path cfg = world / "cfg";
  const fs::path sampleCfg = fs::read_symlink(cfg);
  fs::remove(cfg);
  fs::create_directory(cfg);
  for (const fs::directory_entry& entry : fs::directory_iterator(sampleCfg)) {
    if (entry.path().extension() == ".inf")
      fs::copy_file(entry.path(), cfg / entry.path().filename());
    else
      fs::create_symlink(entry.path(), cfg / entry.path().filename());
  }
}

}  // namespace shell_testing
