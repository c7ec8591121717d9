// The paths between the menu screens, a paused or finished race and the
// window commands, each played by the game program under a play script in a
// copy of the sample world that starts from fixture saves written through
// the data writers. After each run the saved settings, profiles, track
// information files and TOP 10 table are read back through the data readers:
// no path puts a result on the wrong player or the wrong skill level, or
// overwrites a stored record. Each path is a test of its own, so that the
// paths run side by side and fail alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "data/TextFields.h"
#include "data/TrackInfo.h"
#include "platform/emu/gfx/System.h"
#include "race/RaceFinish.h"
#include "shell/testing/SampleWorld.h"
#include "shell/testing/Sanitizers.h"

namespace fs = std::filesystem;

namespace {

// The sanitizers make a race too slow to fly within the test's time: there
// only the rows that fly no race are played.
constexpr bool FLY_RACES = !shell_testing::ADDRESS_SANITIZED;

// The number is also written out in the fixture path "cfg\\track8.inf" and in the "1,8" start
// strings, so a change here has to be carried to those as well.
constexpr int SHORT_TRACK = 8;   // the shortest course: a lap of the steering routine takes ~50 s
constexpr int LONGER_TRACK = 5;  // a lap takes ~65 s
// A balance that differs from the 0 a fixture player gets by default, so that a check can tell
// Bob's untouched money from a blank profile or another player's.
constexpr int32_t RICH = 100;

// Pieces of the scripts. A race is left with ESC held for three updates, one
// press.
const std::string PAUSE = "wait state race\nwait 40\nkey ESC 3\nwait state menus\nwait 2\n";
// Screen 14 is the player list. Waiting for it keeps the next click from landing on the menu that
// is still on view.
const std::string CHANGE_PLAYER = "cursor \"Change player\"\nclick\nwait screen 14\n";
// There is no wait at the end, because the screen that follows depends on where Ok is clicked:
// each user of this piece adds the wait that fits, such as screen 14 after a new name.
const std::string OK = "cursor \"Ok\"\nclick\n";
// ESC on the main menu goes back to a paused race; with none, the menu
// stays and Exit can be clicked.
const std::string NO_RACE_TO_CONTINUE =
    "wait screen 1\nwait 2\nshot main.png\nkey ESC 3\nwait 8\nwait screen 1 1\n";
// Has to begin on the main menu. Screen 5 asks for confirmation, and answering Yes ends the
// program with code 1, the exit code a row expects unless it sets another.
const std::string EXIT = "cursor \"Exit\"\nclick\nwait screen 5\ncursor \"Yes\"\nclick\nwait 2\n";
// Waits for the race by itself, so it can follow a Start click, a Continue click or a start
// straight into a race. It stops with the finish reached but not left, and the row then adds ESC
// or a window command, which is the moment several rows are about.
const std::string FINISH = "wait state race\nfly\nwait 4\n";
// The player list's arrows, then ESC: the player picked is current in
// memory only, the settings file still names the one of before.
const std::string PICK_DOWN_AND_ESC = CHANGE_PLAYER +
                                      "cursor widget arrow_down.int\nclick\nkey ESC\n"
                                      "wait screen 1\nwait 8\n";
// In the player list "up" raises the index of the player shown by one and "down" lowers it. With
// Ann at 0 and Bob at 1, this piece goes from Ann to Bob and PICK_DOWN_AND_ESC from Bob to Ann.
const std::string PICK_UP_AND_ESC =
    CHANGE_PLAYER + "cursor widget arrow_up.int\nclick\nkey ESC\nwait screen 1\nwait 8\n";
// ReadOutcome takes the text that goes with this shot from "main.txt". It has to stand before the
// exit, at the moment whose player label and Continue button the row checks.
const std::string MAIN_MENU_SHOT = "wait screen 1\nwait 2\nshot main.png\n";

// From the main menu, the single race's track choice at `track` and Start.
std::string SingleRaceStart(int track) {
  std::string script = "cursor \"Single race\"\nclick\nwait screen 13\n";
  // The pointer is placed once and stays on the arrow while the clicks repeat.
  script += "cursor widget arrow_right.int 1\n";
  // The count starts from track 1, so track 8 takes seven clicks. It holds only if the screen
  // opens on the first track.
  for (int i = 1; i < track; ++i) script += "click\n";
  return script + "cursor \"Start\"\nclick\n";
}

std::string ReadText(const fs::path& path) {
  // Binary mode keeps the bytes as they are, which the row that damages one byte of "state0.dat"
  // and writes the rest back depends on. A file that cannot be opened gives an empty string, so a
  // row that takes no shot gets an empty description.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Fields not set here keep PlayerProfile's defaults, among them the track order. Names have to
// differ within one fixture, since Outcome finds a profile by the first match of its name.
PlayerProfile Player(const char* name, int32_t balance = 0, int32_t stagesDone = 0) {
  PlayerProfile player;
  SetTextField(player.playerName, name);
  player.balance = balance;
  player.stagesDone = stagesDone;
  return player;
}

// A track whose records any lap of the routine beats (9:00.00 a lap).
TrackInfo SlowRecords(const char* name) {
  TrackInfo info;
  SetTextField(info.trackName, name);
  // The three arrays hold the records of different race lengths. Slowing all of them lets the same
  // fixture serve whichever skill level a row flies at.
  for (int32_t* time : {info.bestTime3, info.bestTime4, info.bestTime5}) time[0] = 9;
  return info;
}

// Stage `stage` of the championship flies `track` (the order is otherwise 1..17).
void PutTrackAtStage(PlayerProfile& player, int stage, int track) {
  // A swap keeps each track in the order exactly once. With stage 4 and track 5 the order becomes
  // 1 2 3 5 4 6 7 8, and then stage 5 and track 8 make it 1 2 3 5 8 6 7 4. The second index takes
  // the track to be still at its own place, so a track that an earlier call has moved cannot be
  // placed again this way.
  std::swap(player.trackOrder[stage - 1], player.trackOrder[track - 1]);
}

// What a row leaves behind, read through the game's own readers.
struct Outcome {
  int exitCode = -1;
  std::string errors;
  std::string mainMenu;     // the description of the shot "main.png", when taken
  std::string trackChoice;  // that of "track.png"
  GameSettings settings;
  std::deque<PlayerProfile> profiles;
  // Both are keyed by track number, 1 to 17. The "before" side is read after the fixtures are
  // written, so a difference between the two comes from the run.
  std::map<int, TrackInfo> tracksBefore, tracksAfter;
  // The key is the championship's total time in the same unit as the race clock, and begin() is
  // the fastest line.
  std::multimap<int32_t, TableEntry> table;
  // Stays 0 when the report names no place.
  int place = 0;
  float raceClock = 0.0f;     // of the first race flown, hundredths
  bool settingsKept = false;  // a damaged "state0.dat" was kept aside

  // For checks that expect a player to be gone: Named would record a failure for a missing name.
  bool Has(const std::string& name) const {
    for (const PlayerProfile& p : profiles)
      if (name == p.playerName) return true;
    return false;
  }
  // The profile of that name; a default record when there is none.
  const PlayerProfile& Named(const std::string& name) const {
    // Static, so that the reference returned for a missing name stays valid after the call.
    static const PlayerProfile none;
    for (const PlayerProfile& p : profiles)
      if (name == p.playerName) return p;
    // Marks the test as failed but lets the check go on, so the other expectations of the row are
    // still reported.
    ADD_FAILURE() << "no profile " << name;
    return none;
  }
};

// Puts the compared fields of a track file into one string, so that a single EXPECT_EQ covers them
// and a failure prints both versions whole. A best time of nine minutes appears as 9:0:0.
std::string InfoText(const TrackInfo& info) {
  std::ostringstream out;
  out << info.trackName << '|' << info.countryName << '|' << info.trackLength << '|'
      << info.openingYear;
  for (const int32_t* t : {info.bestTime3, info.bestTime4, info.bestTime5})
    out << '|' << t[0] << ':' << t[1] << ':' << t[2];
  out << '|' << info.bestName3 << '|' << info.bestName4 << '|' << info.bestName5;
  return out.str();
}

// One path through the game: the saves it starts from, the script that plays it and what must be
// true afterwards. The test body is the same for all rows, and what differs between them is held
// here.
struct SeamRow {
  // Becomes the last part of the test's full name. GoogleTest accepts only letters, digits and
  // underscores there, and no two rows may share a name.
  const char* name;  // the test's
  // The sentence a person reads in a failure: PrintTo and the test's SCOPED_TRACE both show it.
  const char* path;
  // Writes the fixture saves in the world (the working folder).
  std::function<void()> writeSaves;
  // In the rows "1,8" goes with a single race on track 8, and "2,4" with a championship race of a
  // player who has three stages done. When it is empty the game begins at its menus, and the
  // script has to wait for screen 1 first.
  const char* startRace;  // ZEPHRIN_START_RACE, or empty
  std::string script;
  // True when the script flies a race to its finish, which is the slow part. Rows that only start
  // a race and pause it have false here and are played under the sanitizers too.
  bool flies;
  // The tracks whose information files the row may rewrite with a new record.
  std::vector<int> racedTracks;
  // Runs after the checks common to all rows, on the files read back. An ASSERT inside it leaves
  // only this function.
  std::function<void(const Outcome&)> check;
  int exitCode = 1;  // Exit answered Yes; Alt+X ends with 0
};

// Writes through the global settings and profile list, the same ones the data writers use, into
// the current working folder. It therefore has to be called with the row's world as that folder.
void SaveFixture(const GameSettings& settings, std::deque<PlayerProfile> profiles) {
  gameSettings = settings;
  EXPECT_TRUE(SaveSettings());
  playerProfiles = std::move(profiles);
  // An empty list writes no profile file, which is how the row without a player gets its fixture.
  if (!playerProfiles.empty()) {
    EXPECT_TRUE(SavePlayerProfiles());
  }
  // The list is global to the test process, so the fixture's players are not left in it for code
  // that runs later.
  playerProfiles.clear();
}

// `currentPlayer` is an index into the profile list saved beside these settings, counted from 0.
// The skill level here is separate from each profile's `playerSkill`, and some rows set the two
// apart on purpose to see which one wins.
GameSettings FixtureSettings(int32_t currentPlayer, int32_t lapCount = 1, int32_t skill = 0) {
  GameSettings s;
  s.soundOn = 0;
  s.skillLevel = skill;
  s.lapCount = lapCount;
  s.currentPlayer = currentPlayer;
  return s;
}

// Works on its own copy, so it can wrap a call of Player inside a fixture list.
PlayerProfile Skilled(PlayerProfile player, int32_t skill) {
  player.playerSkill = skill;
  return player;
}

// A plain substring search. Callers include the quotation marks in the text, as in label "Ann", so
// that a longer name beginning the same way does not match.
bool Shows(const std::string& description, const std::string& text) {
  return description.find(text) != std::string::npos;
}

// Called while the tests are being registered, before any of them runs. It may only build the
// rows: whatever touches files sits in the lambdas, which run later inside the row's own world.
// Those lambdas outlive this function, so the ones that use a local copy it into their capture.
std::vector<SeamRow> Rows() {
  std::vector<SeamRow> rows;
  rows.push_back({
      "PausedRaceOfBobThenAnnChosenWithOk",
      "Bob's paused single race, then Ann chosen with Ok: Continue is gone",
      [] {
        SaveFixture(FixtureSettings(1), {Player("Ann"), Player("Bob", RICH)});
      },
      "1,8",
      PAUSE + CHANGE_PLAYER + "cursor widget arrow_down.int\nclick\n" + OK + NO_RACE_TO_CONTINUE +
          EXIT,
      false,
      {},
      [](const Outcome& o) {
        // The script has also pressed ESC on this menu and seen screen 1 stay, so the paused race
        // is unreachable both by button and by key.
        EXPECT_EQ(o.mainMenu.find("\"Continue\""), std::string::npos) << o.mainMenu;
        EXPECT_EQ(o.settings.currentPlayer, 0) << "Ann, saved by Ok";
        ASSERT_EQ(o.profiles.size(), 2u);
        EXPECT_EQ(o.Named("Ann").balance, 0);
        // Bob's race was left unfinished, so it neither pays him nor costs him anything.
        EXPECT_EQ(o.Named("Bob").balance, RICH);
      },
  });
  rows.push_back({
      "PausedChampionshipOfBobThenANewPlayer",
      "Bob's paused championship race, then a new player: Continue is gone",
      [] {
        SaveFixture(FixtureSettings(1), {Player("Ann"), Player("Bob", RICH, 3)});
      },
      "2,4",
      PAUSE + CHANGE_PLAYER + "cursor \"New\"\nclick\nwait screen 16\ncursor widget edit.int\n" +
          "click\ntype \"Cy\"\n" + OK + "wait screen 14\n" + OK + NO_RACE_TO_CONTINUE + EXIT,
      false,
      {},
      [](const Outcome& o) {
        EXPECT_EQ(o.mainMenu.find("\"Continue\""), std::string::npos) << o.mainMenu;
        ASSERT_EQ(o.profiles.size(), 3u);
        // A new player goes to the front of the list and moves the others one place back: Cy is 0,
        // Ann 1 and Bob 2. The index saved by Ok therefore has to be 0.
        EXPECT_STREQ(o.profiles[0].playerName, "Cy");
        EXPECT_EQ(o.settings.currentPlayer, 0) << "Cy, saved by Ok";
        EXPECT_EQ(o.Named("Bob").stagesDone, 3);
        EXPECT_EQ(o.Named("Bob").balance, RICH);
      },
  });
  rows.push_back({
      "PausedRaceOfBobThenBobDeleted",
      "Bob's paused single race, then Bob deleted: Continue is gone",
      [] {
        SaveFixture(FixtureSettings(1), {Player("Ann"), Player("Bob", RICH), Player("Cy")});
      },
      "1,8",
      PAUSE + CHANGE_PLAYER + "cursor \"Delete\"\nclick\nwait screen 18\ncursor \"Yes\"\nclick\n" +
          "wait screen 14\n" + OK + NO_RACE_TO_CONTINUE + EXIT,
      false,
      {},
      [](const Outcome& o) {
        EXPECT_EQ(o.mainMenu.find("\"Continue\""), std::string::npos) << o.mainMenu;
        ASSERT_EQ(o.profiles.size(), 2u);
        EXPECT_FALSE(o.Has("Bob"));
        // With Ann, Bob and Cy at 0, 1 and 2, deleting Bob moves Cy down to 1. The index stays the
        // same while the player it stands for changes, so a paused race tied to the index alone
        // would pass to Cy.
        EXPECT_EQ(o.settings.currentPlayer, 1) << "Cy";
        EXPECT_EQ(o.Named("Cy").balance, 0);
      },
  });
  rows.push_back({
      "AnnPickedWithTheArrowsRacesASingleRace",
      "Ann picked with the arrows and left with ESC races a single race",
      [] {
        SaveFixture(FixtureSettings(1), {Player("Ann"), Player("Bob", RICH)});
      },
      "",
      "wait screen 1\n" + PICK_DOWN_AND_ESC + SingleRaceStart(SHORT_TRACK) + FINISH +
          "key ESC 3\nwait state menus\nwait 2\n" + EXIT,
      true,
      {},
      [](const Outcome& o) {
        // This row flies but lists no raced track, so the common checks also demand that track 8's
        // information file is unchanged.
        ASSERT_EQ(o.profiles.size(), 2u);
        // The prize is worked out from the place in the race report, so the check holds wherever
        // the steering routine happens to finish.
        EXPECT_EQ(o.Named("Ann").balance, PlacePrize(o.place)) << "place " << o.place;
        EXPECT_EQ(o.Named("Bob").balance, RICH) << "Bob did not race";
        EXPECT_EQ(o.settings.currentPlayer, 0) << "Ann, saved by Exit";
      },
  });
  rows.push_back({
      "NewCyThenCancelKeepsBob",
      "New Cy, then Cancel: Bob stays the current player",
      [] {
        SaveFixture(FixtureSettings(1), {Player("Ann"), Player("Bob", RICH)});
      },
      "",
      "wait screen 1\n" + CHANGE_PLAYER +
          "cursor \"New\"\nclick\nwait screen 16\ncursor widget edit.int\nclick\n" +
          "type \"Cy\"\n" + OK + "wait screen 14\ncursor \"Cancel\"\nclick\n" +
          "wait screen 1\nwait 2\nshot main.png\n" + EXIT,
      false,
      {},
      [](const Outcome& o) {
        EXPECT_NE(o.mainMenu.find("label \"Bob\""), std::string::npos) << o.mainMenu;
        ASSERT_EQ(o.profiles.size(), 3u);
        EXPECT_STREQ(o.profiles[0].playerName, "Cy");
        // Bob was at 1 when the list was opened. Cy's entry in front moves him to 2, and an index
        // left at 1 would name Ann.
        EXPECT_EQ(o.settings.currentPlayer, 2) << "Bob, behind the new player";
      },
  });
  rows.push_back({
      "PausedChampionshipThenMasterInTheOptions",
      "A paused championship race, then master chosen in the options: Continue is gone",
      [] { SaveFixture(FixtureSettings(0), {Player("Ann")}); },
      "2,1",
      PAUSE + "cursor \"Options\"\nclick\nwait screen 2\ncursor widget radio_free.int 2\n" +
          "click\n" + OK + NO_RACE_TO_CONTINUE + EXIT,
      false,
      {},
      [](const Outcome& o) {
        EXPECT_EQ(o.mainMenu.find("\"Continue\""), std::string::npos) << o.mainMenu;
        // Ann has neither money nor stages, and Ok leads straight back to the main menu here. The
        // row for a player who has both passes through screen 12 first.
        EXPECT_EQ(o.settings.skillLevel, 2);
        ASSERT_EQ(o.profiles.size(), 1u);
        EXPECT_EQ(o.profiles[0].playerSkill, 2);
        EXPECT_EQ(o.profiles[0].stagesDone, 0);
      },
  });
  rows.push_back({
      "CtrlOAfterAQualifyingFinish",
      "Ctrl+O after a qualifying championship finish, then the race flown again",
      [] {
        // The next stage's course is shorter: a race there beats the record
        // of this one.
        PlayerProfile ann = Player("Ann", 0, 3);
        // Stage 4 flies track 5 and stage 5 flies track 8. The order of the two calls matters, as
        // the second moves the track that the first has put at stage 5.
        PutTrackAtStage(ann, 4, LONGER_TRACK);
        PutTrackAtStage(ann, 5, SHORT_TRACK);
        SaveFixture(FixtureSettings(0), {ann});
        // Both courses get records that are easy to beat, so a result written to the next stage's
        // file by mistake would show as a change there.
        EXPECT_TRUE(SlowRecords("Fixture eight").Save("cfg\\track8.inf"));
        EXPECT_TRUE(SlowRecords("Fixture five").Save("cfg\\track5.inf"));
      },
      "2,4",
      FINISH + "command CTRL+O\nwait 8\n" + FINISH + "key ESC 3\nwait screen 13\n" +
          "cursor \"Back\"\nclick\nwait screen 1\n" + EXIT,
      true,
      {LONGER_TRACK},
      [](const Outcome& o) {
        ASSERT_LT(o.place, 6) << "the routine's flight qualifies";
        ASSERT_EQ(o.profiles.size(), 1u);
        const PlayerProfile& ann = o.profiles[0];
        // The race is flown to the finish twice, but 3 stages must become 4 and not 5. The prize
        // and the time below are held to one race in the same way.
        EXPECT_EQ(ann.stagesDone, 4) << "one stage";
        EXPECT_EQ(ann.balance, PlacePrize(o.place)) << "one prize";
        // The report's clock is read as whole hundredths while the profile keeps a fraction, hence
        // the tolerance of one.
        EXPECT_NEAR(ann.championshipTime, o.raceClock, 1.0f) << "one race time";
        EXPECT_STREQ(o.tracksAfter.at(LONGER_TRACK).bestName3, "Ann") << "the race flown";
        // Track 8 is not among the raced tracks, so the common checks compare its whole file as
        // well.
        EXPECT_STREQ(o.tracksAfter.at(SHORT_TRACK).trackName, "Fixture eight");
        EXPECT_TRUE(o.table.empty());
      },
  });
  rows.push_back({
      "AltEnterAfterTheLastStagesFinish",
      "Alt+Enter after the last stage's finish, then the race flown again",
      [] {
        PlayerProfile ann = Player("Ann", 0, 16);
        // A large total from the earlier stages makes the origin of the TOP 10 line visible: a
        // line holding only the last race would be far below a million.
        ann.championshipTime = 1000000.0f;
        PutTrackAtStage(ann, 17, SHORT_TRACK);
        SaveFixture(FixtureSettings(0), {ann});
      },
      "2,17",
      FINISH + "command ALT+ENTER\nwait 8\n" + FINISH + "key ESC 3\nwait screen 8\n" + OK +
          "wait screen 1\n" + EXIT,
      true,
      {SHORT_TRACK},
      [](const Outcome& o) {
        ASSERT_LT(o.place, 6) << "the routine's flight qualifies";
        ASSERT_EQ(o.profiles.size(), 1u);
        EXPECT_EQ(o.profiles[0].stagesDone, 17);
        EXPECT_EQ(o.profiles[0].championshipTime, 0.0f) << "the total went to the TOP 10";
        ASSERT_EQ(o.table.size(), 1u) << "one line for one championship";
        EXPECT_EQ(o.table.begin()->second.column2, "Ann");
        // With a race clock of 5000 the key has to be about 1005000. Both the key and the report's
        // clock are whole numbers, so the tolerance covers the fractions lost on each side.
        EXPECT_NEAR(float(o.table.begin()->first), 1000000.0f + o.raceClock, 2.0f);
        EXPECT_EQ(o.errors.find("stagesDone"), std::string::npos) << o.errors;
      },
  });
  rows.push_back({
      "NoProfileLastStageThenF2",
      "No profile, the last stage finished, F2, then ESC: the TOP 10",
      [] { SaveFixture(FixtureSettings(0), {}); },
      "2,17",
      FINISH + "command F2\nwait 8\n" + FINISH + "key ESC 3\nwait screen 8\n" + OK +
          "wait screen 1\n" + EXIT,
      true,
      {17},
      [](const Outcome& o) {
        // Without a profile there is no track order to rearrange, so the last stage is track 17
        // itself, the one file this row may change. Finishing must not create a profile either.
        EXPECT_TRUE(o.profiles.empty());
        EXPECT_TRUE(o.table.empty()) << "a line lists a player";
      },
  });
  rows.push_back({
      "BrightnessKnobClickedInPlace",
      "A click on the brightness knob without moving it",
      [] {
        GameSettings s = FixtureSettings(0);
        // The click leads to no movement of the knob, so the number has to come back exactly. A
        // value worked out again from the knob's position could differ by rounding.
        s.brightness = 200;
        SaveFixture(s, {Player("Ann")});
      },
      "",
      "wait screen 1\ncursor \"Options\"\nclick\nwait screen 2\nwait 2\n"
      "cursor widget trifle.int 2\nclick\nwait 4\n" +
          OK + "wait screen 1\n" + EXIT,
      false,
      {},
      [](const Outcome& o) { EXPECT_EQ(o.settings.brightness, 200) << "the value untouched"; },
  });
  rows.push_back({
      "DamagedSettingsFile",
      "A damaged \"state0.dat\"",
      [] {
        GameSettings s = FixtureSettings(0, 5);
        s.brightness = 180;
        SaveFixture(s, {Player("Ann")});
        // The whole file is read first, because opening it for writing below empties it.
        std::string bytes = ReadText("state0.dat");
        // Flipping one bit is certain to change the byte, whatever it was, and leaves the file's
        // length as it is.
        bytes[0] = char(bytes[0] ^ 0x40);
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the game starts.
        std::ofstream("state0.dat", std::ios::binary) << bytes;
      },
      "",
      "wait screen 1\nwait 2\n" + EXIT,
      false,
      {},
      [](const Outcome& o) {
        // A default-constructed record stands for the settings of a game started with no file. The
        // checks compare with it and not with fixed numbers, so they follow a change of the
        // defaults.
        const GameSettings firstRun;
        EXPECT_EQ(o.settings.brightness, firstRun.brightness) << "never an all-black ramp";
        EXPECT_EQ(o.settings.soundVolume, firstRun.soundVolume);
        EXPECT_EQ(o.settings.lapCount, firstRun.lapCount);
        EXPECT_EQ(o.settings.skillLevel, firstRun.skillLevel);
        EXPECT_TRUE(o.settingsKept) << "the damaged file is kept aside";
      },
  });
  // Ann is picked with the arrows and ESC while "state0.dat" still names
  // Bob; her race is paused. No screen visited afterwards gives the race to
  // Bob: the main menu shows Ann and offers her race again.
  const auto annPausedWhileFileNamesBob = [] {
    // Bob is at 1, which is what the file goes on saying after the arrows have moved the player in
    // memory to Ann at 0.
    SaveFixture(FixtureSettings(1), {Player("Ann"), Player("Bob", RICH)});
  };
  // The race is started through the menus because Ann has to be picked before it begins. The piece
  // starts at the program's first screen and ends on the main menu with the race paused.
  const std::string annsPausedRace =
      "wait screen 1\n" + PICK_DOWN_AND_ESC + SingleRaceStart(SHORT_TRACK) + PAUSE;
  // Shared by the rows below. Its ASSERT returns from this function only, so the caller's own
  // expectations still run after it.
  const auto stillAnnsRace = [](const Outcome& o) {
    EXPECT_TRUE(Shows(o.mainMenu, "label \"Ann\"")) << o.mainMenu;
    EXPECT_TRUE(Shows(o.mainMenu, "\"Continue\"")) << o.mainMenu;
    EXPECT_EQ(o.settings.currentPlayer, 0) << "Ann, saved by Exit";
    ASSERT_EQ(o.profiles.size(), 2u);
    EXPECT_EQ(o.Named("Bob").balance, RICH) << "Bob did not race";
  };
  rows.push_back({
      "AnnsPausedRaceThroughTheOptionsIsContinuedAndPaidToAnn",
      "Ann's paused race, then the options left with ESC, then Continue to the finish",
      annPausedWhileFileNamesBob,
      "",
      annsPausedRace + "cursor \"Options\"\nclick\nwait screen 2\nwait 2\nkey ESC 3\n" +
          MAIN_MENU_SHOT + "cursor \"Continue\"\nclick\n" + FINISH +
          "key ESC 3\nwait state menus\nwait 2\n" + EXIT,
      true,
      {},
      [stillAnnsRace](const Outcome& o) {
        stillAnnsRace(o);
        // Ann starts with nothing, so her balance is exactly one prize: the pause and the visit to
        // the options neither lose it nor pay it twice.
        EXPECT_EQ(o.Named("Ann").balance, PlacePrize(o.place)) << "place " << o.place;
      },
  });
  // Ann's paused race through `screens`, back on the main menu, then Exit.
  const auto annsRaceThrough = [&](const char* name, const char* path, const std::string& screens) {
    // The helper itself captures by reference, which holds because it is called only while Rows is
    // running. The check it puts in the row runs later and therefore takes its own copy of
    // `stillAnnsRace`.
    return SeamRow{name,
                   path,
                   annPausedWhileFileNamesBob,
                   "",
                   annsPausedRace + screens + MAIN_MENU_SHOT + EXIT,
                   false,
                   {},
                   [stillAnnsRace](const Outcome& o) {
                     stillAnnsRace(o);
                     // The race is still paused when the game ends, so no prize has been paid.
                     EXPECT_EQ(o.Named("Ann").balance, 0);
                   }};
  };
  rows.push_back(annsRaceThrough("AnnsPausedRaceThroughChangePlayerCancel",
                                 "Ann's paused race, then Change player and Cancel",
                                 CHANGE_PLAYER + "cursor \"Cancel\"\nclick\n"));
  rows.push_back(annsRaceThrough(
      "AnnsPausedRaceThroughNewThenCancel",
      "Ann's paused race, then Change player, New and Cancel, then ESC",
      CHANGE_PLAYER + "cursor \"New\"\nclick\nwait screen 16\ncursor \"Cancel\"\nclick\n" +
          "wait screen 14\nwait 2\nkey ESC 3\n"));
  rows.push_back({
      "BobPickedWithTheArrowsGetsHisLevelInTheChampionship",
      "Ann novice current, Bob master picked with the arrows and ESC, then the championship",
      [] {
        SaveFixture(FixtureSettings(0), {Player("Ann"), Skilled(Player("Bob"), 2)});
      },
      "",
      "wait screen 1\n" + PICK_UP_AND_ESC + "cursor \"Championship\"\nclick\nwait screen 13\n" +
          "wait 2\nshot track.png\ncursor \"Back\"\nclick\nwait screen 1\n" + EXIT,
      false,
      {},
      [](const Outcome& o) {
        // The track choice shows the record for the race length of the level in effect, and five
        // laps is master's. The settings file began at novice, so this text can only appear if
        // Bob's own level was taken over.
        EXPECT_TRUE(Shows(o.trackChoice, "(5 laps)")) << "the master record\n" << o.trackChoice;
        EXPECT_EQ(o.settings.currentPlayer, 1);
        EXPECT_EQ(o.settings.skillLevel, 2) << "Bob's level";
        EXPECT_EQ(o.settings.lapCount, 5);
        ASSERT_EQ(o.profiles.size(), 2u);
        // The change of level must follow the player. Ann stays a novice, so neither the old level
        // went to Bob nor Bob's to her.
        EXPECT_EQ(o.Named("Ann").playerSkill, 0);
        EXPECT_EQ(o.Named("Bob").playerSkill, 2);
      },
  });
  rows.push_back({
      "BobPickedWithTheArrowsFinishesTheChampionshipAtHisLevel",
      "Ann master current, Bob novice picked with the arrows and ESC, flies the last stage",
      [] {
        PlayerProfile bob = Skilled(Player("Bob", 0, 16), 0);
        // Bob has 16 stages done, so the next one is the 17th. Putting the shortest course there
        // keeps the flight short.
        PutTrackAtStage(bob, 17, SHORT_TRACK);
        // The settings and Ann are at master while Bob is a novice, the reverse of the row above,
        // so a level left over from Ann would send his result to the master record and table.
        SaveFixture(FixtureSettings(0, 1, 2), {Skilled(Player("Ann"), 2), bob});
        EXPECT_TRUE(SlowRecords("Fixture eight").Save("cfg\\track8.inf"));
      },
      "",
      "wait screen 1\n" + PICK_UP_AND_ESC + "cursor \"Championship\"\nclick\nwait screen 13\n" +
          "cursor \"Start\"\nclick\n" + FINISH + "key ESC 3\nwait screen 8\n" + OK +
          "wait screen 1\n" + EXIT,
      true,
      {SHORT_TRACK},
      [](const Outcome& o) {
        ASSERT_LT(o.place, 6) << "the routine's flight qualifies";
        EXPECT_EQ(o.settings.currentPlayer, 1);
        EXPECT_EQ(o.settings.skillLevel, 0) << "Bob's level";
        const TrackInfo& eight = o.tracksAfter.at(SHORT_TRACK);
        // The novice record is in the "3" fields and the master record in the "5" fields of the
        // same file, so the two names together show which level the race counted for.
        EXPECT_STREQ(eight.bestName3, "Bob") << "the novice record";
        EXPECT_STREQ(eight.bestName5, o.tracksBefore.at(SHORT_TRACK).bestName5)
            << "the master record untouched";
        ASSERT_EQ(o.table.size(), 1u);
        EXPECT_EQ(o.table.begin()->second.column2, "Bob");
        // The third column of a table line holds the skill level as text.
        EXPECT_EQ(o.table.begin()->second.column3, "0") << "in the novice TOP 10";
        EXPECT_EQ(o.Named("Bob").stagesDone, 17);
        EXPECT_EQ(o.Named("Ann").stagesDone, 0);
      },
  });
  rows.push_back({
      "StartUpTakesTheCurrentPlayersLevel",
      "A settings file at novice for a master: the game starts at master",
      [] { SaveFixture(FixtureSettings(0), {Skilled(Player("Ann"), 2)}); },
      "",
      "wait screen 1\nwait 2\n" + EXIT,
      false,
      {},
      [](const Outcome& o) {
        // Nothing is chosen during this run. The settings change from 0 to 2 only because the
        // profile of the current player says so, and the profile itself must not be lowered to
        // match the file.
        EXPECT_EQ(o.settings.skillLevel, 2);
        ASSERT_EQ(o.profiles.size(), 1u);
        EXPECT_EQ(o.profiles[0].playerSkill, 2);
      },
  });
  // The stages of an abandoned championship count toward no TOP 10 line.
  const auto abandonedChampionship = [] {
    PlayerProfile ann = Player("Ann", RICH, 5);
    // A total that is plainly not zero, so that a reset which clears only the stage count is
    // noticed.
    ann.championshipTime = 123456.0f;
    SaveFixture(FixtureSettings(0), {ann});
  };
  rows.push_back({
      "NewChampionshipStartsItsTotalAtZero",
      "New championship answered Yes",
      abandonedChampionship,
      "",
      "wait screen 1\ncursor \"Championship\"\nclick\nwait screen 13\n"
      "cursor \"New championship\"\nclick\nwait screen 17\ncursor \"Yes\"\nclick\n"
      "wait screen 13\ncursor \"Back\"\nclick\nwait screen 1\n" +
          EXIT,
      false,
      {},
      [](const Outcome& o) {
        ASSERT_EQ(o.profiles.size(), 1u);
        EXPECT_EQ(o.profiles[0].stagesDone, 0);
        EXPECT_EQ(o.profiles[0].championshipTime, 0.0f);
        // A new championship lets the player keep the money. The skill change in the next row
        // takes it away.
        EXPECT_EQ(o.profiles[0].balance, RICH);
        EXPECT_TRUE(o.table.empty());
      },
  });
  rows.push_back({
      "SkillChangeAnsweredYesStartsTheTotalAtZero",
      "Master chosen in the options for a player with money and stages, answered Yes",
      abandonedChampionship,
      "",
      "wait screen 1\ncursor \"Options\"\nclick\nwait screen 2\n"
      "cursor widget radio_free.int 2\nclick\n" +
          OK + "wait screen 12\ncursor \"Yes\"\nclick\nwait screen 1\n" + EXIT,
      false,
      {},
      [](const Outcome& o) {
        EXPECT_EQ(o.settings.skillLevel, 2);
        ASSERT_EQ(o.profiles.size(), 1u);
        EXPECT_EQ(o.profiles[0].playerSkill, 2);
        EXPECT_EQ(o.profiles[0].stagesDone, 0);
        // The same fixture as above held 100 here, so this shows that Yes to a skill change also
        // clears the balance.
        EXPECT_EQ(o.profiles[0].balance, 0);
        EXPECT_EQ(o.profiles[0].championshipTime, 0.0f);
      },
  });
  // The player screens keep who plays: the arrows only look, and Cancel
  // and the saves before any Ok follow the player of before through New and
  // Delete.
  const auto annAndBobAnnCurrent = [] {
    SaveFixture(FixtureSettings(0), {Player("Ann"), Player("Bob", RICH)});
  };
  // Bob is in the middle, with a player on either side. Removing Cid at 0 moves Bob from 1 to 0
  // and Ann from 2 to 1.
  const auto cidBobAnnBobCurrent = [] {
    SaveFixture(FixtureSettings(1), {Player("Cid"), Player("Bob", RICH), Player("Ann")});
  };
  // From Ann at 0 the arrows go to Bob at 1 and back again, so the list ends where it began
  // although another player was shown in between.
  const std::string upThenDown =
      CHANGE_PLAYER + "cursor widget arrow_up.int\nclick\ncursor widget arrow_down.int\nclick\n";
  // With Bob current, "down" shows Cid, and the deletion is of the player shown, not of the
  // current one. It ends on the player list, where the row chooses how to leave.
  const std::string downDeleteCid =
      CHANGE_PLAYER +
      "cursor widget arrow_down.int\nclick\ncursor \"Delete\"\n"
      "click\nwait screen 18\ncursor \"Yes\"\nclick\nwait screen 14\n";
  // The list shows Bob when New is clicked while Ann is still the current player. Ok here confirms
  // only the name and returns to the list; a second Ok there would be the one that chooses the
  // player.
  const std::string upNewCid = CHANGE_PLAYER +
                               "cursor widget arrow_up.int\nclick\ncursor \"New\"\nclick\n"
                               "wait screen 16\ncursor widget edit.int\nclick\ntype \"Cid\"\n" +
                               OK + "wait screen 14\n";
  // Used for leaving by Cancel and by ESC, which have to give the same result.
  const auto annsRaceGoesOn = [](const Outcome& o) {
    EXPECT_TRUE(Shows(o.mainMenu, "label \"Ann\"")) << o.mainMenu;
    EXPECT_TRUE(Shows(o.mainMenu, "\"Continue\"")) << "neither player nor level changed\n"
                                                   << o.mainMenu;
    EXPECT_EQ(o.settings.currentPlayer, 0) << "Ann";
    ASSERT_EQ(o.profiles.size(), 2u);
    EXPECT_EQ(o.Named("Bob").balance, RICH);
  };
  rows.push_back({"AnnsPausedRaceThroughTheArrowsAndCancel",
                  "Ann's paused race, then Change player, up, down and Cancel",
                  annAndBobAnnCurrent,
                  "1,8",
                  PAUSE + upThenDown + "cursor \"Cancel\"\nclick\n" + MAIN_MENU_SHOT + EXIT,
                  false,
                  {},
                  annsRaceGoesOn});
  rows.push_back({"AnnsPausedRaceThroughTheArrowsAndEsc",
                  "Ann's paused race, then Change player, up, down and ESC",
                  annAndBobAnnCurrent,
                  "1,8",
                  PAUSE + upThenDown + "key ESC 3\n" + MAIN_MENU_SHOT + EXIT,
                  false,
                  {},
                  annsRaceGoesOn});
  rows.push_back(
      {"CancelAfterDeleteReturnsToBob",
       "Cid, Bob, Ann with Bob current: down, Delete Cid, Yes, Cancel",
       cidBobAnnBobCurrent,
       "",
       "wait screen 1\n" + downDeleteCid + "cursor \"Cancel\"\nclick\n" + MAIN_MENU_SHOT + EXIT,
       false,
       {},
       [](const Outcome& o) {
         EXPECT_TRUE(Shows(o.mainMenu, "label \"Bob\"")) << o.mainMenu;
         ASSERT_EQ(o.profiles.size(), 2u);
         EXPECT_STREQ(o.profiles[0].playerName, "Bob");
         EXPECT_STREQ(o.profiles[1].playerName, "Ann");
         // An index left at 1 would name Ann now that Cid is gone, so 0 shows that it was moved
         // along with Bob.
         EXPECT_EQ(o.settings.currentPlayer, 0) << "Bob";
       }});
  rows.push_back(
      {"DeleteThenEscAndAltXRestartsWithBob",
       "Cid, Bob, Ann with Bob current: down, Delete Cid, Yes, ESC, Alt+X",
       cidBobAnnBobCurrent,
       "",
       "wait screen 1\n" + downDeleteCid + "key ESC 3\n" + MAIN_MENU_SHOT + "command ALT+X\n",
       false,
       {},
       [](const Outcome& o) {
         EXPECT_TRUE(Shows(o.mainMenu, "label \"Bob\"")) << o.mainMenu;
         ASSERT_EQ(o.profiles.size(), 2u);
         EXPECT_STREQ(o.profiles[0].playerName, "Bob");
         // Had the deletion saved the profiles alone, the settings would still say 1 and the next
         // start would take Ann. Both files are read back after the program has ended, as a new
         // start would find them.
         EXPECT_EQ(o.settings.currentPlayer, 0) << "the files agree on Bob";
       },
       0});
  rows.push_back(
      {"CancelAfterNewReturnsToAnn",
       "Ann current, Bob too: up, New Cid, Ok, Cancel",
       annAndBobAnnCurrent,
       "",
       "wait screen 1\n" + upNewCid + "cursor \"Cancel\"\nclick\n" + MAIN_MENU_SHOT + EXIT,
       false,
       {},
       [](const Outcome& o) {
         EXPECT_TRUE(Shows(o.mainMenu, "label \"Ann\"")) << o.mainMenu;
         ASSERT_EQ(o.profiles.size(), 3u);
         EXPECT_STREQ(o.profiles[0].playerName, "Cid");
         // Cid's entry in front moves Ann from 0 to 1, and Cancel has to return to her and not to
         // whoever is now first.
         EXPECT_EQ(o.settings.currentPlayer, 1) << "Ann, behind Cid";
       }});
  // A player only looked at gives no new player a level: Ann novice and
  // current, Bob master, the settings at novice.
  const auto annNoviceBobMaster = [] {
    SaveFixture(FixtureSettings(0), {Player("Ann"), Skilled(Player("Bob"), 2)});
  };
  // `current` is the name of the player who must be current at the end: Ann after Cancel, Cid
  // after Ok. The new player's level has to be the same in both cases.
  const auto cidIsANovice = [](const Outcome& o, const char* current) {
    ASSERT_EQ(o.profiles.size(), 3u);
    EXPECT_STREQ(o.profiles[0].playerName, "Cid");
    EXPECT_EQ(o.profiles[0].playerSkill, 0) << "the level in effect when Cid was made";
    EXPECT_EQ(o.settings.skillLevel, 0) << "nobody chose master";
    // Looking up the name through the saved index checks the settings and the profile list against
    // each other. The size check above stops the function first when the list is not as expected.
    EXPECT_STREQ(o.profiles[size_t(o.settings.currentPlayer)].playerName, current);
  };
  rows.push_back(
      {"ALookedAtMasterGivesTheNewPlayerNoLevelCancel",
       "Ann novice, Bob master: up, New Cid, Ok, Cancel",
       annNoviceBobMaster,
       "",
       "wait screen 1\n" + upNewCid + "cursor \"Cancel\"\nclick\n" + MAIN_MENU_SHOT + EXIT,
       false,
       {},
       [cidIsANovice](const Outcome& o) { cidIsANovice(o, "Ann"); }});
  rows.push_back({"ALookedAtMasterGivesTheNewPlayerNoLevelOk",
                  "Ann novice, Bob master: up, New Cid, Ok, Ok",
                  annNoviceBobMaster,
                  "",
                  "wait screen 1\n" + upNewCid + OK + MAIN_MENU_SHOT + EXIT,
                  false,
                  {},
                  [cidIsANovice](const Outcome& o) { cidIsANovice(o, "Cid"); }});
  rows.push_back({"NewSavesTheSettingsOfThePlayerOfBefore",
                  "Ann current, Bob too: up, New Cid, Ok, Alt+X",
                  annAndBobAnnCurrent,
                  "",
                  "wait screen 1\n" + upNewCid + "command ALT+X\n",
                  false,
                  {},
                  [](const Outcome& o) {
                    ASSERT_EQ(o.profiles.size(), 3u);
                    EXPECT_STREQ(o.profiles[0].playerName, "Cid");
                    // The program ends on the player list without an Ok there, so this index was
                    // saved on the way by New or at the end. Bob, who was shown when New was
                    // clicked, would be 2.
                    EXPECT_EQ(o.settings.currentPlayer, 1) << "Ann, not the arrowed Bob";
                  },
                  0});
  return rows;
}

// gtest prints a parameter with this in a failure's name line.
void PrintTo(const SeamRow& row, std::ostream* out) {
  *out << row.path;
}

// The three static steps run in a fixed order: make the world, play the game in it, read back what
// it left. They share the world's folder and the files in it, and no state of the fixture object.
class MenuRaceSeamsTest : public testing::TestWithParam<SeamRow> {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no world is made for a row that cannot
    // be played.
    if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    if (GetParam().flies && !FLY_RACES) GTEST_SKIP() << "a race is too slow to fly here";
  }

  // The world of the row with its fixture saves; the track information
  // files as they were before the run go to `before`.
  static fs::path MakeWorld(const SeamRow& row, std::map<int, TrackInfo>& before) {
    // Each row gets a folder of its own, which is what allows the rows to run at the same time.
    const fs::path world = shell_testing::SampleWorldFolder("seam_");
    shell_testing::OwnRecordsFolder(world);
    // While this object lives, the relative file names below and in the row's `writeSaves` are
    // looked up inside the world.
    const platform::testing::WorkingFolder inWorld(world);
    // Has to come before the track files are loaded into `before`: some rows write slow records,
    // and these belong to the state before the run.
    row.writeSaves();
    std::ofstream("script.txt") << row.script;
    for (int track = 1; track <= 17; ++track)
      before[track].Load("cfg\\track" + std::to_string(track) + ".inf");
    return world;
  }

  // The world's game under the row's script.
  static void Play(const fs::path& world, const SeamRow& row) {
    const std::string start = row.startRace;
    // The game runs in a shell of its own, so the change of folder does not reach the test
    // process. A fixed frame time and seed make a run repeatable. The start variable is left out
    // completely when the row names no race. Output on stderr and the exit code go to files in the
    // world, where ReadOutcome finds them.
    const std::string command =
        "cd '" + world.string() +
        "' && env ZEPHRIN_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null "
        "ZEPHRIN_FRAME_TIME=0.0625 ZEPHRIN_SEED=7 ZEPHRIN_SCRIPT=script.txt "
        "ZEPHRIN_RACE_REPORT=report.txt " +
        (start.empty() ? "" : "ZEPHRIN_START_RACE=" + start + " ") + "'" + ZEPHRIN_BINARY_DIR +
        "/zephrin' 2> stderr.txt; echo $? > exit.txt";
    // Returns only when the game has ended, so the files are complete when they are read. The
    // program's own code comes from "exit.txt".
    std::system(command.c_str());
  }

  static Outcome ReadOutcome(const fs::path& world, std::map<int, TrackInfo> before) {
    Outcome o;
    o.tracksBefore = std::move(before);
    o.exitCode = std::atoi(ReadText(world / "exit.txt").c_str());
    o.errors = ReadText(world / "stderr.txt");
    o.mainMenu = ReadText(world / "main.txt");
    o.trackChoice = ReadText(world / "track.txt");
    const std::string report = ReadText(world / "report.txt");
    std::smatch m;
    // The search stops at the first match in the report. When there is none, the member keeps its
    // default, as the clock below does.
    if (std::regex_search(report, m, std::regex("place (\\d+)"))) o.place = std::stoi(m[1]);
    if (std::regex_search(report, m, std::regex("race clock (\\d+)")))
      o.raceClock = std::stof(m[1]);
    // The files above were read by full path. The data readers from here on use names relative to
    // the working folder.
    const platform::testing::WorkingFolder inWorld(world);
    // The global still holds the fixture's settings from SaveFixture. Without this reset, a load
    // that changes nothing would pass the fixture off as what the game saved.
    gameSettings = GameSettings{};
    LoadSettings();
    o.settings = gameSettings;
    LoadPlayerProfiles();
    o.profiles = playerProfiles;
    playerProfiles.clear();
    for (int track = 1; track <= 17; ++track)
      o.tracksAfter[track].Load("cfg\\track" + std::to_string(track) + ".inf");
    TableFile table;
    table.Load("table.dat");
    o.table = table.entries;
    // Comparing from position 0 only is a test for the beginning of the name, so whatever follows
    // "corrupt" in the name of the kept file does not matter.
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
      o.settingsKept |= entry.path().filename().string().rfind("state0.dat.corrupt", 0) == 0;
    return o;
  }
};

TEST_P(MenuRaceSeamsTest, NoPathCorruptsAProfileARecordOrTheTopTen) {
  const SeamRow& row = GetParam();
  // Adds the row's sentence to each failure below, including those recorded inside the row's own
  // check.
  SCOPED_TRACE(row.path);
  std::map<int, TrackInfo> before;
  const fs::path world = MakeWorld(row, before);
  Play(world, row);
  const Outcome o = ReadOutcome(world, before);
  // Checked first but without stopping: a run that ended in another way is reported together with
  // its stderr, and the saved files are still examined.
  EXPECT_EQ(o.exitCode, row.exitCode) << "the script's way out; stderr:\n" << o.errors;
  // Only a raced track's file changes, and then only by the player's record.
  for (int track = 1; track <= 17; ++track) {
    const TrackInfo& was = o.tracksBefore.at(track);
    const TrackInfo& is = o.tracksAfter.at(track);
    // Rows that pause a race without finishing it list no track, so for them all 17 files have to
    // be unchanged.
    const bool raced = std::count(row.racedTracks.begin(), row.racedTracks.end(), track) > 0;
    if (!raced) {
      EXPECT_EQ(InfoText(is), InfoText(was)) << "track " << track;
      continue;
    }
    // In a raced track's file the best times and names may change. What describes the track itself
    // may not, which would show a file overwritten by another track's data.
    EXPECT_STREQ(is.trackName, was.trackName) << "track " << track;
    EXPECT_STREQ(is.countryName, was.countryName) << "track " << track;
    EXPECT_EQ(is.trackLength, was.trackLength) << "track " << track;
    EXPECT_EQ(is.openingYear, was.openingYear) << "track " << track;
  }
  row.check(o);
}

INSTANTIATE_TEST_SUITE_P(Paths, MenuRaceSeamsTest, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<SeamRow>& info) {
                           // Names each test after its row instead of a running number, so that
                           // one path can be picked with a filter and keeps its name when rows are
                           // added.
                           return std::string(info.param.name);
                         });

}  // namespace
