#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/WorldBuilder.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "data/TrackInfo.h"
#include "hub/testing/Globals.h"
#include "platform/testing/TestFolder.h"
#include "race/RaceFinish.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"

namespace {

namespace fs = std::filesystem;

// A file as it lies on the disk: its bytes and when it was last written.
struct FileState {
  std::string bytes;
  fs::file_time_type written;
  bool operator==(const FileState&) const = default;
};

class WorldBuilderTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override { shell_testing::ResetGlobals(); }
  void TearDown() override {
    workingFolder.Leave();
    shell_testing::ResetGlobals();
  }

  // The first player's single race at `place` (from 1), finished as the race does.
  static void FinishSingleRace(int32_t place) {
    gameMode = MODE_SINGLE_RACE;
    PlayerRider rider;
    rider.place = place - 1;
    rider.lapsDone = rider.totalLaps = gameSettings.lapCount;
    raceClock = {0.0f, 3.0f, 0.0f, 0.0f};
    finalPlace = NO_INDEX;
    FinishRace(rider);
  }
};

TEST_F(WorldBuilderTest, WritesEveryFolderTheLoadersOpen) {
  const fs::path dir = EnterFreshFolder("world_folders_");
  ASSERT_EQ(content::BuildWorld(dir.string()), 0);
  for (const char* sub : {"cfg", "model", "xfiles", "textures", "sound", "int", "POINTS"})
    EXPECT_TRUE(fs::is_directory(dir / sub)) << sub << " is missing";
}

// A newcomer's first hour in a fresh world: the first place of a single race
// pays the world's first player, a record falls, the settings and the TOP 10
// are saved. The world built again over it (a later build of the game)
// leaves every one of those files as the game wrote it.
TEST_F(WorldBuilderTest, AFreshWorldPaysItsFirstPrizeAndARebuildKeepsWhatTheGameWrote) {
  const fs::path dir = EnterFreshFolder("world_kept_");
  ASSERT_EQ(content::BuildWorld(dir.string()), 0);

  LoadSettings();
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u) << "a fresh world starts with one player";
  ASSERT_NE(CurrentPlayerProfile(), nullptr) << "the first-run settings name the first player";
  FinishSingleRace(1);
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u);
  EXPECT_EQ(playerProfiles[0].balance, PlacePrize(1)) << "the first prize is kept";

  const std::string recordFile = TrackInfoFileName(5);
  TrackInfo record;
  record.Load(recordFile);
  ASSERT_TRUE(BeatRecord(record, 0, 4321.0f, playerProfiles[0].playerName));
  ASSERT_TRUE(record.Save(recordFile));
  gameSettings.lapCount = 5;
  ASSERT_TRUE(SaveSettings());
  TableFile table;
  table.AddLine("2000-Feb-21\t" + std::string(playerProfiles[0].playerName) + "\t0\t987654");
  ASSERT_TRUE(table.Save("table.dat"));

  const std::vector<std::string> kept = {"players.dat", "state0.dat", "table.dat",
                                         "cfg/track5.inf"};
  std::map<std::string, FileState> before;
  for (const std::string& name : kept)
    before[name] = {platform::testing::ReadFileText(dir / name), fs::last_write_time(dir / name)};

  ASSERT_EQ(content::BuildWorld(dir.string()), 0);
  for (const std::string& name : kept) {
    const FileState after{platform::testing::ReadFileText(dir / name),
                          fs::last_write_time(dir / name)};
    EXPECT_TRUE(after == before[name]) << name << " was written over by the rebuild";
  }
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u);
  EXPECT_EQ(playerProfiles[0].balance, PlacePrize(1));
  record.Load(recordFile);
  EXPECT_STREQ(record.bestName3, playerProfiles[0].playerName);
  EXPECT_EQ(record.bestTime3[0] * 6000 + record.bestTime3[1] * 100 + record.bestTime3[2], 4321);
}

}  // namespace
