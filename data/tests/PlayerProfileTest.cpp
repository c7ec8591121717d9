#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/Random.h"
#include "data/EncryptedContainer.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "data/tests/DataDirectory.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/testing/FileCosts.h"

namespace {

// Every field of a profile as text, for comparing whole profiles.
std::string Describe(const PlayerProfile& p) {
  std::string s = std::string(p.playerName) + "|" + std::to_string(p.stagesDone) + "|" +
                  std::to_string(p.riderSkin) + "|" + std::to_string(p.balance) + "|";
  for (int32_t owned : p.ownsBroom) s += std::to_string(owned) + ",";
  s += "|" + std::to_string(p.currentBroom) + "|" + std::to_string(p.schoolIndex) + "|" +
       std::to_string(p.playerSkill) + "|" + std::to_string(p.championshipTime) + "|";
  for (int32_t track : p.trackOrder) s += std::to_string(track) + ",";
  return s;
}

PlayerProfile DistinctProfile(const char* name, int base) {
  PlayerProfile p;
  std::snprintf(p.playerName, sizeof p.playerName, "%s", name);
  p.stagesDone = base + 1;
  p.riderSkin = base + 2;
  p.balance = base + 3000;
  for (int k = 0; k < BROOM_COUNT; ++k) p.ownsBroom[k] = k % 2;
  p.currentBroom = 4;
  p.schoolIndex = base + 5;
  p.playerSkill = 2;
  p.championshipTime = 1234.75f + static_cast<float>(base);
  for (int i = 0; i < TRACK_COUNT; ++i) p.trackOrder[i] = TRACK_COUNT - i;
  return p;
}

std::string StoredText() {
  std::string text = "<unread>";
  EXPECT_TRUE(TableFile().ReadText("players.dat", text)) << "players.dat does not read back";
  return text;
}

class PlayerProfileTest : public DataDirectoryTest {
 protected:
  void SetUp() override {
    DataDirectoryTest::SetUp();
    playerProfiles.clear();
    gameSettings = GameSettings{};
  }
  void Store(const std::string& text) { ASSERT_TRUE(TableFile().WriteText("players.dat", text)); }
};

TEST_F(PlayerProfileTest, RoundTripsEveryFieldButTheTimesFraction) {
  playerProfiles = {DistinctProfile("Ann", 0), DistinctProfile("Bob", 10)};
  ASSERT_TRUE(SavePlayerProfiles());
  std::vector<PlayerProfile> expected(playerProfiles.begin(), playerProfiles.end());
  expected[0].championshipTime = 1234.0f;
  expected[1].championshipTime = 1244.0f;
  playerProfiles.clear();
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Describe(playerProfiles[i]), Describe(expected[i]));
}

TEST_F(PlayerProfileTest, WritesTwentyNineFieldsEachFollowedByATab) {
  playerProfiles.emplace_back();
  ASSERT_TRUE(SavePlayerProfiles());
  std::string expected = "noname\t0\t0\t0\t1\t0\t0\t0\t1\t1\t0\t0.000000\t";
  for (int track = 1; track <= TRACK_COUNT; ++track) expected += std::to_string(track) + "\t";
  EXPECT_EQ(StoredText(), expected);
}

TEST_F(PlayerProfileTest, StoredTextHoldsEachFieldInItsPlace) {
  // Every value differs from every other, so two fields swapped in both the
  // writer and the reader show here, as they would with an existing file.
  const std::string stored =
      "Rowan\t13\t41\t12500\t42\t43\t44\t45\t3\t9\t2\t98765.250000\t"
      "5\t12\t1\t17\t9\t3\t14\t7\t11\t2\t16\t8\t13\t4\t10\t15\t6\t";
  PlayerProfile p;
  std::snprintf(p.playerName, sizeof p.playerName, "Rowan");
  p.stagesDone = 13;
  p.riderSkin = 41;
  p.balance = 12500;
  for (int k = 0; k < BROOM_COUNT; ++k) p.ownsBroom[k] = 42 + k;
  p.currentBroom = 3;
  p.schoolIndex = 9;
  p.playerSkill = 2;
  p.championshipTime = 98765.25f;
  const int32_t order[TRACK_COUNT] = {5, 12, 1, 17, 9, 3, 14, 7, 11, 2, 16, 8, 13, 4, 10, 15, 6};
  std::copy(order, order + TRACK_COUNT, p.trackOrder);

  playerProfiles = {p};
  ASSERT_TRUE(SavePlayerProfiles());
  EXPECT_EQ(StoredText(), stored) << "written";

  Store(stored);
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u);
  p.championshipTime = 98765.0f;  // read back as an integer
  EXPECT_EQ(Describe(playerProfiles[0]), Describe(p)) << "read";
}

TEST_F(PlayerProfileTest, FileThatCannotBeReadIsKeptThroughTheNextSave) {
  playerProfiles = {DistinctProfile("Ann", 0)};
  ASSERT_TRUE(SavePlayerProfiles());
  const std::string before = StoredText();
  platform::files::FailReadsForTesting("players.dat", EIO);
  testing::internal::CaptureStderr();
  LoadPlayerProfiles();
  EXPECT_TRUE(playerProfiles.empty()) << "profiles from a file that could not be read";
  playerProfiles.emplace_back();
  EXPECT_FALSE(SavePlayerProfiles()) << "the save wrote over a file it could not read";
  const std::string said = testing::internal::GetCapturedStderr();
  platform::files::FailReadsForTesting("", 0);
  EXPECT_NE(said.find("players.dat"), std::string::npos) << "nothing said on stderr";
  EXPECT_EQ(StoredText(), before) << "the profiles on disk were lost";
}

TEST_F(PlayerProfileTest, PartialTextsKeepTheDefaults) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;
    int lastStages;
  };
  std::string full;
  playerProfiles = {DistinctProfile("Ann", 0)};
  ASSERT_TRUE(SavePlayerProfiles());
  full = StoredText();
  const Case cases[] = {
      {"a name only", "Zed\t", {"Zed"}, 0},
      {"an empty name field", "\t3\t", {"noname"}, 3},
      {"a text stopping inside the second profile", full + "Amy\t5", {"Ann", "Amy"}, 5},
      {"an empty text", "", {}, 0},
  };
  for (const Case& c : cases) {
    Store(c.text);
    LoadPlayerProfiles();
    std::vector<std::string> names;
    for (const PlayerProfile& p : playerProfiles) names.push_back(p.playerName);
    EXPECT_EQ(names, c.names) << c.what;
    if (playerProfiles.empty()) continue;
    PlayerProfile expected;
    std::snprintf(expected.playerName, sizeof expected.playerName, "%s", c.names.back().c_str());
    expected.stagesDone = c.lastStages;
    EXPECT_EQ(Describe(playerProfiles.back()), Describe(expected)) << c.what;
  }
}

TEST_F(PlayerProfileTest, ValuesOutOfTheirRangesTakeTheDefaultsAndAreReported) {
  // stages, skin, money, brooms owned, broom, school, skill, time, order.
  const std::string rest = "\t1\t0\t0\t0\t";
  std::string order;
  for (int track = 1; track <= TRACK_COUNT; ++track) order += std::to_string(track) + "\t";
  std::string twice = order;
  twice.replace(0, 2, "2\t");  // track 2 twice, track 1 missing
  const struct {
    std::string text;
    const char* field;
  } cases[] = {
      {"A\t18\t5\t7" + rest + "4\t17\t2\t0\t" + order, "stagesDone"},
      {"A\t0\t5\t7" + rest + "5\t17\t2\t0\t" + order, "currentBroom"},
      {"A\t0\t5\t7" + rest + "0\t17\t2\t0\t" + order, "currentBroom"},
      {"A\t0\t5\t7" + rest + "4\t18\t2\t0\t" + order, "schoolIndex"},
      {"A\t0\t5\t7" + rest + "4\t17\t3\t0\t" + order, "playerSkill"},
      {"A\t0\t5\t7" + rest + "4\t17\t-1\t0\t" + order, "playerSkill"},
      {"A\t0\t5\t7" + rest + "4\t17\t2\t0\t" + twice, "track order"},
      {"A\t0\t5\t7" + rest + "4\t17\t2\t0\t99\t", "track order"},
  };
  for (const auto& c : cases) {
    Store(c.text);
    platform::ResetReports();  // each case as a run of its own
    testing::internal::CaptureStderr();
    LoadPlayerProfiles();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.field), std::string::npos) << c.text;
    ASSERT_EQ(playerProfiles.size(), 1u);
    const PlayerProfile& p = playerProfiles[0];
    const PlayerProfile d;
    const std::string field = c.field;
    EXPECT_EQ(p.stagesDone, field == "stagesDone" ? d.stagesDone : 0);
    EXPECT_EQ(p.currentBroom, field == "currentBroom" ? d.currentBroom : 4);
    EXPECT_EQ(p.schoolIndex, field == "schoolIndex" ? d.schoolIndex : 17);
    EXPECT_EQ(p.playerSkill, field == "playerSkill" ? d.playerSkill : 2);
    for (int i = 0; i < TRACK_COUNT; ++i) EXPECT_EQ(p.trackOrder[i], i + 1);
    EXPECT_EQ(p.riderSkin, 5);  // checked where it is used
    EXPECT_EQ(p.balance, 7);
  }
}

// The menus read the profiles again at several screens; the file keeps
// what is wrong with it until a save.
TEST_F(PlayerProfileTest, EachWarningIsSaidOnceThoughTheProfilesAreReadAgainAndAgain) {
  std::string order;
  for (int track = 1; track <= TRACK_COUNT; ++track) order += std::to_string(track) + "\t";
  Store("A\t0\t5\t7\t1\t0\t0\t0\t9\t17\t2\t0\t" + order +
        "B\t0\t5\t7\t1\t0\t0\t0\t4\t17\t2\t0\t99\t");
  testing::internal::CaptureStderr();
  for (int i = 0; i < 6; ++i) LoadPlayerProfiles();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "players.dat: record 1: currentBroom 9 is not 1..4; 1 is used.\n"
            "players.dat: record 2: the track order is not the tracks 1..17; 1..17 is used.\n");

  platform::files::FailReadsForTesting("players.dat", EIO);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 6; ++i) LoadPlayerProfiles();
  const std::string said = testing::internal::GetCapturedStderr();
  platform::files::FailReadsForTesting("", 0);
  EXPECT_EQ(said, "Cannot read players.dat (Input/output error).\n");
}

TEST_F(PlayerProfileTest, MissingFileGivesNoProfilesAndEmptyListSavesEmptyText) {
  playerProfiles.emplace_back();
  LoadPlayerProfiles();
  EXPECT_TRUE(playerProfiles.empty());
  ASSERT_TRUE(SavePlayerProfiles());
  EXPECT_EQ(StoredText(), "");
}

TEST_F(PlayerProfileTest, NamesAreCutToFitAndKeptFreeOfTabsAndLineFeeds) {
  Store(std::string(250, 'n') + "\t7\t");
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u);
  EXPECT_EQ(std::string(playerProfiles[0].playerName), std::string(199, 'n'));
  EXPECT_EQ(playerProfiles[0].stagesDone, 7);

  std::snprintf(playerProfiles[0].playerName, sizeof playerProfiles[0].playerName, "a\tb\nc");
  ASSERT_TRUE(SavePlayerProfiles());
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u) << "a TAB in a name split the profile";
  EXPECT_STREQ(playerProfiles[0].playerName, "a b c");
  EXPECT_EQ(playerProfiles[0].stagesDone, 7);
}

TEST_F(PlayerProfileTest, ADamagedFileIsUsedAndKeptAsideOnlyByASaveThatSucceeds) {
  playerProfiles = {DistinctProfile("Ann", 0)};
  ASSERT_TRUE(SavePlayerProfiles());
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::files::ReadAll("players.dat", bytes, {MAX_DATA_FILE_SIZE, "a data file"}));
  bytes.back() ^= 0xFF;  // the check value no longer matches
  ASSERT_TRUE(platform::files::WriteAllAtomic("players.dat", bytes.data(), bytes.size()));

  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u) << "the deciphered text is still used";
  EXPECT_STREQ(playerProfiles[0].playerName, "Ann");

  // A save that fails (a full disk) leaves the damaged file where the next
  // start reads it, with what it still holds.
  playerProfiles[0].balance = 7;
  {
    platform::testing::FullDisk full;
    EXPECT_FALSE(SavePlayerProfiles());
  }
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    entries.insert(entry.path().filename());
  EXPECT_EQ(entries, std::set<std::string>{"players.dat"})
      << "the damaged file was moved, or a file was left, by a save that failed";
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u) << "the damaged file was not there to read";
  EXPECT_STREQ(playerProfiles[0].playerName, "Ann");
  EXPECT_EQ(playerProfiles[0].balance, 3000);

  playerProfiles[0].balance = 7;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(SavePlayerProfiles());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("players.dat failed its check; it is kept as players.dat.corrupt"),
            std::string::npos)
      << said;
  std::vector<uint8_t> kept;
  ASSERT_TRUE(
      platform::files::ReadAll("players.dat.corrupt", kept, {MAX_DATA_FILE_SIZE, "a data file"}));
  EXPECT_EQ(kept, bytes) << "the damaged file was not kept as it was";
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u);
  EXPECT_EQ(playerProfiles[0].balance, 7) << "the new file does not hold the change";
}

TEST_F(PlayerProfileTest, CurrentPlayerPastTheProfilesNamesNone) {
  EXPECT_EQ(CurrentPlayerProfile(), nullptr) << "no profiles";
  playerProfiles = {DistinctProfile("Ann", 0), DistinctProfile("Bob", 1)};
  ASSERT_TRUE(SavePlayerProfiles());
  gameSettings.currentPlayer = 1;
  ASSERT_NE(CurrentPlayerProfile(), nullptr);
  EXPECT_STREQ(CurrentPlayerProfile()->playerName, "Bob");
  gameSettings.currentPlayer = 5;
  EXPECT_EQ(CurrentPlayerProfile(), nullptr);
  LoadPlayerProfiles();
  EXPECT_EQ(gameSettings.currentPlayer, 0) << "loading should point back at the first profile";
}

TEST_F(PlayerProfileTest, ShuffledOrderIsAPermutationFixedByTheSeed) {
  PlayerProfile p;
  SeedRandom(12345);
  p.ShuffleTrackOrder();
  const std::vector<int32_t> order(p.trackOrder, p.trackOrder + TRACK_COUNT);
  EXPECT_EQ(order,
            (std::vector<int32_t>{1, 4, 16, 12, 3, 11, 13, 17, 15, 8, 7, 10, 5, 6, 9, 2, 14}))
      << "170 swaps with RandomInt(0, 17), position by position";
  std::vector<int32_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < TRACK_COUNT; ++i) EXPECT_EQ(sorted[i], i + 1) << "not a permutation";

  PlayerProfile q;
  SeedRandom(12345);
  q.ShuffleTrackOrder();
  EXPECT_TRUE(std::equal(order.begin(), order.end(), q.trackOrder)) << "same seed, other order";
}

}  // namespace
