// The player screens, the options and the races between them, walked at
// random and held after every step to a small model of what the player has
// chosen: who is current, each profile's level, money, stage and failed
// championship attempts, the settings' level, Continue and the camera it
// returns to, and what "state0.dat", "players.dat" and "table.dat" hold,
// read back. The screens are the game's own, pressed as a click presses
// them; the race world is not built: a start, a window command and the
// race's finish and ESC do to the menus' state what the device hooks and
// the race update do, through the same calls. Each seed is a test of its own
// (`--gtest_filter='*Walk/Seed_N'` replays one); a failure prints the seed
// and the steps up to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "data/TrackInfo.h"
#include "menus/MainMenu.h"
#include "menus/OptionsMenu.h"
#include "menus/PlayerScreens.h"
#include "menus/TrackChoice.h"
#include "menus/tests/ScreenTestSupport.h"
#include "platform/emu/Input.h"
#include "race/GameApp.h"
#include "race/RaceFinish.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "shell/Input.h"

namespace fs = std::filesystem;
namespace input = platform::input;

namespace {

constexpr int STEPS = 1500;  // a seed; 12,000 steps in all
constexpr uint32_t SEEDS[] = {1, 2, 3, 5, 8, 13, 21, 34};
constexpr int NO_SCREEN_RACE = -1;  // the model's "screen" while a race runs
const char* const NAMES[] = {"Ann", "Bob", "Cid", "Dee", ""};
// Every race takes an hour, so that no lap beats a track's record.
constexpr float RACE_HUNDREDTHS = 360000.0f;

// What the Parts say the player has, in the model's own terms.
struct Player {
  std::string name;
  int32_t level = 0, money = 0, stage = 0, failed = 0;
  float total = 0.0f;  // the championship's race times
};

struct Model {
  std::vector<Player> list, saved;  // in memory, and in "players.dat"
  int32_t current = 0, level = 0;   // the settings in memory
  int32_t savedCurrent = 0, savedLevel = 0;
  int screen = SCREEN_MAIN_MENU;
  bool paused = false, finished = false;
  int32_t mode = MODE_NONE, stage = 1;  // stage: the championship's currentTrack
  float leftCamera = 0.0f;              // the camera x a paused race returns to
  size_t topTenLines = 0;
  // The player screens, while open.
  bool open = false, ownerDeleted = false;
  int32_t committed = 0, committedLevel = 0;
  int32_t staged = 0;  // the options' level

  Player& Current() { return list.at(size_t(current)); }
  void Reload() {
    // The file holds no failed attempts: they stay where they were.
    for (size_t i = 0; i < saved.size() && i < list.size(); ++i) saved[i].failed = list[i].failed;
    list = saved;
    if (current < 0 || current >= int32_t(list.size())) current = 0;
  }
  void SaveList() { saved = list; }
  void SaveSettings(int32_t who, int32_t lvl) { savedCurrent = who, savedLevel = lvl; }
  // Every way out of the player screens: the chosen player at that
  // player's level; the paused race ends under another.
  void ShowMain() {
    screen = SCREEN_MAIN_MENU;
    if (!open) return;
    open = false;
    level = Current().level;
    if (ownerDeleted || current != committed || level != committedLevel) paused = false;
  }
};

class PlayerScreensModelTest : public ScreenTest, public testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A walk saves hundreds of times, each save flushed to the disk: on a
    // memory file system, where there is one, the flushes cost nothing.
    std::error_code error;
    const fs::path memory = "/dev/shm";
    if (fs::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0) {
      inMemory = memory /
                 ("zephrin-model-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
      fs::remove_all(inMemory, error);
      if (fs::create_directories(inMemory / "int", error)) {
        workingFolder.Enter(inMemory);
        world = inMemory;
      }
    }
    mouseDevice.Acquire();
    playerRiders.push_back(std::make_unique<PlayerRider>());
    gameApp.elapsedTime = 0.0625f;
  }
  void TearDown() override {
    mouseDevice.Unacquire();
    playerRiders.clear();
    gameState = STATE_MENUS;
    ScreenTest::TearDown();
    workingFolder.Leave();
    std::error_code error;
    if (!inMemory.empty()) fs::remove_all(inMemory, error);
  }

  fs::path inMemory;

  std::mt19937 random;
  Model m;
  std::vector<std::string> steps;

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  // A few players with levels, money and stages of their own; the game
  // starts at the current player's level, as the start-up makes it.
  void WriteFixture() {
    playerProfiles.clear();
    const int count = 1 + Pick(4);
    for (int i = 0; i < count; ++i) {
      Player p{NAMES[Pick(4)], Pick(3), Pick(2) * 500, Pick(2) ? 0 : 10 + Pick(6), 0, 0.0f};
      PlayerProfile& profile = AddProfile(p.name.c_str(), p.money);
      profile.playerSkill = p.level;
      profile.stagesDone = p.stage;
      m.list.push_back(p);
    }
    ASSERT_TRUE(SavePlayerProfiles());
    m.SaveList();
    m.current = Pick(count);
    m.level = m.Current().level;
    gameSettings.currentPlayer = m.current;
    gameSettings.skillLevel = m.level;
    gameSettings.lapCount = 1;
    ASSERT_TRUE(SaveSettings());
    m.SaveSettings(m.current, m.level);
    ShowMainMenu();
  }

  // What the device hooks do to the menus' state when they rebuild the
  // race world: the list read again, the main menu shown.
  static void RebuildWorld() {
    if (finalPlace == NO_INDEX) {
      raceTrackNumber = RaceTrackNumber();
      ResetRaceStandIn();
    }
    trackInfo.Load(TrackInfoFileName(raceTrackNumber));
    LoadPlayerProfiles();
    currentScreen = SCREEN_NONE;
    ShowMainMenu();
  }
  static PlayerRider& Racer() { return *playerRiders[0]; }

  static void Escape() {
    input::scripted::HoldKey(input::VK_ESCAPE, true);
    gameApp.UpdateMenus();
    input::scripted::HoldKey(input::VK_ESCAPE, false);
    input::DropKeyPresses();
  }

  // ---- the actions, each on the game and on the model ----

  // The track choice's Start, as GameApp::StartRace does it.
  void Start() {
    gameState = STATE_RACE;
    racePaused = 1;
    finalPlace = NO_INDEX;
    Racer().lapsDone = 0;
    Racer().totalLaps = 1;
    RebuildWorld();
    racePaused = 1;
    m.Reload();
    m.paused = true;
    m.finished = false;
    m.screen = NO_SCREEN_RACE;
  }

  void Finish(int32_t place) {
    Racer().place = place - 1;
    Racer().lapsDone = Racer().totalLaps;
    raceClock = {1.0f, 0.0f, 0.0f, 0.0f};
    FinishRace(Racer());
    m.finished = true;
    Player& p = m.Current();
    if (m.mode == MODE_CHAMPIONSHIP) {
      if (place < 6 || p.failed > 1) {
        p.stage = m.stage;
        p.total += RACE_HUNDREDTHS;
        ++m.stage;
        if (p.stage >= 17) {
          ++m.topTenLines;
          p.total = 0.0f;
        }
        p.failed = 0;
      } else {
        ++p.failed;
      }
    }
    p.money += PlacePrize(place);
    m.SaveList();
  }

  void LeaveRaceWithEsc() {
    camera.position.x = float(steps.size());
    input::scripted::HoldKey(input::VK_ESCAPE, true);
    ASSERT_TRUE(LeaveRace());
    input::scripted::HoldKey(input::VK_ESCAPE, false);
    input::DropKeyPresses();
    ShowMenusAfterRace(Racer());
    if (m.mode == MODE_CHAMPIONSHIP && m.finished) {
      m.paused = false;
      if (m.Current().stage >= 17) {
        m.screen = SCREEN_TOP_TEN;
      } else {
        EnterTrackChoice();
      }
      return;
    }
    m.paused = !m.finished;
    m.leftCamera = camera.position.x;
    m.ShowMain();
  }

  // The model's side of showing the track choice.
  void EnterTrackChoice() {
    m.screen = SCREEN_TRACK_CHOICE;
    if (m.stage > 17) m.stage = 1;
    m.Reload();
    if (m.mode == MODE_CHAMPIONSHIP) m.SaveSettings(m.current, m.level);
  }

  void WindowCommand() {
    RebuildWorld();
    m.Reload();
    if (m.screen == NO_SCREEN_RACE) return;  // the race goes on, rebuilt
    m.ShowMain();
  }

  void ResumeRace(bool byEsc) {
    if (byEsc)
      Escape();
    else
      Press(Button(SCREEN_MAIN_MENU, "Continue"));
    m.screen = NO_SCREEN_RACE;
    EXPECT_EQ(camera.position.x, m.leftCamera) << "the camera the race was left with";
  }

  void NewPlayer(const std::string& name) {
    NewPlayerShown().nameEntry->SetText(name.c_str());
    Press(Button(SCREEN_NEW_PLAYER_MENU, "Ok"));
    if (!name.empty()) {
      m.list.insert(m.list.begin(), Player{name, m.level, 0, 0, 0, 0.0f});
      ++m.committed;
    }
    m.SaveSettings(m.committed, m.list.at(size_t(m.committed)).level);
    m.SaveList();
    m.current = 0;
    m.Reload();
  }

  void DeletePlayer() {
    Press(Button(SCREEN_DELETE_PLAYER_CONFIRM, "Yes"));
    const int32_t removed = m.current;
    m.list.erase(m.list.begin() + removed);
    if (m.current >= int32_t(m.list.size())) m.current = int32_t(m.list.size()) - 1;
    if (m.committed == removed) {
      m.ownerDeleted = true;
      m.committed = m.current;
    } else if (m.committed > removed) {
      --m.committed;
    }
    m.SaveList();
    m.SaveSettings(m.committed, m.list.at(size_t(m.committed)).level);
    m.Reload();
    m.screen = SCREEN_CHANGE_PLAYER_MENU;
  }

  void CommitOptions(bool reset) {
    const bool newLevel = m.staged != m.level;
    if (newLevel) m.paused = false;
    m.level = m.staged;
    Player& p = m.Current();
    p.level = m.level;
    if (reset) p.money = 0, p.stage = 0, p.total = 0.0f;
    if (newLevel || reset) p.failed = 0;
    m.SaveList();
    m.SaveSettings(m.current, m.level);
    m.screen = SCREEN_MAIN_MENU;
  }

  // One step: an action the screen shown offers, chosen at random.
  void Step() {
    std::string what;
    const int roll = Pick(100);
    if (roll < 3) {
      what = "Alt+Enter";
      WindowCommand();
    } else if (m.screen == NO_SCREEN_RACE) {
      if (!m.finished && roll < 60) {
        const int32_t place = 1 + Pick(17);
        what = "finish at place " + std::to_string(place);
        Finish(place);
      } else {
        what = "ESC in the race";
        LeaveRaceWithEsc();
      }
    } else if (m.screen == SCREEN_MAIN_MENU) {
      if (roll < 30) {
        what = "Change player";
        Press(Button(SCREEN_MAIN_MENU, "Change player"));
        m.open = true, m.ownerDeleted = false;
        m.committed = m.current, m.committedLevel = m.level;
        m.screen = SCREEN_CHANGE_PLAYER_MENU;
        m.Reload();
      } else if (roll < 45) {
        what = "Championship";
        Press(Button(SCREEN_MAIN_MENU, "Championship"));
        m.mode = MODE_CHAMPIONSHIP, m.paused = false, m.stage = m.Current().stage + 1;
        EnterTrackChoice();
      } else if (roll < 55) {
        what = "Single race";
        Press(Button(SCREEN_MAIN_MENU, "Single race"));
        m.mode = MODE_SINGLE_RACE, m.paused = false;
        EnterTrackChoice();
      } else if (roll < 70) {
        what = "Options";
        Press(Button(SCREEN_MAIN_MENU, "Options"));
        m.staged = m.level;
        m.screen = SCREEN_OPTIONS_MENU;
      } else if (roll < 85 && m.paused) {
        what = "Continue";
        ResumeRace(false);
      } else {
        what = "ESC on the main menu";
        const bool resumes = m.paused;
        if (resumes)
          ResumeRace(true);
        else
          Escape();
      }
    } else if (m.screen == SCREEN_TRACK_CHOICE) {
      if (roll < 70) {
        what = "Start";
        Start();
      } else {
        what = BackToMain(roll < 85 ? "Back" : nullptr);
      }
    } else if (m.screen == SCREEN_TOP_TEN) {
      what = BackToMain(nullptr);
    } else if (m.screen == SCREEN_CHANGE_PLAYER_MENU) {
      const int32_t count = int32_t(m.list.size());
      if (roll < 25) {
        what = "up";
        Press(ChangePlayerShown().up);
        if (m.current < count - 1) ++m.current;
      } else if (roll < 45) {
        what = "down";
        Press(ChangePlayerShown().down);
        if (m.current != 0) --m.current;
      } else if (roll < 60) {
        what = "New";
        Press(Button(SCREEN_CHANGE_PLAYER_MENU, "New"));
        m.screen = SCREEN_NEW_PLAYER_MENU;
      } else if (roll < 70) {
        what = "Delete";
        Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Delete"));
        if (count >= 2) m.screen = SCREEN_DELETE_PLAYER_CONFIRM;
      } else if (roll < 80) {
        what = "Ok";
        Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Ok"));
        m.level = m.Current().level;
        m.SaveSettings(m.current, m.level);
        m.SaveList();
        m.ShowMain();
      } else if (roll < 90) {
        m.current = m.committed, m.level = m.committedLevel;
        what = BackToMain("Cancel");
      } else {
        what = BackToMain(nullptr);
      }
    } else if (m.screen == SCREEN_NEW_PLAYER_MENU) {
      if (roll < 60) {
        const std::string name = NAMES[Pick(5)];
        what = "\"" + name + "\", Ok";
        NewPlayer(name);
        m.screen = SCREEN_CHANGE_PLAYER_MENU;
      } else if (roll < 85) {
        what = "Cancel";
        Press(Button(SCREEN_NEW_PLAYER_MENU, "Cancel"));
        m.current = m.committed, m.level = m.committedLevel;
        m.Reload();
        m.screen = SCREEN_CHANGE_PLAYER_MENU;
      } else {
        what = BackToMain(nullptr);
      }
    } else if (m.screen == SCREEN_DELETE_PLAYER_CONFIRM) {
      if (roll < 50) {
        what = "Yes";
        DeletePlayer();
      } else if (roll < 85) {
        what = "No";
        Press(Button(SCREEN_DELETE_PLAYER_CONFIRM, "No"));
        m.Reload();
        m.screen = SCREEN_CHANGE_PLAYER_MENU;
      } else {
        what = BackToMain(nullptr);
      }
    } else if (m.screen == SCREEN_OPTIONS_MENU) {
      if (roll < 70) {
        const int32_t level = Pick(3);
        what = "level " + std::to_string(level) + ", Ok";
        Press(options().skills[size_t(level)]);
        m.staged = level;
        Press(Button(SCREEN_OPTIONS_MENU, "Ok"));
        const Player& p = m.Current();
        if (m.staged != m.level && (p.stage != 0 || p.money != 0))
          m.screen = SCREEN_SAVE_CHANGES_CONFIRM;
        else
          CommitOptions(false);
      } else {
        what = BackToMain(roll < 85 ? "Cancel" : nullptr);
      }
    } else if (m.screen == SCREEN_SAVE_CHANGES_CONFIRM) {
      if (roll < 50) {
        what = "Yes";
        Press(Button(SCREEN_SAVE_CHANGES_CONFIRM, "Yes"));
        CommitOptions(true);
      } else {
        what = BackToMain(roll < 85 ? "No" : nullptr);
      }
    }
    steps.push_back(what);
  }

  static const OptionsElements& options() { return OptionsShown(); }

  // A button of the screen shown that leads to the main menu, or ESC.
  std::string BackToMain(const char* button) {
    if (button)
      Press(Button(currentScreen, button));
    else
      Escape();
    m.ShowMain();
    return button ? button : "ESC";
  }

  // The game against the model, and the files read back against it.
  void Compare() {
    const int shown = gameState == STATE_RACE ? NO_SCREEN_RACE : currentScreen;
    ASSERT_EQ(shown, m.screen) << "the screen shown";
    EXPECT_EQ(gameSettings.currentPlayer, m.current) << "the current player";
    EXPECT_EQ(gameSettings.skillLevel, m.level) << "the settings' level";
    EXPECT_EQ(racePaused != 0, m.paused) << "a paused race";
    if (m.screen == SCREEN_MAIN_MENU) {
      EXPECT_EQ(ShowsLabel(SCREEN_MAIN_MENU, "Continue"), m.paused) << "Continue on the main menu";
    }
    if (m.mode == MODE_CHAMPIONSHIP && m.screen == SCREEN_TRACK_CHOICE) {
      EXPECT_EQ(currentTrack, m.stage) << "the championship's stage";
    }
    ComparePlayers(playerProfiles, m.list, true, "in memory");
    std::deque<PlayerProfile> file;
    ReadPlayerProfiles(PLAYERS_FILE, file);
    ComparePlayers(file, m.saved, false, "in \"players.dat\"");
    const GameSettings inMemory = gameSettings;
    LoadSettings();
    EXPECT_EQ(gameSettings.currentPlayer, m.savedCurrent) << "the player \"state0.dat\" names";
    EXPECT_EQ(gameSettings.skillLevel, m.savedLevel) << "the level \"state0.dat\" holds";
    gameSettings = inMemory;
    TableFile table;
    table.Load("table.dat");
    EXPECT_EQ(table.entries.size(), m.topTenLines) << "the TOP 10 lines";
  }

  static void ComparePlayers(const std::deque<PlayerProfile>& game,
                             const std::vector<Player>& model, bool withAttempts,
                             const char* where) {
    ASSERT_EQ(game.size(), model.size()) << "the players " << where;
    for (size_t i = 0; i < model.size(); ++i) {
      const PlayerProfile& g = game[i];
      const Player& p = model[i];
      SCOPED_TRACE(std::string(where) + ", record " + std::to_string(i) + " \"" + p.name + "\"");
      EXPECT_EQ(g.playerName, p.name);
      EXPECT_EQ(g.playerSkill, p.level) << "level";
      EXPECT_EQ(g.balance, p.money) << "money";
      EXPECT_EQ(g.stagesDone, p.stage) << "stage";
      if (withAttempts) {
        EXPECT_EQ(g.failedAttempts, p.failed) << "failed attempts";
      }
    }
  }

  std::string Trace() const {
    std::ostringstream out;
    out << "seed " << GetParam() << ", " << steps.size() << " steps:";
    for (size_t i = 0; i < steps.size(); ++i) out << (i % 8 ? ", " : "\n  ") << steps[i];
    return out.str();
  }
};

TEST_P(PlayerScreensModelTest, Walk) {
  random.seed(GetParam());
  WriteFixture();
  Compare();
  for (int i = 0; i < STEPS; ++i) {
    Step();
    Compare();
    if (HasFailure()) {
      ADD_FAILURE() << Trace();
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlayerScreensModelTest, testing::ValuesIn(SEEDS),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                           return "Seed_" + std::to_string(info.param);
                         });

}  // namespace
