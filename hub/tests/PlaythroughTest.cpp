// The whole game played through by the game program under a play script, in
// a copy of the sample world with no saved files: every menu screen and the
// race, each screenshot checked against the screen's description, then the
// files the game saved read back through the data readers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TrackInfo.h"
#include "platform/Screenshot.h"
#include "platform/emu/gfx/System.h"
#include "race/RaceFinish.h"
#include "shell/testing/SampleWorld.h"
#include "shell/testing/Sanitizers.h"

namespace fs = std::filesystem;

namespace {

// The name the script gives the new player. The balance checks reckon from MONEY: a player of this
// name ends with MONEY less the broom's price, plus the prize once the race is flown.
constexpr char MONEY_NAME[] = "Velvet mild owl";
constexpr int32_t MONEY = 999999;

// The sanitizers make the race too slow to fly within CI's time: there the
// walk stops at the championship's Start and leaves by Exit.
constexpr bool FLY_THE_RACE = !shell_testing::ADDRESS_SANITIZED;

// A file that cannot be opened gives an empty string and no error, so a missing description or
// report shows up later as a failed check on its text.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One element line of a description.
struct Element {
  std::string kind, name;
  // Left, top, right, bottom in picture pixels; the loops below leave out the right column and the
  // bottom row.
  int box[4] = {};
  // Alpha in the top byte, then red, green and blue.
  uint32_t colour = 0;
  bool visible = false;
};

struct Description {
  // The whole file as read, kept because the tests also search for parts that the fields below do
  // not hold, such as laps, countdown and edit text.
  std::string text;
  int screen = 0;
  std::string state;
  std::vector<Element> elements;

  bool Has(const std::string& kind, const std::string& name) const {
    for (const Element& e : elements)
      if (e.kind == kind && e.name == name && e.visible) return true;
    return false;
  }
};

// Takes the file line by line. Each pattern must match a full line, and a line that fits neither
// is passed over and stays only in `text`. Without a head line, `screen` stays 0 and `state`
// empty.
Description ReadDescription(const fs::path& path) {
  Description d;
  d.text = ReadText(path);
  std::istringstream lines(d.text);
  std::string line;
  const std::regex head(R"(screen (\d+) state (\w+))");
  const std::regex element(
      R"re((\w+) "([^"]*)" box (-?\d+) (-?\d+) (-?\d+) (-?\d+) colour ([0-9A-F]{8}) visible (\d).*)re");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, m, head)) {
      d.screen = std::stoi(m[1]);
      d.state = m[2];
    } else if (std::regex_match(line, m, element)) {
      Element e;
      e.kind = m[1];
      e.name = m[2];
      for (int i = 0; i < 4; ++i) e.box[i] = std::stoi(m[size_t(3 + i)]);
      // stoul and not stoi: an opaque colour such as FFFFFFFF is too large for an int, and stoi
      // would throw.
      e.colour = uint32_t(std::stoul(m[7], nullptr, 16));
      e.visible = m[8] == "1";
      d.elements.push_back(e);
    }
  }
  return d;
}

// A screenshot as 800 x 600 RGB.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;

  // Rows follow each other with three bytes a pixel: in a picture 800 wide, (2, 1) starts at byte
  // (800 + 2) * 3 = 2406. Nothing is checked here, so callers keep x and y inside the picture.
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * width + size_t(x)) * 3]; }
};

// Compares channel by channel and ignores the alpha of `argb`. With a tolerance of 48 a channel of
// 255 accepts 207 to 255.
bool Near(const uint8_t* p, uint32_t argb, int tolerance) {
  const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
         std::abs(p[2] - b) <= tolerance;
}

// Pixels of the box, held inside the picture, for which `test` holds.
template <typename Test>
size_t CountInBox(const Picture& pic, const int box[4], Test test) {
  // A box that is empty, inverted or wholly outside the picture gives 0. `test` runs once for each
  // pixel visited, which CheckElements also uses to gather colours.
  size_t n = 0;
  for (int y = std::max(box[1], 0); y < std::min(box[3], int(pic.height)); ++y)
    for (int x = std::max(box[0], 0); x < std::min(box[2], int(pic.width)); ++x)
      n += test(pic.At(x, y)) ? 1 : 0;
  return n;
}

// False for an empty name or one of spaces alone, which leaves no coloured pixels to look for.
bool HasGlyphs(const std::string& text) {
  return text.find_first_not_of(' ') != std::string::npos;
}

class PlaythroughTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    world = shell_testing::SampleWorldFolder("playthrough");
    // A record the player beats is saved in "cfg": that folder is the test's own.
    fs::remove(world / "cfg");
    fs::copy(ZEPHRIN_BINARY_DIR "/world/cfg", world / "cfg", fs::copy_options::recursive);
    // A second copy that serves as the record before the race; the end of the test compares the
    // game's track file with it.
    fs::copy(ZEPHRIN_BINARY_DIR "/world/cfg", world / "cfg-before", fs::copy_options::recursive);
    fs::create_directories(world / "shots");
    // Outside the world folder, and emptied at each start so that shots kept by an earlier run are
    // not taken for this one's.
    kept = fs::path(ZEPHRIN_BINARY_DIR) / "test-output" / "Playthrough";
    fs::remove_all(kept);
  }

  // Runs the game in the world under the script; its exit code.
  int Play(const std::string& script) {
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game starts.
    std::ofstream(world / "script.txt") << script;
    // The cd comes first because the script, report and stderr names are relative to the world.
    // The LIBGL and ALSOFT settings choose software drawing and silent output, so neither a
    // graphics card nor a sound card is needed.
    const std::string command =
        "cd '" + world.string() +
        "' && env ZEPHRIN_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null "
        "ZEPHRIN_FRAME_TIME=0.0625 ZEPHRIN_SEED=7 ZEPHRIN_SCRIPT=script.txt "
        "ZEPHRIN_RACE_REPORT=report.txt '" ZEPHRIN_BINARY_DIR "/zephrin' 2> stderr.txt";
    // system() returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256,
    // and WEXITSTATUS turns it back into 1. Anything but a normal exit becomes -1, which matches
    // no exit code.
    const int status = std::system(command.c_str());
    errors = ReadText(world / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A failed check keeps the shot and its description beside the test log.
  void Keep(const std::string& shot) {
    fs::create_directories(kept);
    for (const char* ext : {".png", ".txt"}) {
      const fs::path from = world / "shots" / (shot + ext);
      if (fs::exists(from))
        fs::copy_file(from, kept / (shot + ext), fs::copy_options::overwrite_existing);
    }
    // This only adds the folder to the log; CheckShot calls Keep when the shot has already failed.
    ADD_FAILURE() << shot << " is kept in " << kept.string();
  }

  // The shot's general checks: drawn, not flat, not black; in the menus the
  // background where no element covers it and each visible element in its
  // box: text in its own colour, a widget's picture not flat.
  Description CheckShot(const std::string& shot, int screen) {
    SCOPED_TRACE(shot);
    Picture pic;
    const Description d = ReadDescription(world / "shots" / (shot + ".txt"));
    const bool read = platform::ReadPng((world / "shots" / (shot + ".png")).string(), &pic.width,
                                        &pic.height, &pic.rgb);
    // EXPECT failures do not stop the function, so the count before and after tells whether this
    // shot failed, whatever earlier shots did.
    const size_t failuresBefore = Failures();
    EXPECT_TRUE(read) << "no screenshot";
    if (!read) return d;
    EXPECT_EQ(pic.width, 800u);
    EXPECT_EQ(pic.height, 600u);
    // The race shots pass -1, and their screen number is not compared.
    if (screen >= 0) {
      EXPECT_EQ(d.screen, screen) << d.text;
    }
    std::map<uint32_t, int> colours;
    size_t black = 0;
    for (size_t i = 0; i + 2 < pic.rgb.size(); i += 3) {
      ++colours[uint32_t(pic.rgb[i]) << 16 | uint32_t(pic.rgb[i + 1]) << 8 | pic.rgb[i + 2]];
      black += (pic.rgb[i] | pic.rgb[i + 1] | pic.rgb[i + 2]) == 0 ? 1 : 0;
    }
    EXPECT_GT(colours.size(), 500u) << "the screen is flat";
    // At most a twentieth may be pure black: of 800 x 600 = 480000 pixels, fewer than 24000.
    EXPECT_LT(black, pic.rgb.size() / 3 / 20) << "the screen is black";
    if (d.state == "menus") CheckElements(pic, d);
    if (Failures() > failuresBefore) Keep(shot);
    return d;
  }

  void CheckElements(const Picture& pic, const Description& d) {
    // Indexed by row, then column; marks the pixels under any visible element but the background.
    std::vector<std::vector<bool>> covered(pic.height, std::vector<bool>(pic.width, false));
    bool background = false;
    for (const Element& e : d.elements) {
      if (!e.visible) continue;
      // The background is not marked as cover, because its own pixels are what the last check
      // counts.
      if (e.kind == "picture" && e.name == "main_background.int") {
        background = true;
        continue;
      }
      for (int y = std::max(e.box[1], 0); y < std::min(e.box[3], int(pic.height)); ++y)
        for (int x = std::max(e.box[0], 0); x < std::min(e.box[2], int(pic.width)); ++x)
          covered[size_t(y)][size_t(x)] = true;
      const bool opaque = (e.colour >> 24) == 0xFF;
      // Text that is not fully opaque blends with what lies behind it, so its own colour could not
      // be looked for.
      if ((e.kind == "label" || e.kind == "button") && opaque && HasGlyphs(e.name)) {
        const size_t inColour =
            CountInBox(pic, e.box, [&](const uint8_t* p) { return Near(p, e.colour, 48); });
        // The max with 0 keeps an inverted box from turning into a huge unsigned area.
        const size_t area =
            size_t(std::max(e.box[2] - e.box[0], 0)) * size_t(std::max(e.box[3] - e.box[1], 0));
        // Small boxes need fewer pixels: 100 x 20 gives 2000 / 40 = 50, capped at 8, while 10 x 16
        // gives 4. Below 40 pixels of area nothing is required.
        EXPECT_GE(inColour, std::min<size_t>(8, area / 40))
            << e.kind << " \"" << e.name << "\" is not drawn in its colour";
      }
      if (e.kind == "widget") {
        std::map<uint32_t, int> seen;
        // Used only to walk the box; the count is dropped and the colours land in `seen`.
        CountInBox(pic, e.box, [&](const uint8_t* p) {
          ++seen[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
          return true;
        });
        EXPECT_GT(seen.size(), 4u) << "widget " << e.name << " shows no picture";
      }
    }
    EXPECT_TRUE(background) << "the screen has no background";
    size_t uncovered = 0, lit = 0;
    for (uint32_t y = 0; y < pic.height; ++y)
      for (uint32_t x = 0; x < pic.width; ++x) {
        if (covered[y][x]) continue;
        ++uncovered;
        const uint8_t* p = pic.At(int(x), int(y));
        lit += (p[0] | p[1] | p[2]) != 0 ? 1 : 0;
      }
    // With 200000 uncovered pixels more than 190000 must be lit. A fully covered screen fails too,
    // since 0 is not greater than 0.
    EXPECT_GT(lit, uncovered * 95 / 100) << "the background does not show where uncovered";
  }

  // Counts fatal and non-fatal failures of the running test so far; parts that are not failures
  // are left out.
  static size_t Failures() {
    const testing::TestResult* result =
        testing::UnitTest::GetInstance()->current_test_info()->result();
    size_t n = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
      n += result->GetTestPartResult(i).failed() ? 1 : 0;
    return n;
  }

  fs::path world, kept;
  std::string errors;
};

std::string Script(const char* name) {
  return ReadText(fs::path(ZEPHRIN_SOURCE_DIR) / "hub" / "tests" / "data" / name);
}

// The number after the first element name that starts with `prefix`, of any kind and visible or
// not: "Price: 1500" gives 1500. No such name gives -1, and no digits after it give 0, so the
// caller's check for more than 0 catches both.
int LabelNumber(const Description& d, const std::string& prefix) {
  for (const Element& e : d.elements)
    if (e.name.rfind(prefix, 0) == 0) return std::atoi(e.name.c_str() + prefix.size());
  return -1;
}

TEST_F(PlaythroughTest, TheWholeGameFromTheMainMenuToExit) {
  const std::string walk = Script("playthrough-menus.txt") +
                           Script(FLY_THE_RACE ? "playthrough-race.txt" : "playthrough-leave.txt");
  // The shots and saved files all come from this single run, so any other ending stops the test
  // here.
  ASSERT_EQ(Play(walk), 1) << "Exit answered Yes ends the game with 1; stderr:\n" << errors;

  const Description main = CheckShot("01-main-menu", 1);
  EXPECT_TRUE(main.Has("label", "noname")) << "the default record";
  CheckShot("02-help-page-1", 3);
  CheckShot("03-help-page-2", 4);
  const Description newPlayer = CheckShot("04-new-player", 16);
  EXPECT_NE(newPlayer.text.find(std::string("edit text \"") + MONEY_NAME + "\""), std::string::npos)
      << "the name typed with Shift:\n"
      << newPlayer.text;
  const Description change = CheckShot("05-change-player", 14);
  EXPECT_NE(change.text.find(std::string("edit text \"") + MONEY_NAME + "\""), std::string::npos)
      << change.text;
  CheckShot("06-delete-player", 18);
  CheckShot("07-save-changes", 12);
  CheckShot("08-options", 2);
  const Description championship = CheckShot("09-championship", 13);
  EXPECT_TRUE(championship.Has("label", "Phase : 1")) << championship.text;
  CheckShot("10-new-championship", 17);
  const Description broom = CheckShot("11-change-broom", 15);
  EXPECT_TRUE(broom.Has("label", "FOR SALE")) << broom.text;
  const int price = LabelNumber(broom, "Price: ");
  EXPECT_GT(price, 0) << broom.text;

  // The data readers read the world's saved files from its folder.
  const platform::testing::WorkingFolder inWorld(world);
  // The settings are a global; resetting them first means that values left from before cannot pass
  // for saved ones.
  gameSettings = GameSettings{};
  LoadSettings();
  const GameSettings settings = gameSettings;
  EXPECT_EQ(settings.soundOn, 1) << "sound off and on";
  EXPECT_EQ(settings.skillLevel, 0) << "the expert level was not saved";
  EXPECT_LT(settings.soundVolume, 100) << "the volume knob was dragged down";
  EXPECT_GE(settings.soundVolume, 50);
  EXPECT_EQ(settings.lapCount, 3);
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u) << "the second player was deleted";
  const PlayerProfile& player = playerProfiles[0];
  EXPECT_STREQ(player.playerName, MONEY_NAME);
  EXPECT_EQ(player.schoolIndex, 2) << "the school's arrow";
  EXPECT_EQ(player.riderSkin, 1) << "the skin's arrow";
  EXPECT_EQ(player.ownsBroom[1], 1) << "the broom bought";
  EXPECT_FALSE(fs::exists("table.dat")) << "an empty table is never saved";
  if (!FLY_THE_RACE) {
    EXPECT_EQ(player.balance, MONEY - price);
    EXPECT_EQ(player.stagesDone, 0);
    return;
  }

  const Description countdown = CheckShot("12-countdown", -1);
  EXPECT_EQ(countdown.state, "race");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(countdown.text, m, std::regex("track \"([^\"]+)\"")))
      << countdown.text;
  // Copied to a string because `m` is used again for the place and the race clock.
  const std::string trackName = m[1];
  EXPECT_TRUE(championship.Has("label", "Name: " + trackName))
      << "the track choice names the track raced";
  EXPECT_NE(countdown.text.find("countdown \""), std::string::npos) << countdown.text;
  const Description flight = CheckShot("13-flight", -1);
  EXPECT_EQ(flight.text.find("countdown"), std::string::npos) << flight.text;
  EXPECT_NE(flight.text.find("laps 0 of 3"), std::string::npos) << flight.text;
  const Description result = CheckShot("14-result", -1);
  EXPECT_NE(result.text.find("laps 3 of 3"), std::string::npos) << result.text;
  ASSERT_TRUE(std::regex_search(result.text, m, std::regex("final place (\\d+)")));
  const int place = std::stoi(m[1]);
  EXPECT_GE(place, 1);
  EXPECT_LE(place, 17);
  // The radar: the track's line and the riders' marks in its square.
  for (const char* shot : {"13-flight", "14-result"}) {
    // Read again, as CheckShot does not hand its picture back.
    Picture pic;
    ASSERT_TRUE(platform::ReadPng((world / "shots" / (std::string(shot) + ".png")).string(),
                                  &pic.width, &pic.height, &pic.rgb));
    const int radar[4] = {624, 432, 784, 592};
    EXPECT_GT(CountInBox(pic, radar,
                         [](const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] < 120; }),
              100u)
        << shot << ": the radar's yellow track line";
  }
  const Description top = CheckShot("15-top-ten", 8);
  int titleBottom = -1, frames = 0;
  for (const Element& e : top.elements)
    if (e.name == "TOP 10  (novice)") titleBottom = e.box[3];
  ASSERT_GE(titleBottom, 0) << top.text;
  // Only frames at or below the title's lower edge count, so any higher on the screen are left
  // out.
  for (const Element& e : top.elements)
    frames += e.name == "edit.int" && e.visible && e.box[1] >= titleBottom ? 1 : 0;
  EXPECT_EQ(frames, 20) << top.text;
  CheckShot("16-clear-top-ten", 6);
  CheckShot("17-quit", 5);

  // Stage 1 flown: the prize of the place, the time, and the record.
  const std::string report = ReadText("report.txt");
  ASSERT_TRUE(std::regex_search(report, m, std::regex("race clock (\\d+)"))) << report;
  const float raceTime = std::stof(m[1]);
  EXPECT_EQ(player.balance, MONEY - price + PlacePrize(place));
  // Places 1 to 5 complete the stage; from 6 on it stays at 0.
  EXPECT_EQ(player.stagesDone, place < 6 ? 1 : 0);
  if (place < 6) {
    EXPECT_NEAR(player.championshipTime, raceTime, 1.0f);
  }
  const int track = player.trackOrder[0];
  const std::string file = "cfg\\track" + std::to_string(track) + ".inf";
  TrackInfo before, after;
  before.Load("cfg-before\\track" + std::to_string(track) + ".inf");
  after.Load(file);
  EXPECT_STREQ(after.trackName, trackName.c_str());
  const bool kept = std::string(after.bestName3) == before.bestName3 &&
                    std::equal(after.bestTime3, after.bestTime3 + 3, before.bestTime3);
  // The average lap, cut to a whole number: a clock of 21977 gives 7325. The record's three parts
  // weigh 6000, 100 and 1, so 1, 13 and 25 make the same 7325.
  const int32_t average = int32_t(raceTime / 3.0f);
  const bool players =
      std::string(after.bestName3) == MONEY_NAME &&
      after.bestTime3[0] * 6000 + after.bestTime3[1] * 100 + after.bestTime3[2] == average;
  // Either outcome is right, since it depends on the race flown whether the old record was beaten;
  // a mix of old name and new time is not.
  EXPECT_TRUE(kept || players) << "the record is the old one or the player's";
}

}  // namespace
