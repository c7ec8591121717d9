/*
 * Checks how a menu screen coordinates its elements: one checked radio button in a group, one
 * focused edit box, the frame hook, and actions that clear or rebuild the screen during its own
 * update. Tests take a screen from menuScreens, fill it with elements from the small factories
 * here and send clicks through Update. Callbacks get no test data, so they leave their results in
 * the globals `actions` and `hookCalls`, which SetUp resets. After BeginScreenBuild the first
 * update is skipped, so those tests spend one before they click.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "menus/ScreenKit.h"
#include "menus/tests/MenuTestSupport.h"
#include "menus/widgets/MenuScreen.h"

namespace {

constexpr float FRAME = 0.0625f;

std::vector<int> actions;
int hookCalls = 0;
// Lives at namespace scope and so outlasts each fixture; labels are given only its raw pointer.
const std::unique_ptr<TextureFont> font = MeasuringFont(20, 20);

std::unique_ptr<Widget> MakeWidget(const char* list, WidgetKind kind, int32_t x,
                                   WidgetCallback action = nullptr) {
  auto w = std::make_unique<Widget>();
  w->LoadImages(list, BLEND_ALPHA, kind, 1, 2, 1);
  // Follows LoadImages because Place shows the first onFree picture of the lists just loaded.
  w->Place(x, 100, 40, 40, 0.5f, 0xFFFFFFFF);
  w->SetOnClick(action);
  return w;
}

// A text button of five 20-pixel glyphs at (x, 300).
std::unique_ptr<TextLabel> MakeLabel(int32_t x, WidgetCallback action) {
  // Five glyphs are 100 pixels, or 125 virtual units at the scale 0.8, so a label at x 100 reaches
  // to 225.
  auto label = std::make_unique<TextLabel>("abcde", x, 300, 1.0f, 1.0f, 0xFFFFFFFF, TEXT_ALIGN_LEFT,
                                           font.get());
  label->SetOnClick(action);
  return label;
}

// One click released at (x, y) on the screen.
void Click(MenuScreen& screen, int32_t x, int32_t y) {
  screen.Update(x, y, FRAME, 0, 1);
}

class MenuScreenTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    WriteToggleLists();
    WriteList("button.int", "onFree f onMouse m onClick c");
    hookCalls = 0;
    actions.clear();
  }
};

TEST_F(MenuScreenTest, OneRadioButtonOfAGroupStaysChecked) {
  MenuScreen& screen = *menuScreens.Find(SCREEN_OPTIONS_MENU);
  auto& group = screen.radioGroups[1];
  for (int32_t x : {100, 200, 300})
    group.push_back(MakeWidget("radio_free.int", WIDGET_RADIO_BUTTON, x));
  group[0]->LoadImages("radio_full.int", BLEND_ALPHA, WIDGET_RADIO_BUTTON, 1, 2, 1);
  group[0]->checked = 1;
  // LoadImages keeps the picture shown, so the checked look appears only with an animation step.
  // One second is well past the 0.1 s a picture lasts and forces that step.
  group[0]->Update(0, 0, 1.0f, 0);  // shows "rf"
  screen.radioGroups[2].push_back(MakeWidget("radio_full.int", WIDGET_RADIO_BUTTON, 500));
  screen.radioGroups[2][0]->checked = 1;

  // Lies inside the second button only, which covers 200 to 240 across and 100 to 140 down.
  Click(screen, 220, 120);
  EXPECT_EQ(group[0]->checked, 0);
  EXPECT_EQ(group[1]->checked, 1);
  EXPECT_EQ(group[2]->checked, 0);
  EXPECT_EQ(group[0]->onFreeImages, std::vector<std::string>{"ro"});
  EXPECT_EQ(group[1]->onClickImages, std::vector<std::string>{"rf"});
  EXPECT_EQ(screen.radioGroups[2][0]->checked, 1) << "another group is left alone";
  // The reload keeps the picture shown: the old look stays until the next step.
  EXPECT_STREQ(group[0]->currentImage, "rf");
  // Two updates take 0.125 s, more than the 0.1 s a picture lasts, so a step to the new list must
  // fall within them.
  screen.Update(0, 0, FRAME, 0, 0);
  screen.Update(0, 0, FRAME, 0, 0);
  EXPECT_STREQ(group[0]->currentImage, "ro");
}

TEST_F(MenuScreenTest, ClickedEditBoxTakesTheFocusFromTheOthers) {
  MenuScreen& screen = *menuScreens.Find(SCREEN_NEW_PLAYER_MENU);
  // The boxes cover 300 to 700 across, at 100 to 140 and 200 to 240 down; the clicks below hit the
  // first, the second and neither.
  for (int32_t y : {100, 200}) {
    auto box = std::make_unique<EditBox>();
    box->LoadImages("button.int", BLEND_ALPHA, WIDGET_EDIT_FRAME, 1, 2, 1);
    box->Place(300, y, 400, 40, 0.5f, 0xFFFFFFFF);
    screen.editBoxes.push_back(std::move(box));
  }
  Click(screen, 500, 120);
  EXPECT_EQ(screen.editBoxes[0]->focused, 1);
  EXPECT_EQ(screen.editBoxes[1]->focused, 0);
  Click(screen, 500, 220);
  EXPECT_EQ(screen.editBoxes[0]->focused, 0);
  EXPECT_EQ(screen.editBoxes[1]->focused, 1);
  Click(screen, 900, 700);
  EXPECT_EQ(screen.editBoxes[1]->focused, 1) << "a click elsewhere keeps the focus";
}

void CountHook(MenuScreen*) {
  ++hookCalls;
}

TEST_F(MenuScreenTest, HookRunsOnceAFrameExceptRightAfterBuildingAndSurvivesClear) {
  MenuScreen& screen = *menuScreens.Find(SCREEN_CHANGE_PLAYER_MENU);
  screen.SetFrameHook(CountHook);
  // The hook is set before the build and still runs after it, so building a screen does not remove
  // its hook.
  BeginScreenBuild(SCREEN_CHANGE_PLAYER_MENU, ScreenActivation::BEFORE_CLEARING);
  EXPECT_EQ(currentScreen, SCREEN_CHANGE_PLAYER_MENU);
  EXPECT_EQ(screen.active, 0) << "marked active before clearing: inactive until drawn";
  screen.Update(0, 0, FRAME, 0, 0);
  EXPECT_EQ(hookCalls, 0) << "the update after building is skipped, hook included";
  screen.Update(0, 0, FRAME, 0, 0);
  screen.Update(0, 0, FRAME, 0, 0);
  EXPECT_EQ(hookCalls, 2);
  screen.Clear();
  EXPECT_EQ(screen.frameHook, CountHook);
  // The hook runs at once here: Clear alone, unlike a build, does not make the screen skip an
  // update.
  screen.Update(0, 0, FRAME, 0, 0);
  EXPECT_EQ(hookCalls, 3);
  screen.Draw(nullptr);
  EXPECT_EQ(screen.active, 1);
}

// The main menu with two text buttons over each other at x 100: the first
// builds the screen again, the second records that it ran; and a widget
// whose action also builds the screen again.
void BuildScreen(ScreenActivation activation);
// Chooses how RebuildOwnScreen builds, since a callback receives only the clicked element.
ScreenActivation rebuildActivation = ScreenActivation::AFTER_CLEARING;

void RebuildOwnScreen(void*) {
  actions.push_back(1);
  BuildScreen(rebuildActivation);
}
void RecordSecond(void*) {
  actions.push_back(2);
}

void BuildScreen(ScreenActivation activation) {
  MenuScreen& screen = BeginScreenBuild(SCREEN_MAIN_MENU, activation);
  screen.labels.push_back(MakeLabel(100, RebuildOwnScreen));
  screen.labels.push_back(MakeLabel(100, RecordSecond));
  screen.widgets.push_back(MakeWidget("check_free.int", WIDGET_CHECK_BOX, 600, RebuildOwnScreen));
}

TEST_F(MenuScreenTest, ActionRebuildingItsOwnScreenStopsOrGoesOnByTheActiveFlag) {
  const struct Case {
    ScreenActivation activation;
    std::vector<int> actions;
  } cases[] = {{ScreenActivation::AFTER_CLEARING, {1, 2}},
               {ScreenActivation::BEFORE_CLEARING, {1}}};
  for (const Case& c : cases) {
    actions.clear();
    rebuildActivation = c.activation;
    BuildScreen(c.activation);
    MenuScreen& screen = *menuScreens.Find(SCREEN_MAIN_MENU);
    screen.Update(0, 0, FRAME, 0, 0);  // the skipped update after building
    // Stands in for a draw: a screen built with BEFORE_CLEARING is inactive until drawn, and the
    // click has to start from an active one in both cases.
    screen.active = 1;
    // Hits both labels, which lie at the same place.
    Click(screen, 150, 310);
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(screen.labels.size(), 2u) << "the screen holds its new elements";
    // Set again by the rebuild inside the click; the one from the first build was used up above.
    EXPECT_EQ(screen.skipNextUpdate, 1);
  }
}

TEST_F(MenuScreenTest, WidgetActionClearingItsOwnScreenLeavesNothingFreedUnderIt) {
  // The widget goes on toggling and animating after its action has cleared
  // the screen; its memory is kept until the update ends.
  BuildScreen(ScreenActivation::AFTER_CLEARING);
  MenuScreen& screen = *menuScreens.Find(SCREEN_MAIN_MENU);
  screen.Update(0, 0, FRAME, 0, 0);
  Click(screen, 620, 120);
  EXPECT_EQ(actions, std::vector<int>{1});
  ASSERT_EQ(screen.widgets.size(), 1u);
  // The toggle that follows the action must land on the old check box, not on the one that took
  // its place.
  EXPECT_EQ(screen.widgets[0]->checked, 0) << "the new check box is untouched";
  // Cleared outside an update, everything is freed at once.
  screen.Clear();
  EXPECT_TRUE(screen.widgets.empty());
  EXPECT_EQ(screen.active, 0);
}

}  // namespace
