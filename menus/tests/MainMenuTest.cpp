/*
 * Checks the main menu, the two help pages and the quit question by building them with their Show
 * functions and pressing their buttons, found by text or through the elements recorded by the last
 * build. The cases vary the globals these screens work from, such as racePaused, playerProfiles
 * and the saved race camera, and look at the resulting labels, screen and game state. Quitting
 * ends the program, so that test runs in a child process and is judged by the file it leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ObjectFrame.h"
#include "data/GameSettings.h"
#include "menus/MainMenu.h"
#include "menus/MenuBackdrop.h"
#include "menus/tests/ScreenTestSupport.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"

namespace {

class MainMenuTest : public ScreenTest {};

TEST_F(MainMenuTest, ContinueStandsAboveTrainingOnlyWhileARaceIsPaused) {
  // The menu is built twice in a row, so the counts below also show that the second build replaces
  // the first instead of adding to it.
  for (uint8_t paused : {0, 1}) {
    racePaused = paused;
    ShowMainMenu();
    EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
    TextLabel* training = Button(SCREEN_MAIN_MENU, "Training");
    ASSERT_NE(training, nullptr);
    EXPECT_EQ(training->y, 180);
    TextLabel* resume = Button(SCREEN_MAIN_MENU, "Continue");
    if (paused) {
      ASSERT_NE(resume, nullptr);
      EXPECT_EQ(resume->y, 120);
    } else {
      EXPECT_EQ(resume, nullptr);
    }
    // The background, then the labels of the table.
    EXPECT_EQ(Screen(SCREEN_MAIN_MENU).widgets.size(), 1u);
    // 33 labels with a paused race and 31 without, so Continue accounts for two of them.
    EXPECT_EQ(Screen(SCREEN_MAIN_MENU).labels.size(), paused ? 34u - 1u : 32u - 1u);
  }
}

TEST_F(MainMenuTest, PlayerBoxShowsTheProfilesOwnValues) {
  // Zero, negative and positive balances are shown as plain numbers. The skills 0, 1 and 2 read
  // novice, expert and master.
  const struct {
    int32_t balance, skill;
    const char* money;
    const char* word;
  } cases[] = {{0, 2, "0", "master"}, {-25, 1, "-25", "expert"}, {1500, 0, "1500", "novice"}};
  for (const auto& c : cases) {
    playerProfiles.clear();
    PlayerProfile& p = AddProfile("Ann", c.balance);
    p.schoolIndex = 17;
    p.playerSkill = c.skill;
    // Held at 0 so that a box filled from the settings instead of the profile would say "novice"
    // in the first two cases and fail.
    gameSettings.skillLevel = 0;
    ShowMainMenu();
    // The four lines of three labels are gathered into twelve strings, so one comparison covers
    // the texts and their order, and a failure prints the whole box.
    std::vector<std::string> box;
    const PlayerBox& shown = MainMenuShown().playerBox;
    for (const PlayerBoxLine* line : {&shown.name, &shown.school, &shown.money, &shown.skill})
      for (const TextLabel* label : {line->caption, line->colon, line->value})
        box.emplace_back(label->text);
    EXPECT_EQ(box, (std::vector<std::string>{"name", ":", "Ann", "school", ":", "School17", "money",
                                             ":", c.money, "skill", ":", c.word}));
  }
}

TEST_F(MainMenuTest, WithoutAProfileTheDefaultRecordIsShownAndNoneIsAdded) {
  ShowMainMenu();
  EXPECT_STREQ(MainMenuShown().playerBox.name.value->text, "noname");
  EXPECT_STREQ(MainMenuShown().playerBox.school.value->text, "School1");
  EXPECT_TRUE(playerProfiles.empty());
}

TEST_F(MainMenuTest, HelpPagesKeepTheirStoredTextsAndOnlyOneArrowActs) {
  ShowHelpPage1();
  const HelpPageElements& page1 = HelpPageShown(1);
  EXPECT_EQ(Screen(SCREEN_HELP_PAGE_1).widgets.size(), 5u);
  // An arrow without an action is one that leads nowhere: page 1 has no page above it and page 2
  // none below.
  EXPECT_EQ(page1.up->onClick, nullptr);
  EXPECT_NE(page1.down->onClick, nullptr);
  EXPECT_EQ(Screen(SCREEN_HELP_PAGE_1).labels.size(), 4u + 15u);
  EXPECT_STREQ(page1.caption->text, "Page 1 of 2");
  ASSERT_EQ(page1.lines.size(), 15u);
  EXPECT_EQ(std::string(page1.lines[8]->text),
            "to outrun you - shoot at his back!   If you manage to pass through\t\t  ");
  EXPECT_EQ(page1.lines.back()->y, 540);

  Press(page1.down);
  EXPECT_EQ(currentScreen, SCREEN_HELP_PAGE_2);
  const HelpPageElements& page2 = HelpPageShown(2);
  EXPECT_NE(page2.up->onClick, nullptr);
  EXPECT_EQ(page2.down->onClick, nullptr);
  EXPECT_EQ(Screen(SCREEN_HELP_PAGE_2).labels.size(), 4u + 10u);
  ASSERT_EQ(page2.lines.size(), 10u);
  EXPECT_EQ(std::string(page2.lines[0]->text), "Controls:" + std::string(16, '\t') + "   ");
  // The key lines leave y 390 empty.
  EXPECT_EQ(page2.lines[7]->y, 360);
  EXPECT_EQ(page2.lines[8]->y, 420);

  Press(page2.up);
  EXPECT_EQ(currentScreen, SCREEN_HELP_PAGE_1);
  Press(Button(SCREEN_HELP_PAGE_1, "Back"));
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
}

TEST_F(MainMenuTest, QuitConfirmationLeavesTheBackdropWhereItIsAndNoScattersIt) {
  ShowMainMenu();
  // A copy, because the backdrop is later scattered in place and the old anchors are needed for
  // comparison.
  const auto before = menuBackdropParts;
  Press(Button(SCREEN_MAIN_MENU, "Exit"));
  EXPECT_EQ(currentScreen, SCREEN_QUIT_CONFIRM);
  EXPECT_TRUE(ShowsLabel(SCREEN_QUIT_CONFIRM, "Do you really want to quit game ?"));
  ASSERT_EQ(menuBackdropParts.size(), 6u);
  for (size_t i = 0; i < 6; ++i)
    EXPECT_TRUE(SameVec(menuBackdropParts[i].anchor, before[i].anchor));
  Press(Button(SCREEN_QUIT_CONFIRM, "No"));
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
  // One piece that moved is enough. Anchors are drawn at random, so a single piece may by chance
  // land on its old spot.
  bool moved = false;
  for (size_t i = 0; i < 6; ++i) moved |= !SameVec(menuBackdropParts[i].anchor, before[i].anchor);
  EXPECT_TRUE(moved);
}

TEST_F(MainMenuTest, ContinueReturnsToThePausedRaceAgainAndAgain) {
  // Continue leaves racePaused at 1, so the same race can be left and resumed repeatedly. The
  // saved z is 300, 301 and 302 in turn, which would expose a camera kept from an earlier visit.
  for (int visit = 0; visit < 3; ++visit) {
    gameState = STATE_MENUS;
    racePaused = 1;
    savedRaceCamera = ObjectFrame{};
    savedRaceCamera.position.Set(1.5f, -2.25f, 300.0f + visit);
    savedRaceCamera.RotateAboutAxis({0.0f, 1.0f, 0.0f}, 0.7f);
    // Resetting the live camera means that a match with the saved one can only come from Continue
    // restoring it.
    camera = ObjectFrame{};
    ShowMainMenu();
    Press(Button(SCREEN_MAIN_MENU, "Continue"));
    EXPECT_EQ(gameState, STATE_RACE);
    EXPECT_EQ(currentScreen, SCREEN_NONE);
    EXPECT_EQ(racePaused, 1);
    EXPECT_TRUE(SameVec(camera.position, savedRaceCamera.position));
    EXPECT_TRUE(SameVec(camera.forward, savedRaceCamera.forward));
    EXPECT_TRUE(SameVec(camera.up, savedRaceCamera.up));
    EXPECT_TRUE(SameVec(camera.right, savedRaceCamera.right));
  }
  // Continue has switched the global state to the race; later tests expect the menus.
  gameState = STATE_MENUS;
}

using MainMenuDeathTest = MainMenuTest;

TEST_F(MainMenuDeathTest, QuitYesSavesTheSettingsAndEndsWithCodeOne) {
  // In this style the child starts the test program anew and runs this test from its beginning,
  // instead of going on from a fork of the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  gameSettings.lapCount = 7;
  ShowQuitConfirm();
  TextLabel* yes = Button(SCREEN_QUIT_CONFIRM, "Yes");
  // Only the child ends here. Its memory is gone with it, so the parent can judge the saving only
  // by the file.
  EXPECT_EXIT(yes->onClick(yes), testing::ExitedWithCode(1), "");
  // The copy of the program that ended made the folder afresh and saved there.
  workingFolder.Enter(world);
  EXPECT_TRUE(std::filesystem::exists(world / "state0.dat"));
  // The parent set lapCount to 7 itself, so without this reset the last check would pass even if
  // nothing were loaded.
  gameSettings = GameSettings{};
  LoadSettings();
  EXPECT_EQ(gameSettings.lapCount, 7);
}

}  // namespace
