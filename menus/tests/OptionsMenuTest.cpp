/*
 * Drives the options screen through its own buttons, slider knobs and click handlers, and checks
 * where each change has reached. A change can sit in stagedSettings while the screen is open, in
 * gameApp as the live volume and gamma, in gameSettings once committed, and in the settings and
 * player files. Tests set up the settings and profiles first, then call ShowOptionsMenu, act, and
 * leave by a button. To see what was saved, they load the files again and compare.
 */
#include <gtest/gtest.h>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "menus/OptionsMenu.h"
#include "menus/tests/ScreenTestSupport.h"
#include "race/GameApp.h"
#include "race/RaceFinish.h"

namespace {

// A sixteenth of a second, exact in binary, so adding up frames brings no rounding.
constexpr float FRAME = 0.0625f;

class OptionsMenuTest : public ScreenTest {
 protected:
  // The toggle lists have to be on disk before a test shows the screen, because its check boxes
  // and radio buttons load them. Gamma 255 and volume 100 are the top ends of the two sliders.
  void SetUp() override {
    ScreenTest::SetUp();
    WriteToggleLists();
    gameApp.gammaStep = 255;
    gameApp.volumeLevel = 100;
  }
  static MenuScreen& Options() { return Screen(SCREEN_OPTIONS_MENU); }
  // Frames of the options screen with the mouse far from everything.
  static void Frames(int count) {
    // The last two arguments are the button going down and coming up, so these frames carry no
    // click.
    for (int i = 0; i < count; ++i) Options().Update(5, 5, FRAME, 0, 0);
  }
  // Settings on disk with a skill level, and one profile.
  void SavedSettingsAndPlayer(int32_t skill, int32_t stagesDone, int32_t balance) {
    // Memory and file start out equal at the given level. The profile gets a third broom, a
    // championship time and a track order so that a test can tell which of them a reset clears and
    // which it keeps.
    gameSettings = GameSettings{};
    gameSettings.skillLevel = skill;
    ASSERT_TRUE(SaveSettings());
    PlayerProfile& p = AddProfile("Ann", balance);
    p.stagesDone = stagesDone;
    p.playerSkill = skill;
    p.ownsBroom[2] = 1;
    p.currentBroom = 3;
    p.championshipTime = 777.0f;
    p.trackOrder[0] = 5, p.trackOrder[4] = 1;
  }
};

TEST_F(OptionsMenuTest, BuildStartsFromTheSettingsInEffectAndTheLiveValues) {
  // The file keeps the first-run values while memory moves away from them, so a screen built from
  // the file would fail the checks below.
  ASSERT_TRUE(SaveSettings());  // the first-run values on file
  gameSettings.soundOn = 0;
  gameSettings.skillLevel = 1;
  gameSettings.swapUpDownKeys = 1;
  gameApp.volumeLevel = 75;
  gameApp.gammaStep = 177;
  ShowOptionsMenu();
  EXPECT_EQ(gameSettings.skillLevel, 1);
  EXPECT_EQ(stagedSettings.skillLevel, 1);
  ASSERT_EQ(Options().widgets.size(), 3u);
  ASSERT_EQ(Options().radioGroups[1].size(), 3u);
  ASSERT_EQ(Options().sliders.size(), 2u);
  const OptionsElements& s = OptionsShown();
  EXPECT_EQ(s.sound->checked, 0);
  EXPECT_EQ(s.swapKeys->checked, 1);
  // The buttons weigh 1, 2 and 4, so a sum of 2 means that the middle one alone is checked.
  EXPECT_EQ(s.skills[0]->checked + 2 * s.skills[1]->checked + 4 * s.skills[2]->checked, 2);
  // Volume runs from 50 to 100, so 75 stands at (75 - 50) / 50 = 0.5. Brightness runs from 100 to
  // 255, so 177 stands at 77 / 155.
  EXPECT_FLOAT_EQ(s.volume->value, 0.5f);
  EXPECT_FLOAT_EQ(s.brightness->value, 77.0f / 155.0f);
}

// A player picked with the player list's arrows and left with ESC is the
// current player, though not saved: the options keep that player and level,
// and the player's paused race goes on.
TEST_F(OptionsMenuTest, APlayerPickedButNotYetSavedStaysCurrentThroughTheOptions) {
  AddProfile("Ann");
  AddProfile("Bob", 100).playerSkill = 2;
  ASSERT_TRUE(SavePlayerProfiles());
  // The file names Bob at level 2 while memory holds Ann at level 0, so rereading the settings on
  // the way through would show up as a changed player.
  gameSettings.currentPlayer = 1;
  gameSettings.skillLevel = 2;
  ASSERT_TRUE(SaveSettings());
  gameSettings.currentPlayer = 0;
  gameSettings.skillLevel = 0;
  // Cancel goes first because Ok overwrites the file, after which memory and file would no longer
  // differ.
  for (const char* leave : {"Cancel", "Ok"}) {
    racePaused = 1;
    ShowOptionsMenu();
    Press(Button(SCREEN_OPTIONS_MENU, leave));
    EXPECT_EQ(gameSettings.currentPlayer, 0) << leave;
    EXPECT_EQ(gameSettings.skillLevel, 0) << leave;
    EXPECT_EQ(racePaused, 1) << leave;
  }
  LoadSettings();
  EXPECT_EQ(gameSettings.currentPlayer, 0) << "Ok saved Ann";
  LoadPlayerProfiles();
  ASSERT_EQ(playerProfiles.size(), 2u);
  EXPECT_EQ(playerProfiles[0].playerSkill, 0);
  EXPECT_EQ(playerProfiles[1].playerSkill, 2) << "Bob's level untouched";
}

TEST_F(OptionsMenuTest, UntouchedOrClickedSlidersKeepTheirExactValuesVisitAfterVisit) {
  // Both values lie inside their ranges, 200 at 100 / 155 and 77 at 27 / 50, where a value worked
  // back from a knob's pixel position could be rounded.
  gameApp.gammaStep = 200;
  gameApp.volumeLevel = 77;
  // Each visit builds the screen from the live values the last one left, so even a small drift
  // would add up over eight visits.
  for (int visit = 0; visit < 8; ++visit) {
    ShowOptionsMenu();
    Frames(4);
    // From the fourth visit on, a click on each knob's middle that leaves it
    // where it stands.
    for (size_t i = 0; visit >= 4 && i < Options().sliders.size(); ++i) {
      const Widget& knob = Options().sliders[i]->knob;
      const int32_t x = knob.x + knob.width / 2, y = knob.y + knob.height / 2;
      Options().Update(x, y, FRAME, 1, 0);
      Options().Update(x, y, FRAME, 0, 1);
      Frames(2);
    }
    EXPECT_EQ(gameApp.gammaStep, 200) << visit;
    EXPECT_EQ(gameApp.volumeLevel, 77) << visit;
    EXPECT_EQ(stagedSettings.brightness, 200);
    EXPECT_EQ(stagedSettings.soundVolume, 77);
  }
  Press(Button(SCREEN_OPTIONS_MENU, "Ok"));
  gameSettings = GameSettings{};
  LoadSettings();
  EXPECT_EQ(gameSettings.brightness, 200);
  EXPECT_EQ(gameSettings.soundVolume, 77);
}

TEST_F(OptionsMenuTest, DraggedKnobsGiveTheEndValues) {
  ShowOptionsMenu();
  // Cleared so that the first Update below, which carries the press, is not skipped.
  Options().skipNextUpdate = 0;
  Slider& volume = *OptionsShown().volume;
  Slider& brightness = *OptionsShown().brightness;
  // The two mouse positions lie beyond the ends of the sliders, so the values must stop at 50 and
  // 100 for volume and at 100 and 255 for brightness.
  const struct {
    int32_t mouseX;
    int volume, brightness;
  } cases[] = {{100, 50, 100}, {900, 100, 255}};
  for (const auto& c : cases) {
    for (Slider* slider : {&volume, &brightness}) {
      // Worked out afresh for each drag, since the case before has moved the knob.
      const int32_t knobX = slider->knob.x + slider->knob.width / 2;
      const int32_t knobY = slider->knob.y + slider->knob.height / 2;
      Options().Update(knobX, knobY, FRAME, 1, 0);  // pressed on the knob
      Options().Update(c.mouseX, knobY, FRAME, 0, 0);
      Options().Update(c.mouseX, knobY, FRAME, 0, 0);
      Options().Update(c.mouseX, knobY, FRAME, 0, 1);  // released
    }
    Frames(2);
    EXPECT_EQ(gameApp.volumeLevel, c.volume);
    EXPECT_EQ(gameApp.gammaStep, c.brightness);
    EXPECT_EQ(stagedSettings.soundVolume, c.volume);
    EXPECT_EQ(stagedSettings.brightness, c.brightness);
  }
}

TEST_F(OptionsMenuTest, CancelKeepsTheLiveBrightnessAndSavesNothing) {
  // Three brightness values are kept apart: 230 in the settings and on file, 120 staged and live.
  // Cancel drops the staged one but leaves the screen as bright as it was made.
  gameSettings.brightness = 230;
  ASSERT_TRUE(SaveSettings());
  ShowOptionsMenu();
  stagedSettings.brightness = 120;
  gameApp.SetGamma(120);
  OnToggleSound(nullptr);
  Press(Button(SCREEN_OPTIONS_MENU, "Cancel"));
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
  EXPECT_EQ(gameApp.gammaStep, 120);
  EXPECT_EQ(gameSettings.brightness, 230);
  EXPECT_EQ(gameSettings.soundOn, 1);
  LoadSettings();
  EXPECT_EQ(gameSettings.brightness, 230);
}

TEST_F(OptionsMenuTest, OkCommitsAtOnceWhenNothingIsAtStake) {
  const struct {
    int32_t stages, balance, newSkill;
  } cases[] = {{0, 0, 2}, {3, 50, 0}};  // a new level for nothing; the same level for a rich one
  for (const auto& c : cases) {
    playerProfiles.clear();
    SavedSettingsAndPlayer(0, c.stages, c.balance);
    ShowOptionsMenu();
    // Two toggles cancel out and sound stays on, while the single swap-keys toggle turns 0 into 1.
    OnToggleSound(nullptr);
    OnToggleSound(nullptr);
    OnToggleSwapKeys(nullptr);
    // Several levels are clicked in turn and the last one counts: Master, Expert, Master ends at
    // 2, and Expert, Novice ends at 0.
    if (c.newSkill == 2) OnSkillMaster(nullptr);
    OnSkillExpert(nullptr);
    if (c.newSkill == 0) OnSkillNovice(nullptr);
    if (c.newSkill == 2) OnSkillMaster(nullptr);
    Press(Button(SCREEN_OPTIONS_MENU, "Ok"));
    EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(gameSettings.skillLevel, c.newSkill);
    EXPECT_EQ(gameSettings.soundOn, 1);
    EXPECT_EQ(gameSettings.swapUpDownKeys, 1);
    // Emptied so that the profile checked next can only have come from the file.
    playerProfiles.clear();
    LoadPlayerProfiles();
    ASSERT_EQ(playerProfiles.size(), 1u);
    EXPECT_EQ(playerProfiles[0].playerSkill, c.newSkill);
    EXPECT_EQ(playerProfiles[0].balance, c.balance);
    gameSettings = GameSettings{};
    LoadSettings();
    EXPECT_EQ(gameSettings.skillLevel, c.newSkill);
  }
}

TEST_F(OptionsMenuTest, ANewLevelAtStakeAsksAndYesTakesTheChampionshipAndMoney) {
  SavedSettingsAndPlayer(0, 4, 900);
  ShowOptionsMenu();
  OnSkillMaster(nullptr);
  Press(Button(SCREEN_OPTIONS_MENU, "Ok"));
  ASSERT_EQ(currentScreen, SCREEN_SAVE_CHANGES_CONFIRM);
  EXPECT_TRUE(ShowsLabel(SCREEN_SAVE_CHANGES_CONFIRM, "Current championship will be losen !"));
  EXPECT_TRUE(ShowsLabel(SCREEN_SAVE_CHANGES_CONFIRM, "Do you want to save changes ?"));
  // Ok has only raised the question so far; the new level is still just staged.
  EXPECT_EQ(gameSettings.skillLevel, 0);

  Press(Button(SCREEN_SAVE_CHANGES_CONFIRM, "No"));
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
  EXPECT_EQ(gameSettings.skillLevel, 0);
  EXPECT_EQ(playerProfiles[0].balance, 900);

  ShowOptionsMenu();
  OnSkillMaster(nullptr);
  Press(Button(SCREEN_OPTIONS_MENU, "Ok"));
  // Set after Ok and before the answer, so it has to be Yes that clears it.
  playerProfiles[0].failedAttempts = 2;
  Press(Button(SCREEN_SAVE_CHANGES_CONFIRM, "Yes"));
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
  EXPECT_EQ(playerProfiles[0].failedAttempts, 0) << "no attempt at the new first stage failed";
  LoadPlayerProfiles();
  const PlayerProfile& p = playerProfiles[0];
  EXPECT_EQ(p.playerSkill, 2);
  EXPECT_EQ(p.balance, 0);
  EXPECT_EQ(p.stagesDone, 0);
  EXPECT_EQ(p.currentBroom, 1);
  // One broom is left of those owned, and the track order set by the fixture survives the reset.
  EXPECT_EQ(p.ownsBroom[0] + p.ownsBroom[1] + p.ownsBroom[2] + p.ownsBroom[3], 1);
  EXPECT_EQ(p.championshipTime, 0.0f) << "the lost championship's stages count no more";
  EXPECT_EQ(p.trackOrder[0], 5);
  LoadSettings();
  EXPECT_EQ(gameSettings.skillLevel, 2);
}

// What was begun at the old level ends with it, also the failed attempts
// that would let the third one at the new level qualify at any place.
TEST_F(OptionsMenuTest, ACommittedNewSkillLevelEndsThePausedRaceAndTheFailedAttempts) {
  const struct {
    int32_t stages, balance, newSkill;
    const char* answer;  // on the confirmation, when it asks
    uint8_t paused;
  } cases[] = {
      {0, 0, 1, nullptr, 0},    // committed at once
      {4, 900, 2, "Yes", 0},    // committed after the question
      {4, 900, 2, "No", 1},     // nothing committed
      {4, 900, 0, nullptr, 1},  // the same level
  };
  for (const auto& c : cases) {
    playerProfiles.clear();
    SavedSettingsAndPlayer(0, c.stages, c.balance);
    racePaused = 1;
    playerProfiles[0].failedAttempts = 2;
    ShowOptionsMenu();
    stagedSettings.skillLevel = c.newSkill;
    // The volume changes in every case, so Ok has something to commit even where the level stays
    // the same.
    stagedSettings.soundVolume = 60;
    Press(Button(SCREEN_OPTIONS_MENU, "Ok"));
    if (c.answer) Press(Button(SCREEN_SAVE_CHANGES_CONFIRM, c.answer));
    EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
    EXPECT_EQ(racePaused, c.paused) << "level " << c.newSkill << " " << (c.answer ? c.answer : "");
    // The paused flag also stands for the attempts: where the race survives, both failed attempts
    // do too, and where it ends they return to 0.
    EXPECT_EQ(playerProfiles[0].failedAttempts, c.paused ? 2 : 0)
        << "level " << c.newSkill << " " << (c.answer ? c.answer : "");
  }
}

TEST_F(OptionsMenuTest, WithoutAProfileOkSavesTheSettingsAndAnEmptyList) {
  ShowOptionsMenu();
  OnSkillExpert(nullptr);
  Press(Button(SCREEN_OPTIONS_MENU, "Ok"));
  EXPECT_EQ(gameSettings.skillLevel, 1);
  EXPECT_TRUE(std::filesystem::exists(world / "state0.dat"));
  // Checked before loading, because an empty list read back would not by itself show that Ok wrote
  // the file.
  ASSERT_TRUE(std::filesystem::exists(world / "players.dat"));
  LoadPlayerProfiles();
  EXPECT_TRUE(playerProfiles.empty());
}

}  // namespace
