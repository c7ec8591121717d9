/*
 * Turns an encoded track file into the values of the global trackConfig. The file is read and
 * decoded to text, the text is parsed into a tree of keys, and each setting is then looked up with
 * a default of its own. A file that cannot be read or decoded goes to EndGame, while one refused
 * part way is reported and used up to that point.
 */
#include "race/TrackConfig.h"

#include <cstdio>
#include <vector>

#include "data/ConfigTree.h"
#include "data/EncryptedContainer.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "race/TrackLimits.h"
#include "shell/EndGame.h"

// Empties the texts alone; the numbers keep their values until the next load. Resetting an empty
// optional does nothing, so repeated calls are fine.
void TrackConfig::ReleaseTexts() {
  for (std::optional<std::string>* text : {&TreeName1, &TreeName2, &TreeName3, &TerraTexture,
                                           &HeightMap, &AIpoints, &FlagPoints, &RadarMap, &SkyBox})
    text->reset();
}

std::string TrackFileName(int track) {
  // The number is not padded: track 3 gives track3.crp.
  return "cfg\\track" + std::to_string(track) + ".crp";
}

std::string ReadTrackFile(const std::string& fileName) {
  std::vector<uint8_t> bytes;
  // Stays null on success; otherwise it holds the reason that ends up in the message.
  const char* why = nullptr;
  std::string text;
  const platform::files::ReadStatus read =
      platform::files::Read(fileName, bytes, {MAX_TRACK_FILE_SIZE, "a track file"});
  if (read == platform::files::ReadStatus::TOO_LARGE) {
    why = "it is larger than a track file may hold";
  } else if (read != platform::files::ReadStatus::READ) {
    why = "it is missing or cannot be read";
  } else {
    const ContainerStatus status = DecodeContainer(bytes, TrackFileKey(), text);
    if (status != ContainerStatus::OK) why = ContainerStatusText(status);
  }
  if (why) {
    EndGame(255, "zephrin: cannot read the track file " + fileName + ": " + why + "\n",
            EndMessage::STDERR, false);
  }
  return text;
}

void ParseTrackFile(const std::string& fileName, ConfigTree& tree) {
  tree.Parse(ReadTrackFile(fileName));
  if (!tree.refusal.empty())
    std::fprintf(stderr, "zephrin: the track file %s is refused at %s; what comes before is used\n",
                 platform::ShownText(fileName).c_str(), platform::ShownText(tree.refusal).c_str());
}

void LoadTrackConfig(const std::string& fileName) {
  ConfigTree tree;
  // The file is parsed into a local tree before the first change to trackConfig.
  ParseTrackFile(fileName, tree);
  TrackConfig& c = trackConfig;
  c.ReleaseTexts();
  auto number = [&tree](const char* key, double defaultValue) {
    return static_cast<float>(tree.GetFloat(key, defaultValue));
  };
  // The optional owns its string, so after a load each of these texts is set, and none depends on
  // the tree that is released at the end.
  auto text = [&tree](const char* key, const char* defaultText) {
    return std::optional<std::string>(tree.GetText(key, defaultText));
  };
  // A rival draws its top speed from this pair when it is built. The defaults leave a width of
  // 1000; a maximum less than 1 above the minimum gives the rivals the minimum.
  c.MaxSpeedRival = number("MaxSpeedRival", 2000);
  c.MinSpeedRival = number("MinSpeedRival", 1000);
  c.TreeName1 = text("TreeName1", "tree1");
  c.TreeSizeX1 = number("TreeSizeX1", 140);
  c.TreeSizeY1 = number("TreeSizeY1", 200);
  c.TreeName2 = text("TreeName2", "tree1");
  c.TreeSizeX2 = number("TreeSizeX2", 140);
  c.TreeSizeY2 = number("TreeSizeY2", 200);
  c.TreeName3 = text("TreeName3", "tree1");
  c.TreeSizeX3 = number("TreeSizeX3", 140);
  c.TreeSizeY3 = number("TreeSizeY3", 200);
  c.TerraTexture = text("TerraTexture", "grass.bmp");
  c.ScaleTerraTexture = number("ScaleTerraTexture", 6);
  c.HeightMap = text("HeightMap", "01-melburn.bmp");
  c.TerraHeight = number("TerraHeight", 5);
  c.TerraX = number("TerraX", 300);
  c.TerraZ = number("TerraZ", 300);
  c.AIpoints = text("AIpoints", "01-melburn.txt");
  c.FlagPoints = text("FlagPoints", "01-melburn_inside.txt");
  c.RadarMap = text("RadarMap", "map_01-melburn.tga");
  c.NumBlueRings = number("NumBlueRings", 2);
  // The count is kept as a float, so the limit is converted for the comparison. A larger count is
  // reported and lowered to the limit, and the load goes on.
  if (c.NumBlueRings > float(MAX_BLUE_RINGS)) {
    ReportOverLimit(fileName, MAX_BLUE_RINGS, "blue rings");
    c.NumBlueRings = float(MAX_BLUE_RINGS);
  }
  c.PlakatScale = tree.GetVector3("PlakatScale", {1.0f, 1.0f, 1.0f});
  c.SkyBox = text("SkyBox", "skybox.mdl");
  tree.Release();
}
