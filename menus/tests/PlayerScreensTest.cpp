#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "menus/MainMenu.h"
#include "menus/MenuFrame.h"
#include "menus/PlayerScreens.h"
#include "menus/ScreenKit.h"
#include "menus/tests/ScreenTestSupport.h"
#include "race/RaceFinish.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"

namespace {

class PlayerScreensTest : public ScreenTest {
 protected:
  void TearDown() override {
    SetMoneyName("");
    ScreenTest::TearDown();
  }
  static MenuScreen& Change() { return Screen(SCREEN_CHANGE_PLAYER_MENU); }
  // Saves profiles named by the letters of `names`, the selection at `selected`.
  static void SaveList(const std::string& names, int32_t selected) {
    playerProfiles.clear();
    for (char c : names) AddProfile(std::string(1, c).c_str());
    ASSERT_TRUE(SavePlayerProfiles());
    gameSettings.currentPlayer = selected;
    ASSERT_TRUE(SaveSettings());
  }
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (auto& box : Change().editBoxes) rows.push_back(box->text);
    return rows;
  }
  static const ChangePlayerElements& Shown() { return ChangePlayerShown(); }
  static bool UpShown() { return Shown().up->visible && Shown().upShadow->visible; }
  static bool DownShown() { return Shown().down->visible && Shown().downShadow->visible; }
  static EditBox& NameEntry() { return *NewPlayerShown().nameEntry; }
  // One step on the player screens: "up" or "down" (the arrows), "ESC" or
  // "reset" (both show the main menu), "=Name" typed into the name entry,
  // or the text button of that text.
  static void Act(const std::string& press) {
    if (press == "up" || press == "down")
      Press(press == "up" ? Shown().up : Shown().down);
    else if (press == "ESC" || press == "reset")
      ShowMainMenu();
    else if (press[0] == '=')
      NameEntry().SetText(press.substr(1).c_str());
    else
      Press(Button(currentScreen, press.c_str()));
  }
  static std::string Names() {
    std::string names;
    for (const PlayerProfile& p : playerProfiles) names += p.playerName;
    return names;
  }
};

using Rows3 = std::vector<std::string>;

TEST_F(PlayerScreensTest, RowsAndArrowsShowEveryRecord) {
  const struct {
    const char* names;
    int32_t selected;
    Rows3 rows;
    bool up, down;
  } cases[] = {{"", 0, {"", "", ""}, false, false},     {"A", 0, {"", "A", ""}, false, false},
               {"AB", 0, {"", "A", "B"}, true, false},  {"AB", 1, {"A", "B", ""}, false, true},
               {"ABC", 1, {"A", "B", "C"}, true, true}, {"ABCD", 3, {"C", "D", ""}, false, true}};
  for (const auto& c : cases) {
    SaveList(c.names, c.selected);
    OnChangePlayer(nullptr);
    EXPECT_EQ(currentScreen, SCREEN_CHANGE_PLAYER_MENU);
    EXPECT_EQ(Rows(), c.rows) << c.names << " " << c.selected;
    EXPECT_EQ(UpShown(), c.up) << c.names << " " << c.selected;
    EXPECT_EQ(DownShown(), c.down) << c.names << " " << c.selected;
  }
}

TEST_F(PlayerScreensTest, ArrowsWalkTheWholeListAndStopAtItsEnds) {
  SaveList("ABCD", 0);
  OnChangePlayer(nullptr);
  const Rows3 expected[] = {{"", "A", "B"}, {"A", "B", "C"}, {"B", "C", "D"}, {"C", "D", ""}};
  for (int32_t i = 1; i < 4; ++i) {
    Press(Shown().up);
    EXPECT_EQ(gameSettings.currentPlayer, i);
    EXPECT_EQ(Rows(), expected[i]);
  }
  EXPECT_FALSE(UpShown());
  OnPlayerListUp(nullptr);  // guarded at the last record
  EXPECT_EQ(gameSettings.currentPlayer, 3);
  for (int32_t i = 2; i >= 0; --i) {
    Press(Shown().down);
    EXPECT_EQ(Rows(), expected[i]);
  }
  EXPECT_FALSE(DownShown());
  OnPlayerListDown(nullptr);
  EXPECT_EQ(gameSettings.currentPlayer, 0);
  // The arrows save nothing; Cancel restores the selection of before.
  Press(Shown().up);
  Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Cancel"));
  EXPECT_EQ(gameSettings.currentPlayer, 0);
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
}

TEST_F(PlayerScreensTest, TheMiddleRowsTextIsWrittenBackAndAnEmptyRowRemovesNothing) {
  SaveList("ABC", 1);
  OnChangePlayer(nullptr);
  Shown().nameRows[1]->SetText("Bea");
  OnPlayerListUp(nullptr);
  EXPECT_EQ(Names(), "ABeaC");
  Shown().nameRows[1]->SetText("");
  OnPlayerListDown(nullptr);
  EXPECT_EQ(Names(), "ABeaC");
  EXPECT_EQ(gameSettings.currentPlayer, 1);
  // Ok keeps the written names and the selection's skill.
  playerProfiles[1].playerSkill = 2;
  Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Ok"));
  EXPECT_EQ(gameSettings.skillLevel, 2);
  LoadPlayerProfiles();
  EXPECT_EQ(Names(), "ABeaC");
  gameSettings = GameSettings{};
  LoadSettings();
  EXPECT_EQ(gameSettings.currentPlayer, 1);
  EXPECT_EQ(gameSettings.skillLevel, 2);
}

TEST_F(PlayerScreensTest, WithAnEmptyListATypedNameBecomesTheFirstRecord) {
  SaveList("", 2);  // a selection the list does not hold
  OnChangePlayer(nullptr);
  gameSettings.currentPlayer = 2;
  Shown().nameRows[1]->SetText("Zed");
  OnPlayerListDown(nullptr);
  EXPECT_EQ(Names(), "Zed");
  EXPECT_EQ(gameSettings.currentPlayer, 2);
}

TEST_F(PlayerScreensTest, OkWithoutAProfileWritesBothFilesAndAnEmptyList) {
  OnChangePlayer(nullptr);
  Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Ok"));
  EXPECT_TRUE(std::filesystem::exists(world / "state0.dat"));
  ASSERT_TRUE(std::filesystem::exists(world / "players.dat"));
  LoadPlayerProfiles();
  EXPECT_TRUE(playerProfiles.empty());
}

TEST_F(PlayerScreensTest, NameRowsNeverKeepTheFocus) {
  SaveList("AB", 0);
  OnChangePlayer(nullptr);
  MenuScreen& s = Change();
  s.skipNextUpdate = 0;
  for (auto& box : s.editBoxes) box->focused = 1;
  s.Update(5, 5, 0.0625f, 0, 0);
  for (auto& box : s.editBoxes) EXPECT_EQ(box->focused, 0);
  // The hook stays through rebuilds.
  ShowChangePlayerMenu();
  EXPECT_EQ(s.frameHook, LockPlayerNames);
}

TEST_F(PlayerScreensTest, DeleteAsksFromTwoRecordsAndMovesBackOnlyPastTheEnd) {
  const struct {
    const char* names;
    int32_t selected;
    bool asks;
    const char* left;
    int32_t after;
  } cases[] = {{"A", 0, false, "A", 0},
               {"AB", 1, true, "A", 0},
               {"AB", 0, true, "B", 0},
               {"ABC", 1, true, "AC", 1},
               {"ABC", 2, true, "AB", 1}};
  for (const auto& c : cases) {
    SaveList(c.names, c.selected);
    OnChangePlayer(nullptr);
    Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Delete"));
    if (!c.asks) {
      EXPECT_EQ(currentScreen, SCREEN_CHANGE_PLAYER_MENU) << c.names;
      continue;
    }
    ASSERT_EQ(currentScreen, SCREEN_DELETE_PLAYER_CONFIRM) << c.names;
    EXPECT_TRUE(
        ShowsLabel(SCREEN_DELETE_PLAYER_CONFIRM, "Do you really want to delete this player?"));
    Press(Button(SCREEN_DELETE_PLAYER_CONFIRM, "No"));
    EXPECT_EQ(Names(), c.names);
    Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Delete"));
    Press(Button(SCREEN_DELETE_PLAYER_CONFIRM, "Yes"));
    EXPECT_EQ(currentScreen, SCREEN_CHANGE_PLAYER_MENU);
    EXPECT_EQ(Names(), c.left) << c.names << " " << c.selected;  // as saved and read again
    EXPECT_EQ(gameSettings.currentPlayer, c.after) << c.names << " " << c.selected;
  }
}

TEST_F(PlayerScreensTest, NewPlayerGoesInFrontAndIsSelected) {
  SaveList("AB", 1);
  OnChangePlayer(nullptr);
  gameSettings.skillLevel = 2;
  Press(Button(SCREEN_CHANGE_PLAYER_MENU, "New"));
  ASSERT_EQ(currentScreen, SCREEN_NEW_PLAYER_MENU);
  const NewPlayerElements& s = NewPlayerShown();
  EXPECT_STREQ(s.school->text, "School1 school of magic");
  Press(s.prevSchool);
  EXPECT_STREQ(s.school->text, "School17 school of magic");
  Press(s.nextSchool);
  Press(s.nextSchool);
  EXPECT_EQ(newPlayerSchool, 2);
  s.nameEntry->SetText("Cy");
  Press(Button(SCREEN_NEW_PLAYER_MENU, "Ok"));
  EXPECT_EQ(currentScreen, SCREEN_CHANGE_PLAYER_MENU);
  EXPECT_EQ(Names(), "CyAB");
  EXPECT_EQ(gameSettings.currentPlayer, 0);
  EXPECT_EQ(Rows(), (Rows3{"", "Cy", "A"}));
  const PlayerProfile& p = playerProfiles[0];
  EXPECT_EQ(p.schoolIndex, 2);
  EXPECT_EQ(p.playerSkill, 2);
  EXPECT_EQ(p.balance, 0);
  EXPECT_EQ(p.currentBroom, 1);
  // The settings were saved with the selection of before, which followed
  // its record behind the new one: Cancel returns to B.
  Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Cancel"));
  EXPECT_EQ(gameSettings.currentPlayer, 2);
  EXPECT_STREQ(playerProfiles[2].playerName, "B");
}

TEST_F(PlayerScreensTest, NewThenCancelOrAnEmptyNameCreatesNothing) {
  SaveList("AB", 1);
  OnChangePlayer(nullptr);
  Press(Button(SCREEN_CHANGE_PLAYER_MENU, "New"));
  NameEntry().SetText("Dropped");
  gameSettings.currentPlayer = 0;
  Press(Button(SCREEN_NEW_PLAYER_MENU, "Cancel"));
  EXPECT_EQ(currentScreen, SCREEN_CHANGE_PLAYER_MENU);
  EXPECT_EQ(Names(), "AB");
  EXPECT_EQ(gameSettings.currentPlayer, 1);
  Press(Button(SCREEN_CHANGE_PLAYER_MENU, "New"));
  Press(Button(SCREEN_NEW_PLAYER_MENU, "Ok"));
  EXPECT_EQ(Names(), "AB");
  EXPECT_EQ(gameSettings.currentPlayer, 0);
}

// A paused race belongs to the player current when the screens were opened:
// it ends when the screens are left under another player (or level), never
// as the selection passes by. That player's failed championship attempts
// stay that player's, whoever is chosen: no other player takes them.
TEST_F(PlayerScreensTest, WhatThePlayerOfBeforeBeganEndsOnlyWhenTheScreensAreLeftUnderAnother) {
  const struct {
    const char* what;
    std::vector<const char*> presses;  // steps, as Act takes them
    bool kept;
  } cases[] = {
      {"up, down, Cancel", {"up", "down", "Cancel"}, true},
      {"up, down, ESC", {"up", "down", "ESC"}, true},
      {"up, down, Ok", {"up", "down", "Ok"}, true},
      {"up, Cancel", {"up", "Cancel"}, true},
      {"up, ESC", {"up", "ESC"}, false},
      {"down, Ok", {"down", "Ok"}, false},
      {"New, named, Ok, ESC", {"New", "=Dee", "Ok", "ESC"}, false},
      {"New, named, Ok, Cancel", {"New", "=Dee", "Ok", "Cancel"}, true},
      {"New, unnamed, Ok, ESC", {"New", "Ok", "ESC"}, false},
      {"New, cancelled, ESC", {"New", "Cancel", "ESC"}, true},
      {"up, New, Cancel, Ok", {"up", "New", "Cancel", "Ok"}, true},
      {"Delete the selected, Cancel", {"Delete", "Yes", "Cancel"}, false},
      {"down, Delete the one before, Cancel", {"down", "Delete", "Yes", "Cancel"}, true},
      {"Delete, No, ESC", {"Delete", "No", "ESC"}, true},
      {"Ok", {"Ok"}, true},
      {"a device reset", {"up", "reset"}, false},
  };
  for (const auto& c : cases) {
    SaveList("ABC", 1);
    OnChangePlayer(nullptr);
    racePaused = 1;
    playerProfiles[1].failedAttempts = 2;
    for (const std::string press : c.presses) {
      Act(press);
      if (currentScreen != SCREEN_MAIN_MENU) {
        EXPECT_EQ(racePaused, 1) << c.what << ", " << press << ": looking is not choosing";
      }
    }
    ASSERT_EQ(currentScreen, SCREEN_MAIN_MENU) << c.what;
    EXPECT_EQ(racePaused, c.kept ? 1 : 0) << c.what;
    for (const PlayerProfile& p : playerProfiles)
      EXPECT_EQ(p.failedAttempts, std::string(p.playerName) == "B" ? 2 : 0)
          << c.what << ": " << p.playerName << "'s failed attempts";
    EXPECT_EQ(ShowsLabel(SCREEN_MAIN_MENU, "Continue"), c.kept) << c.what;
    // Another visit that only looks keeps what the last one left.
    racePaused = 1;
    OnChangePlayer(nullptr);
    Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Cancel"));
    EXPECT_EQ(racePaused, 1) << c.what << ", then Cancel";
  }
  // Ok with the same player, whose own level the settings take: a new level.
  SaveList("ABC", 1);
  playerProfiles[1].playerSkill = 2;
  ASSERT_TRUE(SavePlayerProfiles());
  OnChangePlayer(nullptr);
  racePaused = 1;
  Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Ok"));
  EXPECT_EQ(racePaused, 0) << "Ok with another skill level";
  // Nothing is settled by a main menu shown while the screens are not open.
  racePaused = 1;
  gameSettings.currentPlayer = 0;
  ShowMainMenu();
  EXPECT_EQ(racePaused, 1);
}

// The Cancel of the change player screen returns to the player of before,
// and each save before any Ok names that player: the settings file and the
// list agree on who plays.
TEST_F(PlayerScreensTest, CancelAndTheSavedSettingsFollowThePlayerOfBeforeThroughNewAndDelete) {
  const struct {
    const char* what;
    const char* names;
    int32_t selected;
    std::vector<const char*> presses;  // steps up to the leaving
    const char* leave;                 // "Cancel" or "ESC"
    const char* listAfter;
    const char* savedBeforeLeaving;  // the player "state0.dat" names before the leaving
    const char* currentAfter;        // the current player after the leaving
  } cases[] = {
      // Cid, Bob, Ann with Bob current: Cid deleted.
      {"Delete the one before", "CBA", 1, {"down", "Delete", "Yes"}, "Cancel", "BA", "B", "B"},
      {"Delete the one before, ESC", "CBA", 1, {"down", "Delete", "Yes"}, "ESC", "BA", "B", "B"},
      {"Delete the one after", "CBA", 1, {"up", "Delete", "Yes"}, "Cancel", "CB", "B", "B"},
      {"Delete the player of before", "CBA", 1, {"Delete", "Yes"}, "Cancel", "CA", "A", "A"},
      // Ann current, Bob too: Bob arrowed, then New Cid.
      {"New after an arrow", "AB", 0, {"up", "New", "=C", "Ok"}, "Cancel", "CAB", "A", "A"},
      {"New after an arrow, ESC", "AB", 0, {"up", "New", "=C", "Ok"}, "ESC", "CAB", "A", "C"},
      {"New, unnamed", "AB", 1, {"New", "Ok"}, "Cancel", "AB", "B", "B"},
      {"New into an empty list", "", 0, {"New", "=C", "Ok"}, "Cancel", "C", "C", "C"},
  };
  for (const auto& c : cases) {
    SaveList(c.names, c.selected);
    OnChangePlayer(nullptr);
    for (const char* press : c.presses) Act(press);
    ASSERT_EQ(currentScreen, SCREEN_CHANGE_PLAYER_MENU) << c.what;
    // The files as a restart would read them.
    const GameSettings inMemory = gameSettings;
    const std::deque<PlayerProfile> listInMemory = playerProfiles;
    gameSettings = GameSettings{};
    LoadPlayerProfiles();
    LoadSettings();
    EXPECT_EQ(Names(), c.listAfter) << c.what;
    ASSERT_NE(CurrentPlayerProfile(), nullptr) << c.what;
    EXPECT_STREQ(CurrentPlayerProfile()->playerName, c.savedBeforeLeaving) << c.what;
    gameSettings = inMemory;
    playerProfiles = listInMemory;
    Act(c.leave);
    ASSERT_NE(CurrentPlayerProfile(), nullptr) << c.what;
    EXPECT_STREQ(CurrentPlayerProfile()->playerName, c.currentAfter) << c.what;
    EXPECT_STREQ(ShownProfile().playerName, c.currentAfter) << c.what << ": the main menu's";
  }
}

// While the screens are shown the level stays the one of before; as they are
// left it becomes the current player's own, whichever way they are left.
TEST_F(PlayerScreensTest, TheLevelIsTheChosenPlayersOnceTheScreensAreLeft) {
  const struct {
    const char* what;
    int32_t selected;
    std::vector<const char*> presses;  // as Act takes them, up to the leaving
    const char* leave;
    const char* current;  // the current player after
  } cases[] = {
      {"up, ESC", 0, {"up"}, "ESC", "B"},
      {"down, ESC", 2, {"down"}, "ESC", "B"},
      {"up, Ok", 0, {"up"}, "Ok", "B"},
      {"up, a device reset", 0, {"up"}, "reset", "B"},
      {"New, named, ESC", 1, {"New", "=Dee", "Ok"}, "ESC", "Dee"},
      {"New, unnamed, ESC", 1, {"New", "Ok"}, "ESC", "A"},
      {"Delete, ESC", 1, {"Delete", "Yes"}, "ESC", "C"},
      {"up, Cancel", 0, {"up"}, "Cancel", "A"},
      {"up, New, Cancel, Cancel", 0, {"up", "New", "=Dee", "Cancel"}, "Cancel", "A"},
  };
  for (const auto& c : cases) {
    // A novice, B master, C expert; the level is the selection's.
    SaveList("ABC", c.selected);
    playerProfiles[1].playerSkill = 2;
    playerProfiles[2].playerSkill = 1;
    ASSERT_TRUE(SavePlayerProfiles());
    const int32_t before = playerProfiles[size_t(c.selected)].playerSkill;
    gameSettings.skillLevel = before;
    ASSERT_TRUE(SaveSettings());
    OnChangePlayer(nullptr);
    for (const std::string press : c.presses) {
      Act(press);
      EXPECT_EQ(gameSettings.skillLevel, before) << c.what << ", " << press;
    }
    Act(c.leave);
    ASSERT_EQ(currentScreen, SCREEN_MAIN_MENU) << c.what;
    const PlayerProfile* current = CurrentPlayerProfile();
    ASSERT_NE(current, nullptr) << c.what;
    EXPECT_STREQ(current->playerName, c.current) << c.what;
    EXPECT_EQ(gameSettings.skillLevel, current->playerSkill) << c.what;
  }
}

// A player picked with the arrows and left with ESC is the current player,
// though not saved: a later visit's Cancel returns to that player, whose
// paused race and failed attempts go on.
TEST_F(PlayerScreensTest, CancelReturnsToThePlayerCurrentWhenTheScreenWasOpened) {
  const std::vector<const char*> cancels[] = {{"Cancel"}, {"New", "Cancel", "Cancel"}};
  for (const auto& presses : cancels) {
    SaveList("AB", 1);
    gameSettings.currentPlayer = 0;
    racePaused = 1;
    playerProfiles[0].failedAttempts = 2;
    OnChangePlayer(nullptr);
    for (const char* press : presses) Press(Button(currentScreen, press));
    EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(gameSettings.currentPlayer, 0) << presses.size();
    EXPECT_EQ(racePaused, 1) << presses.size();
    EXPECT_EQ(playerProfiles[0].failedAttempts, 2) << presses.size();
  }
}

// Failed championship finishes count toward the third attempt of the player
// who failed them only, and stay that player's while another flies.
TEST_F(PlayerScreensTest, FailedAttemptsStayWithThePlayerWhoFailedThem) {
  SaveList("AB", 0);
  gameMode = MODE_CHAMPIONSHIP;
  const auto finish = [](int32_t place) {
    currentTrack = CurrentPlayerProfile()->stagesDone + 1;
    PlayerRider rider;
    rider.place = place - 1;
    rider.lapsDone = rider.totalLaps = gameSettings.lapCount;
    raceClock = {1.0f, 0.0f, 0.0f, 0.0f};  // no record falls
    finalPlace = NO_INDEX;
    FinishRace(rider);
    return finishQualified == 1;
  };
  const auto choose = [](const char* arrow) {
    OnChangePlayer(nullptr);
    Press(std::string(arrow) == "up" ? Shown().up : Shown().down);
    Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Ok"));
  };
  EXPECT_FALSE(finish(8));
  EXPECT_FALSE(finish(9));
  choose("up");
  EXPECT_FALSE(finish(17)) << "B's first attempt: A's failures are not B's";
  choose("down");
  EXPECT_TRUE(finish(12)) << "A's third attempt goes on";
  LoadPlayerProfiles();
  ASSERT_EQ(Names(), "AB");
  EXPECT_EQ(playerProfiles[0].stagesDone, 1);
  EXPECT_EQ(playerProfiles[0].failedAttempts, 0);
  EXPECT_EQ(playerProfiles[1].stagesDone, 0);
  EXPECT_EQ(playerProfiles[1].failedAttempts, 1) << "B's own, through A's turn";
  // A new player in front and the deletion of another move no count to
  // another record.
  OnChangePlayer(nullptr);
  Press(Button(SCREEN_CHANGE_PLAYER_MENU, "New"));
  NameEntry().SetText("C");
  Press(Button(SCREEN_NEW_PLAYER_MENU, "Ok"));
  ASSERT_EQ(Names(), "CAB");
  EXPECT_EQ(playerProfiles[0].failedAttempts, 0);
  EXPECT_EQ(playerProfiles[2].failedAttempts, 1);
  Press(Shown().up);
  Press(Button(SCREEN_CHANGE_PLAYER_MENU, "Delete"));
  Press(Button(SCREEN_DELETE_PLAYER_CONFIRM, "Yes"));
  ASSERT_EQ(Names(), "CB");
  EXPECT_EQ(playerProfiles[0].failedAttempts, 0);
  EXPECT_EQ(playerProfiles[1].failedAttempts, 1);
}

// The settings' level is the level of the player chosen, never of one only
// looked at: a new player made after an arrow takes the level in effect.
TEST_F(PlayerScreensTest, ALookGivesNoPlayerALevel) {
  for (const char* leave : {"Cancel", "Ok", "ESC"}) {
    SaveList("AB", 0);  // A novice and current, B master
    playerProfiles[1].playerSkill = 2;
    ASSERT_TRUE(SavePlayerProfiles());
    OnChangePlayer(nullptr);
    Press(Shown().up);
    EXPECT_EQ(gameSettings.skillLevel, 0) << leave << ": B only looked at";
    Press(Button(SCREEN_CHANGE_PLAYER_MENU, "New"));
    NameEntry().SetText("Cid");
    Press(Button(SCREEN_NEW_PLAYER_MENU, "Ok"));
    Act(leave);
    ASSERT_EQ(currentScreen, SCREEN_MAIN_MENU) << leave;
    EXPECT_EQ(gameSettings.skillLevel, 0) << leave;
    gameSettings = GameSettings{};
    LoadSettings();
    LoadPlayerProfiles();
    ASSERT_EQ(Names(), "CidAB") << leave;
    EXPECT_EQ(playerProfiles[0].playerSkill, 0) << leave << ": the level in effect, novice";
    EXPECT_EQ(gameSettings.skillLevel, 0) << leave << ": as saved";
    EXPECT_STREQ(CurrentPlayerProfile()->playerName, std::string(leave) == "Ok" ? "Cid" : "A")
        << leave << ": as saved";
  }
}

TEST_F(PlayerScreensTest, OnlyTheExactMoneyNameStartsRich) {
  const struct {
    const char* setting;
    const char* name;
    int32_t balance;
  } cases[] = {{nullptr, "Velvet mild owl", 999999},
               {nullptr, "velvet mild owl", 0},
               {nullptr, "Velvet mild owl ", 0},
               {"Open sesame", "Open sesame", 999999},
               {"Open sesame", "Velvet mild owl", 0}};
  for (const auto& c : cases) {
    SetMoneyName(c.setting ? c.setting : "");
    SaveList("", 0);
    OnChangePlayer(nullptr);
    Press(Button(SCREEN_CHANGE_PLAYER_MENU, "New"));
    NameEntry().SetText(c.name);
    Press(Button(SCREEN_NEW_PLAYER_MENU, "Ok"));
    ASSERT_EQ(playerProfiles.size(), 1u);
    EXPECT_EQ(playerProfiles[0].balance, c.balance) << c.name;
  }
}

}  // namespace

namespace {

TEST_F(PlayerScreensTest, AStoredSkinBeyondTheModelsFamiliesIsWrappedWhereItIsShown) {
  std::filesystem::create_directories(world / "model");
  std::filesystem::copy(std::filesystem::path(ZEPHRIN_BINARY_DIR) / "world" / "model" / "boy1.mdl",
                        world / "model" / "boy1.mdl");
  playerRiders.push_back(std::make_unique<PlayerRider>());
  PlayerRider& preview = *playerRiders.emplace_back(std::make_unique<PlayerRider>());
  preview.riderModel.LoadFiles("boy1.mdl", gameApp.device.get());
  const int32_t families = preview.riderModel.SkinFamilyCount();
  ASSERT_GT(families, 1);
  PlayerProfile& player = AddProfile("Ann");
  currentScreen = SCREEN_CHANGE_PLAYER_MENU;
  const struct { int32_t stored, shown; } cases[] = {{1, 1}, {families + 1, 1}, {-1, families - 1}};
  for (const auto& c : cases) {
    player.riderSkin = c.stored;
    DrawRiderPreviews(0.0f, nullptr);
    EXPECT_EQ(preview.riderModel.skinFamily, c.shown) << c.stored;
  }
  preview.riderModel.FreeModelData();
  playerRiders.clear();
}

}  // namespace
