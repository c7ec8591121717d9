#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "platform/Files.h"
#include "platform/testing/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// The program `name` where a root's search path would find it; empty when
// it is not installed.
std::string Installed(const std::string& name) {
  for (const char* folder :
       {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    const std::string path = std::string(folder) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// A shell command's argument, quoted.
std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  for (const char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A small FAT file system mounted read-write through FUSE (fusefat), as a USB
// stick or a shared folder is: no modes, no hard links. Unmounted at the end.
class FatFolder {
 public:
  // Empty when it is mounted, else why it cannot be.
  std::string Mount(const fs::path& folder) {
    if (!fs::exists("/dev/fuse")) return "there is no /dev/fuse";
    const std::string fusefat = Installed("fusefat"), mkfs = Installed("mkfs.vfat");
    unmount_ = Installed("fusermount");
    if (unmount_.empty()) unmount_ = Installed("fusermount3");
    if (fusefat.empty() || mkfs.empty() || unmount_.empty())
      return "fusefat, mkfs.vfat (dosfstools) or fusermount (fuse3) is not installed";
    const fs::path image = folder / "fat.img";
    mountPoint_ = folder / "fat";
    fs::create_directories(mountPoint_);
    std::ofstream(image).close();
    fs::resize_file(image, 2 << 20);
    const std::string log = Quoted(folder / "mount.log");
    if (std::system((mkfs + " " + Quoted(image) + " >" + log + " 2>&1").c_str()) != 0)
      return "mkfs.vfat failed: " + platform::testing::ReadFileText(folder / "mount.log");
    // "rw+" mounts it read-write; fusefat mounts it read-only by default.
    if (std::system((fusefat + " -o rw+ " + Quoted(image) + " " + Quoted(mountPoint_) + " >" + log +
                     " 2>&1")
                        .c_str()) != 0)
      return "fusefat cannot mount here: " + platform::testing::ReadFileText(folder / "mount.log");
    mounted_ = true;
    return {};
  }
  ~FatFolder() {
    if (mounted_) {
      EXPECT_EQ(std::system((unmount_ + " -u " + Quoted(mountPoint_)).c_str()), 0);
    }
  }
  const fs::path& Folder() const { return mountPoint_; }

 private:
  std::string unmount_;
  fs::path mountPoint_;
  bool mounted_ = false;
};

// The players, the settings and a TOP 10 saved on FAT, each twice over the
// file there (the first time a damaged one, which is kept aside as the new
// one replaces it), read back as saved.
TEST(FatFolder, SavesReplaceTheirFilesAndReadBackAsSaved) {
  FatFolder fat;
  if (const std::string why = fat.Mount(platform::testing::FreshTestFolder("fat_")); !why.empty())
    GTEST_SKIP() << "No FAT folder through FUSE: " << why;
  platform::testing::WorkingFolder working(fat.Folder());
  for (const char* name : {"players.dat", "state0.dat", "table.dat"})
    std::ofstream(name) << "not a data file";
  for (int round = 1; round <= 2; ++round) {
    const std::string what = "save " + std::to_string(round);
    playerProfiles.assign(2, PlayerProfile{});
    std::snprintf(playerProfiles[1].playerName, sizeof playerProfiles[1].playerName, "Rider %d",
                  round);
    playerProfiles[1].balance = 100 * round;
    gameSettings = GameSettings{};
    gameSettings.lapCount = round + 2;
    gameSettings.currentPlayer = 1;
    ASSERT_TRUE(SavePlayerProfiles()) << what;
    ASSERT_TRUE(SaveSettings()) << what;
    TableFile table;
    table.AddLine("Rider\tschool\t1\t" + std::to_string(round));
    ASSERT_TRUE(table.Save("table.dat")) << what;

    playerProfiles.clear();
    gameSettings = GameSettings{};
    LoadPlayerProfiles();
    LoadSettings();
    ASSERT_EQ(playerProfiles.size(), 2u) << what;
    EXPECT_EQ(std::string(playerProfiles[1].playerName), "Rider " + std::to_string(round)) << what;
    EXPECT_EQ(playerProfiles[1].balance, 100 * round) << what;
    EXPECT_EQ(gameSettings.lapCount, round + 2) << what;
    EXPECT_EQ(gameSettings.currentPlayer, 1) << what;
    TableFile loaded;
    loaded.Load("table.dat");
    ASSERT_EQ(loaded.entries.size(), 1u) << what;
    EXPECT_EQ(loaded.entries.begin()->first, round) << what;
  }
  for (const char* name : {"players.dat", "state0.dat", "table.dat"})
    EXPECT_EQ(platform::testing::ReadFileText(std::string(name) + ".corrupt"), "not a data file")
        << name;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename());
  EXPECT_EQ(left.size(), 6u) << "a temporary was left";
  playerProfiles.clear();
  gameSettings = GameSettings{};
}

}  // namespace
