/*
 * Checks how a track file becomes the global trackConfig: defaults first, then the top-level keys
 * the file holds. Most tests write an encrypted file into a fresh "cfg" folder, load it and
 * compare the global, which keeps its values until the next load or reset. Odd values are replaced
 * or limited and loading goes on, while a file that cannot be read at all ends the process, so
 * those cases run as death tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TrackFolder.h"
#include "hub/testing/Globals.h"
#include "race/TrackConfig.h"
#include "race/TrackLimits.h"

namespace {

using TrackConfigTest = TrackFolderTest;

// The defaults come with a load, not with the global: TerraX is 0 here and 300 after loading a
// file without keys.
TEST(TrackConfigGlobal, HoldsZerosAndNoTextsBeforeTheFirstLoad) {
  shell_testing::ResetGlobals();  // as a fresh process holds it
  const TrackConfig& c = trackConfig;
  EXPECT_EQ(c.MaxSpeedRival, 0.0f);
  EXPECT_EQ(c.TerraX, 0.0f);
  EXPECT_EQ(c.NumBlueRings, 0.0f);
  EXPECT_EQ(c.PlakatScale.x, 0.0f);
  EXPECT_EQ(c.PlakatScale.y, 0.0f);
  EXPECT_EQ(c.PlakatScale.z, 0.0f);
  // The chain is false only if all nine optionals are absent.
  EXPECT_FALSE(c.TreeName1 || c.TreeName2 || c.TreeName3 || c.TerraTexture || c.HeightMap ||
               c.AIpoints || c.FlagPoints || c.RadarMap || c.SkyBox);
}

// The names use a backslash, while the tests write the same files with a forward slash; the loader
// has to find them either way.
TEST(TrackConfigGlobal, NamesTrackFilesInTheCfgFolder) {
  EXPECT_EQ(TrackFileName(1), "cfg\\track1.crp");
  EXPECT_EQ(TrackFileName(17), "cfg\\track17.crp");
}

TEST_F(TrackConfigTest, AFileWithoutKeysGivesExactlyTheDefaults) {
  WriteTrackFile("cfg/track1.crp", "Figure1 = { Pos = [1 2 3] }\n");
  // 7 is not the default, so the 300 expected below can only come from the load.
  trackConfig.TerraX = 7.0f;  // whatever was there before goes
  LoadTrackConfig("cfg\\track1.crp");
  const TrackConfig& c = trackConfig;
  EXPECT_EQ(c.MaxSpeedRival, 2000.0f);
  EXPECT_EQ(c.MinSpeedRival, 1000.0f);
  // An absent optional never equals a string, so this also proves that the text is there.
  for (const auto* name : {&c.TreeName1, &c.TreeName2, &c.TreeName3}) EXPECT_EQ(*name, "tree1");
  for (float size : {c.TreeSizeX1, c.TreeSizeX2, c.TreeSizeX3}) EXPECT_EQ(size, 140.0f);
  for (float size : {c.TreeSizeY1, c.TreeSizeY2, c.TreeSizeY3}) EXPECT_EQ(size, 200.0f);
  EXPECT_EQ(c.TerraTexture, "grass.bmp");
  EXPECT_EQ(c.ScaleTerraTexture, 6.0f);
  EXPECT_EQ(c.HeightMap, "01-melburn.bmp");
  EXPECT_EQ(c.TerraHeight, 5.0f);
  EXPECT_EQ(c.TerraX, 300.0f);
  EXPECT_EQ(c.TerraZ, 300.0f);
  EXPECT_EQ(c.AIpoints, "01-melburn.txt");
  EXPECT_EQ(c.FlagPoints, "01-melburn_inside.txt");
  EXPECT_EQ(c.RadarMap, "map_01-melburn.tga");
  EXPECT_EQ(c.NumBlueRings, 2.0f);
  EXPECT_EQ(c.PlakatScale.x, 1.0f);
  EXPECT_EQ(c.PlakatScale.y, 1.0f);
  EXPECT_EQ(c.PlakatScale.z, 1.0f);
  EXPECT_EQ(c.SkyBox, "skybox.mdl");
}

TEST_F(TrackConfigTest, ReadsTheKeysAtTheTopLevelOnly) {
  // TerraZ stands only inside the block and TreeName1 nowhere, so both must keep their defaults
  // next to the keys that are read.
  WriteTrackFile("cfg/track2.crp",
                 "MaxSpeedRival = 1800.5\n"
                 "TreeName2 = \"pine\"\n"
                 "HeightMap = \"02-sepang.bmp\"\n"
                 "TerraX = 280\n"
                 "PlakatScale = [2 3 4]\n"
                 "Block = { TerraZ = 100 }\n");
  LoadTrackConfig("cfg\\track2.crp");
  EXPECT_EQ(trackConfig.MaxSpeedRival, 1800.5f);
  EXPECT_EQ(trackConfig.TreeName2, "pine");
  EXPECT_EQ(trackConfig.TreeName1, "tree1");
  EXPECT_EQ(trackConfig.HeightMap, "02-sepang.bmp");
  EXPECT_EQ(trackConfig.TerraX, 280.0f);
  EXPECT_EQ(trackConfig.TerraZ, 300.0f) << "a key inside a block is not a track setting";
  EXPECT_EQ(trackConfig.PlakatScale.x, 2.0f);
  EXPECT_EQ(trackConfig.PlakatScale.y, 3.0f);
  EXPECT_EQ(trackConfig.PlakatScale.z, 4.0f);
}

// The ends are cut without a look at whether they are quotes, so a text in a track file has to be
// quoted to arrive whole.
TEST_F(TrackConfigTest, TextsDropTheirFirstAndLastByteSoBareWordsLoseTheirEnds) {
  WriteTrackFile("cfg/track3.crp", "SkyBox = skybox.mdl\nRadarMap = \"map.tga\"\n");
  LoadTrackConfig("cfg\\track3.crp");
  EXPECT_EQ(trackConfig.SkyBox, "kybox.md");
  EXPECT_EQ(trackConfig.RadarMap, "map.tga");
}

TEST_F(TrackConfigTest, APlacardScaleOfAnotherCountKeepsTheDefault) {
  // Two, four and no numbers. The value is refused as a whole: [2 3] must not give 2, 3 and a
  // default 1.
  for (const char* value : {"[2 3]", "[2 3 4 5]", "[]"}) {
    WriteTrackFile("cfg/track4.crp", std::string("PlakatScale = ") + value + "\n");
    LoadTrackConfig("cfg\\track4.crp");
    EXPECT_EQ(trackConfig.PlakatScale.x, 1.0f) << value;
    EXPECT_EQ(trackConfig.PlakatScale.y, 1.0f) << value;
    EXPECT_EQ(trackConfig.PlakatScale.z, 1.0f) << value;
  }
}

TEST_F(TrackConfigTest, ReleasingTheTextsMarksTheNineAbsent) {
  // An empty text still loads, and the defaults fill all nine texts, so there is something to
  // release.
  WriteTrackFile("cfg/track5.crp", "");
  LoadTrackConfig("cfg\\track5.crp");
  trackConfig.ReleaseTexts();
  const TrackConfig& c = trackConfig;
  EXPECT_FALSE(c.TreeName1 || c.TreeName2 || c.TreeName3 || c.TerraTexture || c.HeightMap ||
               c.AIpoints || c.FlagPoints || c.RadarMap || c.SkyBox);
  EXPECT_EQ(c.TerraX, 300.0f) << "the numbers stay";
}

TEST_F(TrackConfigTest, BlueRingsPastTheLimitCountAsTheLimit) {
  struct Case {
    const char* value;
    float rings;
    bool said;
  };
  // Exactly 1000 is allowed and passes without a message; half a ring more is already past the
  // limit. 5e9 is also more than a 32-bit integer can hold.
  for (const Case& c :
       {Case{"1000", 1000.0f, false}, Case{"1000.5", 1000.0f, true}, Case{"5e9", 1000.0f, true}}) {
    WriteTrackFile("cfg/track8.crp", std::string("NumBlueRings = ") + c.value + "\n");
    testing::internal::CaptureStderr();
    LoadTrackConfig("cfg\\track8.crp");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(trackConfig.NumBlueRings, c.rings) << c.value;
    // Compares found with expected, so a message at the limit itself fails just as a missing one
    // does past it.
    EXPECT_EQ(said.find("cfg\\track8.crp holds more than 1000 blue rings") != std::string::npos,
              c.said)
        << c.value << ": " << said;
  }
}

TEST_F(TrackConfigTest, ATrackFileNestedTooDeepIsReadUpToThereAndSaysWhere) {
  std::string text = "TerraX = 280\n";
  for (int i = 0; i < 65; ++i) text += "Deep = {\n";
  text += "TerraZ = 100\n";
  WriteTrackFile("cfg/track9.crp", text + "}\n");
  testing::internal::CaptureStderr();
  LoadTrackConfig("cfg\\track9.crp");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the track file cfg\\track9.crp is refused at line 66: blocks nest deeper "
                      "than 64 levels"),
            std::string::npos)
      << said;
  // Unlike the unreadable files below, this one does not end the process.
  EXPECT_EQ(trackConfig.TerraX, 280.0f) << "what comes before the deep block is used";
}

using TrackConfigDeathTest = TrackConfigTest;

TEST_F(TrackConfigDeathTest, AnUnreadableTrackFileEndsTheProcessWith255AndSaysWhy) {
  // Written without encoding, so the container itself cannot be recognised.
  WriteText("cfg/track6.crp", "plain text, not a container");
  std::vector<uint8_t> damaged = EncodeContainer("TerraX = 300\n", TrackFileKey());
  // One flipped bit in an otherwise valid container is enough for the check value to differ.
  damaged[0] ^= 0x40;
  std::ofstream("cfg/track7.crp", std::ios::binary)
      .write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
  // In this style the child process runs the test again from its start, so it sets up the folder
  // and files for itself.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No track9 is written in this test, which makes it the missing file. The expected text is a
  // pattern, and its dot after "cfg" matches the backslash.
  EXPECT_EXIT(LoadTrackConfig("cfg\\track9.crp"), testing::ExitedWithCode(255),
              "track file cfg.track9.crp: it is missing");
  EXPECT_EXIT(LoadTrackConfig("cfg\\track6.crp"), testing::ExitedWithCode(255),
              "track file cfg.track6.crp: ");
  EXPECT_EXIT(LoadTrackConfig("cfg\\track7.crp"), testing::ExitedWithCode(255),
              "track file cfg.track7.crp: its check value differs");
}

TEST_F(TrackConfigDeathTest, ATrackFilePastItsByteLimitIsNotReadAndEndsTheProcessWith255) {
  WriteTrackFile("cfg/track8.crp", "TerraX = 300\n");
  // Grows the valid file to one byte past the limit, so its size is the reason for the refusal.
  std::filesystem::resize_file("cfg/track8.crp", MAX_TRACK_FILE_SIZE + 1);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Two messages are expected in this order: the file's own size report, then the loader's reason
  // for ending.
  EXPECT_EXIT(LoadTrackConfig("cfg\\track8.crp"), testing::ExitedWithCode(255),
              "cfg/track8.crp is larger than the " + std::to_string(MAX_TRACK_FILE_SIZE) +
                  " bytes a track file may hold: it is not read.*"
                  "zephrin: cannot read the track file cfg.track8.crp: it is larger than a track "
                  "file may hold");
}

}  // namespace
