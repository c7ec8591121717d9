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
    EXPECT_EQ(Screen(SCREEN_MAIN_MENU).labels.size(), paused ? 34u - 1u : 32u - 1u);
  }
}

TEST_F(MainMenuTest, PlayerBoxShowsTheProfilesOwnValues) {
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
    gameSettings.skillLevel = 0;
    ShowMainMenu();
    const auto texts = LabelTexts(SCREEN_MAIN_MENU);
    // Title twice, then caption, colon, value for each line.
    ASSERT_GE(texts.size(), 14u);
    const std::vector<std::string> box(texts.begin() + 2, texts.begin() + 14);
    EXPECT_EQ(box, (std::vector<std::string>{"name", ":", "Ann", "school", ":", "School17", "money",
                                             ":", c.money, "skill", ":", c.word}));
  }
}

TEST_F(MainMenuTest, WithoutAProfileTheDefaultRecordIsShownAndNoneIsAdded) {
  ShowMainMenu();
  const auto texts = LabelTexts(SCREEN_MAIN_MENU);
  EXPECT_EQ(texts[4], "noname");
  EXPECT_EQ(texts[7], "School1");
  EXPECT_TRUE(playerProfiles.empty());
}

TEST_F(MainMenuTest, HelpPagesKeepTheirStoredTextsAndOnlyOneArrowActs) {
  ShowHelpPage1();
  MenuScreen& page1 = Screen(SCREEN_HELP_PAGE_1);
  ASSERT_EQ(page1.widgets.size(), 5u);
  EXPECT_EQ(page1.widgets[2]->onClick, nullptr);  // up arrow
  EXPECT_NE(page1.widgets[4]->onClick, nullptr);  // down arrow
  EXPECT_EQ(page1.labels.size(), 4u + 15u);
  EXPECT_STREQ(page1.labels[3]->text, "Page 1 of 2");
  EXPECT_EQ(std::string(page1.labels[12]->text),
            "to outrun you - shoot at his back!   If you manage to pass through\t\t  ");
  EXPECT_EQ(page1.labels.back()->y, 540);

  Press(page1.widgets[4].get());
  EXPECT_EQ(currentScreen, SCREEN_HELP_PAGE_2);
  MenuScreen& page2 = Screen(SCREEN_HELP_PAGE_2);
  EXPECT_NE(page2.widgets[2]->onClick, nullptr);
  EXPECT_EQ(page2.widgets[4]->onClick, nullptr);
  ASSERT_EQ(page2.labels.size(), 4u + 10u);
  EXPECT_EQ(std::string(page2.labels[4]->text), "Controls:" + std::string(16, '\t') + "   ");
  // The key lines leave y 390 empty.
  EXPECT_EQ(page2.labels[11]->y, 360);
  EXPECT_EQ(page2.labels[12]->y, 420);

  Press(page2.widgets[2].get());
  EXPECT_EQ(currentScreen, SCREEN_HELP_PAGE_1);
  Press(Button(SCREEN_HELP_PAGE_1, "Back"));
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
}

TEST_F(MainMenuTest, QuitConfirmationLeavesTheBackdropWhereItIsAndNoScattersIt) {
  ShowMainMenu();
  const auto before = menuBackdropParts;
  Press(Button(SCREEN_MAIN_MENU, "Exit"));
  EXPECT_EQ(currentScreen, SCREEN_QUIT_CONFIRM);
  EXPECT_EQ(LabelTexts(SCREEN_QUIT_CONFIRM).back(), "Do you really want to quit game ?");
  ASSERT_EQ(menuBackdropParts.size(), 6u);
  for (size_t i = 0; i < 6; ++i)
    EXPECT_TRUE(SameVec(menuBackdropParts[i].anchor, before[i].anchor));
  Press(Button(SCREEN_QUIT_CONFIRM, "No"));
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
  bool moved = false;
  for (size_t i = 0; i < 6; ++i) moved |= !SameVec(menuBackdropParts[i].anchor, before[i].anchor);
  EXPECT_TRUE(moved);
}

TEST_F(MainMenuTest, ContinueReturnsToThePausedRaceAgainAndAgain) {
  for (int visit = 0; visit < 3; ++visit) {
    gameState = STATE_MENUS;
    racePaused = 1;
    savedRaceCamera = ObjectFrame{};
    savedRaceCamera.position.Set(1.5f, -2.25f, 300.0f + visit);
    savedRaceCamera.RotateAboutAxis({0.0f, 1.0f, 0.0f}, 0.7f);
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
  gameState = STATE_MENUS;
}

using MainMenuDeathTest = MainMenuTest;

TEST_F(MainMenuDeathTest, QuitYesSavesTheSettingsAndEndsWithCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  gameSettings.lapCount = 7;
  ShowQuitConfirm();
  TextLabel* yes = Button(SCREEN_QUIT_CONFIRM, "Yes");
  EXPECT_EXIT(yes->onClick(yes), testing::ExitedWithCode(1), "");
  // The copy of the program that ended made the folder afresh and saved there.
  workingFolder.Enter(world);
  EXPECT_TRUE(std::filesystem::exists(world / "state0.dat"));
  gameSettings = GameSettings{};
  LoadSettings();
  EXPECT_EQ(gameSettings.lapCount, 7);
}

}  // namespace
