#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "data/tests/DataDirectory.h"

namespace {

using Seven = std::array<int32_t, 7>;

Seven Fields(const GameSettings& s) {
  return {s.soundOn,  s.skillLevel,    s.brightness,    s.soundVolume,
          s.lapCount, s.currentPlayer, s.swapUpDownKeys};
}

class GameSettingsTest : public DataDirectoryTest {
 protected:
  void SetUp() override {
    DataDirectoryTest::SetUp();
    playerProfiles.clear();
  }
};

TEST_F(GameSettingsTest, FirstRunWithoutAFileKeepsPlayableDefaults) {
  gameSettings = GameSettings{};
  LoadSettings();
  EXPECT_EQ(Fields(gameSettings), (Seven{1, 0, 255, 100, 3, 0, 0}))
      << "sound on, novice, brightness 255, volume 100, 3 laps, player 0, keys not swapped";
}

TEST_F(GameSettingsTest, LoadsEachNonEmptyField) {
  struct Case {
    const char* what;
    std::string text;
    Seven expected;
  };
  const Seven before = {7, 7, 7, 7, 7, 7, 7};
  const Case cases[] = {
      {"seven fields", "1\t2\t200\t80\t3\t0\t1", {1, 2, 200, 80, 3, 0, 1}},
      {"fields from brightness on keep their low 8 bits",
       "1\t2\t200\t80\t259\t0\t1",
       {1, 2, 200, 80, 3, 0, 1}},
      {"the first two are taken whole", "300\t-1\t300\t-1\t9\t256\t2", {300, -1, 44, 255, 9, 0, 2}},
      {"three fields", "0\t1\t150", {0, 1, 150, 7, 7, 7, 7}},
      {"an empty second field", "0\t\t150", {0, 7, 150, 7, 7, 7, 7}},
      {"extra fields are ignored", "1\t1\t1\t1\t1\t1\t1\t99\t99", {1, 1, 1, 1, 1, 1, 1}},
      {"a field that is no number", "x\t2abc", {0, 2, 7, 7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(TableFile().WriteText("state0.dat", c.text));
    gameSettings = {before[0], before[1], before[2], before[3], before[4], before[5], before[6]};
    LoadSettings();
    EXPECT_EQ(Fields(gameSettings), c.expected) << c.what;
  }
}

TEST_F(GameSettingsTest, StoredTextHoldsEachFieldInItsPlace) {
  // Seven values that all differ, so that two fields swapped in both the
  // writer and the reader show; nothing follows the seventh.
  const std::string stored = "1\t2\t180\t60\t9\t4\t3";
  const Seven fields = {1, 2, 180, 60, 9, 4, 3};
  gameSettings = {1, 2, 180, 60, 9, 4, 3};
  ASSERT_TRUE(SaveSettings());
  std::string text;
  ASSERT_TRUE(TableFile().ReadText("state0.dat", text));
  EXPECT_EQ(text, stored) << "written";

  ASSERT_TRUE(TableFile().WriteText("state0.dat", stored));
  gameSettings = GameSettings{};
  LoadSettings();
  EXPECT_EQ(Fields(gameSettings), fields) << "read";
}

TEST_F(GameSettingsTest, AFileThatFailsItsCheckChangesNothingAsAMissingOneDoes) {
  gameSettings = {1, 2, 180, 60, 9, 0, 1};
  ASSERT_TRUE(SaveSettings());
  std::string bytes;
  {
    std::ifstream in("state0.dat", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(bytes.empty());
  for (const size_t at : {size_t(0), bytes.size() / 2, bytes.size() - 1}) {
    std::string flipped = bytes;
    flipped[at] = char(flipped[at] ^ 0x40);
    std::ofstream("state0.dat", std::ios::binary) << flipped;
    gameSettings = GameSettings{};
    LoadSettings();
    EXPECT_EQ(Fields(gameSettings), (Seven{1, 0, 255, 100, 3, 0, 0}))
        << "byte " << at << " flipped: the first-run values, never a black brightness of 0";
  }
}

TEST_F(GameSettingsTest, CurrentPlayerPastTheLoadedProfilesIsClamped) {
  ASSERT_TRUE(TableFile().WriteText("state0.dat", "1\t0\t255\t100\t3\t4\t0"));
  LoadSettings();
  EXPECT_EQ(gameSettings.currentPlayer, 4) << "with no profiles loaded the index is kept";
  playerProfiles.resize(2);
  LoadSettings();
  EXPECT_EQ(gameSettings.currentPlayer, 0) << "the index names no loaded profile";
}

}  // namespace
