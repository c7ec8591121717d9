// A race of the sample world flown headless at a fixed frame time. The
// steering routine flies it in this process, updating the game without
// drawing it; the keys it held make a key script, which the game program then
// flies again in its own copy of the world, drawing every frame, to the same
// report and the same saved files: the drawing changes nothing the race
// depends on. The copies start from the same fixture records: a player at
// the last championship stage, with money, on a track whose record a lap of
// the routine beats. (The sanitizer build flies one lap in this process
// only, see RACE.)
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "data/TextFields.h"
#include "data/TrackInfo.h"
#include "hub/testing/Globals.h"
#include "hub/testing/InProcessGame.h"
#include "menus/TrackChoice.h"
#include "platform/emu/Input.h"
#include "platform/emu/gfx/System.h"
#include "race/GameApp.h"
#include "race/RaceFinish.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/SteeringRoutine.h"
#include "shell/RunControls.h"
#include "shell/ShellTimer.h"
#include "shell/testing/SampleWorld.h"

namespace {

namespace fs = std::filesystem;
namespace input = platform::input;

constexpr const char* SEED = "7";
constexpr const char* FRAME_TIME = "0.0625";
constexpr int MAX_FRAMES = 10000;  // 625 s of race; a lap takes about 75
constexpr int FRAMES_AFTER_FINISH = 16;
constexpr const char* PLAYER = "Headless Harriet";
constexpr int32_t BALANCE = 1234;
constexpr int32_t RECORD[3] = {9, 0, 0};  // 9:00.00 a lap
constexpr int TRACK = 8;                  // the shortest course, 57 path points
constexpr const char* TRACK_FILE = "cfg\\track8.inf";

// The race flown. The sanitizer build flies one lap of a single race in this
// process only: its program runs take longer than the test may; everything
// else flies the last championship stage over the three laps of novice
// skill, and the program flies it again.
struct RaceKind {
  const char* startRace;
  int32_t mode;
  int32_t laps;
  bool replayed;
};
#if defined(__SANITIZE_ADDRESS__)
constexpr RaceKind RACE = {"1,8", MODE_SINGLE_RACE, 1, false};
#else
constexpr RaceKind RACE = {"2,17", MODE_CHAMPIONSHIP, 3, true};
#endif

using KeyLine = std::vector<int>;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The report's lines by their first words ("place", "laps", "rival 3" ...),
// each with the numbers that follow.
std::map<std::string, std::vector<long>> ReportLines(const std::string& report) {
  std::map<std::string, std::vector<long>> lines;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, word;
    std::vector<long> numbers;
    while (words >> word) {
      if (word.find_first_not_of("0123456789") == std::string::npos)
        numbers.push_back(std::stol(word));
      else if (numbers.empty())
        key += (key.empty() ? "" : " ") + word;
    }
    if (key == "rival" && !numbers.empty()) {
      key += " " + std::to_string(numbers[0]);
      numbers.erase(numbers.begin());
    }
    lines[key] = numbers;
  }
  return lines;
}

class HeadlessRaceTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
  }

  void TearDown() override {
    shell_testing::EndInProcessGame(created);
    // The run controls and the scripted clock of the steered race, the
    // fixture's records and the race it flew are no sibling's start.
    shell_testing::ResetGlobals();
  }

  // A copy of the sample world with the fixture's settings, player and
  // record. Its "cfg" is a folder of its own, so the record written there
  // stays in the copy.
  static fs::path FixtureWorld(const std::string& name) {
    const fs::path folder = shell_testing::SampleWorldFolder(name);
    shell_testing::OwnRecordsFolder(folder);

    const platform::testing::WorkingFolder inFolder(folder);
    gameSettings = GameSettings();
    gameSettings.lapCount = RACE.laps;
    gameSettings.soundOn = 0;
    EXPECT_TRUE(SaveSettings());
    playerProfiles.clear();
    PlayerProfile& player = playerProfiles.emplace_back();
    SetTextField(player.playerName, PLAYER);
    player.balance = BALANCE;
    player.stagesDone = 16;
    player.championshipTime = 1000000.0f;
    // The last stage flies the shortest course.
    for (int i = 0; i < TRACK_COUNT; ++i) player.trackOrder[i] = i + 1;
    std::swap(player.trackOrder[TRACK - 1], player.trackOrder[TRACK_COUNT - 1]);
    EXPECT_TRUE(SavePlayerProfiles());
    playerProfiles.clear();
    TrackInfo record;
    SetTextField(record.trackName, "Fixture track");
    for (int32_t* time : {record.bestTime3, record.bestTime4, record.bestTime5})
      std::copy(RECORD, RECORD + 3, time);
    EXPECT_TRUE(record.Save(TRACK_FILE));
    return folder;
  }

  // One update as the frame loop runs it, without the drawing: the frame's
  // time from the run's fixed frame time, then the game's update, which a
  // frame without time skips.
  static void Update() {
    StepRunControls();
    const auto now = static_cast<float>(ShellTimer(TIMER_APP_TIME));
    const auto elapsed = static_cast<float>(ShellTimer(TIMER_ELAPSED_TIME));
    if (elapsed == 0.0f) return;
    gameApp.appTime = now;
    gameApp.elapsedTime = elapsed;
    gameApp.OnUpdate();
  }

  // The race started as the program starts it, flown by the steering
  // routine until the finish; answers the keys of each update.
  std::vector<KeyLine> FlySteered(const fs::path& world) {
    RunControls& run = RunControls::Get();
    run.seedGiven = true;
    run.seed = uint32_t(std::atoi(SEED));
    SetFixedFrameTime(std::strtof(FRAME_TIME, nullptr));
    run.raceReportPath = (world / "report.txt").string();
    workingFolder.Enter(world);
    created = gameApp.Create() == platform::S_OK;
    std::vector<KeyLine> keys;
    if (!created) return keys;
    StartRaceOnTrack(RACE.mode, std::atoi(std::strchr(RACE.startRace, ',') + 1));
    for (int frame = 0; frame < MAX_FRAMES && finalPlace == NO_INDEX; ++frame) {
      input::scripted::ReleaseKeys();
      KeyLine line;
      if (!playerRiders.empty()) line = SteeringKeys(*playerRiders[0]);
      for (const int key : line) input::scripted::HoldKey(key, true);
      keys.push_back(line);
      Update();
    }
    input::scripted::ReleaseKeys();
    workingFolder.Leave();
    return keys;
  }

  // The game program flies `script` in `world`; answers whether it ended
  // with 0 (what a failed run wrote to stderr is in `errors`).
  bool ReplayInProgram(const fs::path& script, size_t frames, const fs::path& world) {
    const std::string command =
        "cd '" + world.string() + "' && env ZEPHRIN_HEADLESS=1 ZEPHRIN_SEED=" + SEED +
        " ZEPHRIN_FRAME_TIME=" + FRAME_TIME + " ZEPHRIN_START_RACE=" + RACE.startRace +
        " ZEPHRIN_KEY_SCRIPT='" + script.string() + "' ZEPHRIN_RACE_REPORT=report.txt" +
        " ZEPHRIN_QUIT_AFTER_FRAMES=" + std::to_string(frames + FRAMES_AFTER_FINISH) +
        " '" ZEPHRIN_BINARY_DIR "/zephrin' 2> stderr.txt";
    const int status = std::system(command.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    errors = ReadFile(world / "stderr.txt");
    return false;
  }

  bool created = false;
  std::string errors;
};

TEST_F(HeadlessRaceTest, TheSteeredRaceFinishesAndTheProgramFliesItsScriptToTheSameOutcome) {
  const fs::path steeredWorld = FixtureWorld("headless_steered_");
  const std::vector<KeyLine> steered = FlySteered(steeredWorld);
  ASSERT_TRUE(created);
  ASSERT_NE(finalPlace, NO_INDEX) << "the rider stalled: " << steered.size() << " frames";
  const std::string steeredReport = ReadFile(steeredWorld / "report.txt");

  const fs::path script = steeredWorld / "keys.txt";
  {
    std::ofstream out(script);
    for (const KeyLine& line : steered) {
      for (size_t i = 0; i < line.size(); ++i) out << (i ? " " : "") << line[i];
      out << '\n';
    }
  }
  fs::path outcome = steeredWorld;
  if (RACE.replayed) {
    outcome = FixtureWorld("headless_replay_");
    ASSERT_TRUE(ReplayInProgram(script, steered.size(), outcome)) << errors;
    EXPECT_EQ(ReadFile(outcome / "report.txt"), steeredReport)
        << "the script flies the steered race again";
    // The saved files too: the program ran as this process did, frame by frame.
    for (const char* file : {"players.dat", "state0.dat", "table.dat", "cfg/track8.inf"})
      EXPECT_TRUE(ReadFile(outcome / file) == ReadFile(steeredWorld / file))
          << file << " differs between the steered race and the program's";
  }
  const std::string report = ReadFile(outcome / "report.txt");
  ASSERT_FALSE(report.empty()) << "the race did not finish";

  std::map<std::string, std::vector<long>> lines = ReportLines(report);
  ASSERT_EQ(lines["laps"], (std::vector<long>{RACE.laps, RACE.laps})) << report;
  ASSERT_EQ(lines["place"].size(), 1u) << report;
  const long place = lines["place"][0];
  EXPECT_GE(place, 1) << report;
  EXPECT_LE(place, 17) << report;
  for (int rival = 1; rival <= 16; ++rival) {
    const std::vector<long>& rivalLine = lines["rival " + std::to_string(rival)];
    ASSERT_EQ(rivalLine.size(), 2u) << "rival " << rival << "\n" << report;
    if (RACE.laps > 1) {
      EXPECT_GE(rivalLine[0], 1) << "rival " << rival << " flies laps\n" << report;
    }
  }

  // The program's files, read back through the game's own readers.
  workingFolder.Enter(outcome);
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 1u);
  const PlayerProfile& player = playerProfiles[0];
  EXPECT_EQ(player.balance, BALANCE + PlacePrize(int32_t(place))) << "place " << place;
  TrackInfo record;
  record.Load(TRACK_FILE);
  TableFile table;
  table.Load("table.dat");
  workingFolder.Leave();
  if (RACE.mode != MODE_CHAMPIONSHIP) {
    EXPECT_STREQ(record.bestName3, "noname1") << "a single race keeps the record";
    EXPECT_TRUE(table.entries.empty());
    return;
  }

  // The average lap, cut to hundredths, is the novice record.
  ASSERT_EQ(lines["race clock"].size(), 1u) << report;
  const long average =
      static_cast<long>(static_cast<float>(lines["race clock"][0]) / static_cast<float>(RACE.laps));
  EXPECT_STREQ(record.bestName3, PLAYER);
  EXPECT_EQ(record.bestTime3[0] * 6000 + record.bestTime3[1] * 100 + record.bestTime3[2], average)
      << "race clock " << lines["race clock"][0];
  EXPECT_EQ(record.bestTime4[0], RECORD[0]) << "only the novice record";
  EXPECT_STREQ(record.trackName, "Fixture track") << "the record is written back whole";
  if (place < 6) {
    EXPECT_EQ(player.stagesDone, 17);
    EXPECT_EQ(player.championshipTime, 0.0f) << "the total went to the TOP 10";
    ASSERT_EQ(table.entries.size(), 1u);
    const TableEntry& line = table.entries.begin()->second;
    EXPECT_EQ(line.column2, PLAYER);
    EXPECT_EQ(line.column3, "0") << "novice";
    EXPECT_NEAR(table.entries.begin()->first, 1000000 + lines["race clock"][0], 1)
        << "the championship's total";
  } else {
    EXPECT_EQ(player.stagesDone, 16) << "place " << place << " does not qualify";
    EXPECT_TRUE(table.entries.empty());
  }
}

}  // namespace
