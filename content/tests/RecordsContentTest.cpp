/*
 * Writes track, broom and player files and reads them back through the game's own loaders, so that
 * writer and loader are checked against each other. Two tests run the writer over files that are
 * already there and check that records and profiles survive, while a track's outdated facts are
 * renewed. Loaded players land in the global playerProfiles, which outlives a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "content/RecordsContent.h"
#include "content/WorldBuilder.h"
#include "data/BroomInfo.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "data/TextFields.h"
#include "data/TrackInfo.h"
#include "platform/testing/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// The three numbers are minutes, seconds and hundredths: {1, 23, 45} gives 6000 + 2300 + 45 =
// 8345. One number lets two times be compared with a plain less-than.
int Hundredths(const int32_t (&time)[3]) {
  return time[0] * 6000 + time[1] * 100 + time[2];
}

TEST(RecordsContent, WorldHoldsSeventeenTracksAndFourBetteringBrooms) {
  const fs::path dir = fs::path(testing::TempDir()) / "world_records";
  fs::remove_all(dir);
  ASSERT_EQ(content::BuildWorld(dir.string()), 0);

  // An untouched TrackInfo supplies the default texts, so a field that still equals them was not
  // filled from the file.
  const TrackInfo defaults;
  std::set<std::string> names;
  for (int n = 1; n <= 17; ++n) {
    const std::string leaf = "track" + std::to_string(n) + ".inf";
    ASSERT_TRUE(fs::exists(dir / "cfg" / leaf)) << leaf << " is missing";
    TrackInfo info;
    // Load gets a backslash before the file name, unlike the path checked just above, and must
    // still reach the same file.
    info.Load(dir.string() + "/cfg\\" + leaf);
    names.insert(info.trackName);
    EXPECT_STRNE(info.countryName, defaults.countryName) << leaf;
    EXPECT_GT(info.trackLength, 1000) << leaf;
    EXPECT_GT(info.openingYear, 1500) << leaf;
    // Seconds and hundredths must stay below a full minute and a full second, or the same time
    // could be written in more than one way.
    for (const auto* time : {&info.bestTime3, &info.bestTime4, &info.bestTime5}) {
      EXPECT_LT((*time)[1], 60) << leaf << ": seconds out of range";
      EXPECT_LT((*time)[2], 100) << leaf << ": hundredths out of range";
    }
    // The times must fall strictly from bestTime3 through bestTime4 to bestTime5; equal times
    // fail.
    EXPECT_LT(Hundredths(info.bestTime5), Hundredths(info.bestTime4)) << leaf;
    EXPECT_LT(Hundredths(info.bestTime4), Hundredths(info.bestTime3)) << leaf;
    EXPECT_STRNE(info.bestName3, defaults.bestName3) << leaf;
  }
  EXPECT_EQ(names.size(), 17u) << "track names repeat or are missing";

  BroomInfo previous;
  // Zeros replace the defaults as the starting point, so broom 1 only has to be above zero. Each
  // later broom must then beat the one before it in all five figures; a tie fails.
  previous.topSpeed = previous.acceleration = previous.braking = previous.controllability =
      previous.price = 0;
  for (int n = 1; n <= 4; ++n) {
    const std::string leaf = "broom" + std::to_string(n) + ".inf";
    BroomInfo info;
    info.Load(dir.string() + "/cfg\\" + leaf);
    EXPECT_STRNE(info.broomName, "noname") << leaf;
    EXPECT_GT(info.topSpeed, previous.topSpeed) << leaf;
    EXPECT_GT(info.acceleration, previous.acceleration) << leaf;
    EXPECT_GT(info.braking, previous.braking) << leaf;
    EXPECT_GT(info.controllability, previous.controllability) << leaf;
    EXPECT_GT(info.price, previous.price) << leaf;
    // Units per second squared and tenths of a radian of roll per second.
    EXPECT_GE(info.acceleration, 600) << leaf;
    EXPECT_LE(info.acceleration, 1500) << leaf;
    EXPECT_GE(info.braking, 800) << leaf;
    EXPECT_LE(info.braking, 2000) << leaf;
    EXPECT_GE(info.controllability, 8) << leaf;
    EXPECT_LE(info.controllability, 20) << leaf;
    previous = info;
  }
}

// A world folder with only its "cfg" folder.
fs::path RecordsFolder(const std::string& prefix) {
  const fs::path dir = platform::testing::FreshTestFolder(prefix);
  fs::create_directories(dir / "cfg");
  return dir;
}

std::string TrackFile(const fs::path& dir, int track) {
  return dir.string() + "/cfg\\track" + std::to_string(track) + ".inf";
}

// The race writes its records into the track files, which a later build of
// the world finds there.
TEST(RecordsContent, ATrackFileThereKeepsItsRecordsAndGetsTheTracksFacts) {
  // This folder is written once and left alone, as the source of the expected values; the other
  // one is altered and written again.
  const fs::path fresh = RecordsFolder("records_fresh_");
  ASSERT_EQ(content::WriteTrackAndBroomInfo(fresh.string()), 0);
  const fs::path dir = RecordsFolder("records_kept_");
  ASSERT_EQ(content::WriteTrackAndBroomInfo(dir.string()), 0);

  // Track 5: a record set in play. Track 6: the same, in a world an older
  // builder wrote, whose track had another name. Track 7: damaged.
  for (int track : {5, 6}) {
    TrackInfo info;
    info.Load(TrackFile(dir, track));
    // Only track 6 gets a wrong fact, so the second run has to rewrite it. Track 5 differs in its
    // record alone and must not be touched.
    if (track == 6) SetTextField(info.trackName, "An older name");
    // 50.25 seconds, put into the bestTime4 slot only. The bestName3 check further down can then
    // show that the neighbouring records come through a rewrite.
    const int32_t record[3] = {0, 50, 25};
    std::memcpy(info.bestTime4, record, sizeof record);
    SetTextField(info.bestName4, "Ann");
    ASSERT_TRUE(info.Save(TrackFile(dir, track)));
  }
  // The stream that writes this text lives in a block of its own, so the file is flushed and
  // closed before the builder looks at it.
  const std::string damaged = "not a container";
  { std::ofstream(dir / "cfg" / "track7.inf", std::ios::binary) << damaged; }
  const std::string playedFile = platform::testing::ReadFileText(dir / "cfg" / "track5.inf");
  // Writing the same bytes again would pass the text comparison; only the time of the last write
  // gives such a rewrite away.
  const fs::file_time_type played = fs::last_write_time(dir / "cfg" / "track5.inf");

  ASSERT_EQ(content::WriteTrackAndBroomInfo(dir.string()), 0);
  EXPECT_EQ(platform::testing::ReadFileText(dir / "cfg" / "track5.inf"), playedFile)
      << "a track file with the track's facts is not written again";
  EXPECT_EQ(fs::last_write_time(dir / "cfg" / "track5.inf"), played);
  for (int track : {5, 6}) {
    TrackInfo want, got;
    want.Load(TrackFile(fresh, track));
    got.Load(TrackFile(dir, track));
    EXPECT_STREQ(got.trackName, want.trackName) << "track " << track;
    EXPECT_EQ(got.trackLength, want.trackLength) << "track " << track;
    EXPECT_STREQ(got.bestName4, "Ann") << "track " << track << ": the record is kept";
    EXPECT_EQ(got.bestTime4[1], 50) << "track " << track;
    EXPECT_EQ(got.bestTime4[2], 25) << "track " << track;
    EXPECT_STREQ(got.bestName3, want.bestName3) << "track " << track << ": the other records";
  }
  EXPECT_EQ(platform::testing::ReadFileText(dir / "cfg" / "track7.inf"), damaged)
      << "a track file that cannot be read whole is left as it stands";
}

TEST(RecordsContent, TheFirstPlayerIsANewPlayerWithNoMoneyAndTheFirstBroom) {
  const fs::path dir = RecordsFolder("first_player_");
  ASSERT_EQ(content::WriteFirstPlayer(dir.string()), 0);
  // LoadPlayerProfiles takes no path, so the process has to stand in the world folder while it
  // reads.
  const platform::testing::WorkingFolder inWorld(dir);
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u);
  const PlayerProfile& player = playerProfiles[0];
  const PlayerProfile defaults;
  EXPECT_STRNE(player.playerName, defaults.playerName) << "a name of its own";
  EXPECT_EQ(player.balance, 0);
  EXPECT_EQ(player.stagesDone, 0);
  // The first broom is index 0 in ownsBroom but number 1 in currentBroom.
  EXPECT_EQ(player.ownsBroom[0], 1);
  EXPECT_EQ(player.ownsBroom[1] + player.ownsBroom[2] + player.ownsBroom[3], 0);
  EXPECT_EQ(player.currentBroom, 1);
  EXPECT_EQ(player.schoolIndex, 1);
  EXPECT_EQ(player.riderSkin, 0);
  EXPECT_EQ(player.playerSkill, 0);
  // A set drops repeats, so a size of 17 means 17 different track numbers; one number entered
  // twice would leave 16.
  std::set<int32_t> tracks(std::begin(player.trackOrder), std::end(player.trackOrder));
  EXPECT_EQ(tracks.size(), 17u) << "the track order is the 17 tracks";
  // The list is global, so it is emptied here to keep this player out of later tests.
  playerProfiles.clear();
}

// A world whose players are gone, or were never made there, is the players'
// own: it gets no player of the builder's.
TEST(RecordsContent, AWorldWithAProfileFileGetsNoFirstPlayer) {
  // The upper-case spelling must count as a profile file too. Where the file system tells case
  // apart, a writer looking only for the lower-case name would add a second file.
  for (const char* name : {"players.dat", "PLAYERS.DAT"}) {
    const fs::path dir = RecordsFolder("own_players_");
    ASSERT_TRUE(TableFile().WriteText((dir / name).string(), "")) << name;
    // The bytes are taken from the disk, so the comparison holds whatever form WriteText gives the
    // text.
    const std::string own = platform::testing::ReadFileText(dir / name);
    ASSERT_EQ(content::WriteFirstPlayer(dir.string()), 0) << name;
    EXPECT_EQ(platform::testing::ReadFileText(dir / name), own) << name;
    // An unchanged file is not enough: a profile written beside it under another spelling would
    // raise the count to 3.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
        << name << ": cfg and the profile file only";
  }
}

}  // namespace
