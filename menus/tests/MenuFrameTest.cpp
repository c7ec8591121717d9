/*
 * Runs the menu frame without a device, fed with scripted keys and mouse moves, and checks what it
 * does to the screens, the cursor, the sparkles, the sounds and the camera. Frame() pairs
 * gameApp.UpdateMenus with the drawing of the current screen, because a screen becomes active only
 * by being drawn and passes over its first update after a build. Nearly all of this state is
 * global, so SetUp puts it into a known condition first. A second fixture adds four riders and
 * calls DrawRiderPreviews directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/ObjectFrame.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "menus/MenuFrame.h"
#include "menus/ScreenKit.h"
#include "menus/tests/MenuTestSupport.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/emu/Input.h"
#include "race/OneShotSound.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/Riders.h"
#include "shell/Input.h"
#include "shell/tests/WaveBytes.h"

namespace input = platform::input;

namespace {

// A sixteenth of a second is exact in binary, so adding up frames brings in no rounding error.
constexpr float FRAME = 0.0625f;

class MenuFrameTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    mouseDevice.Acquire();
    gameState = STATE_MENUS;
    racePaused = 0;
    // Tests compare keyDelay with exact values, so nothing may be left over from an earlier one.
    keyDelay = 0.0f;
    gameMode = MODE_NONE;
    playerRiders.clear();
    currentScreen = SCREEN_NONE;
    lastFrameScreen = previousScreen = 0;
    mouseButtonDown = mouseButtonUp = 0;
    // The list has to be on disk before the cursor loads it. It names two free pictures, so that a
    // change of picture can be seen.
    WriteList("arrow.int", "onFree a1 a2");
    mouseCursor.LoadImages("arrow.int", BLEND_ALPHA, WIDGET_PICTURE, 1, 2, 1);
    mouseCursor.Place(480, 480, 60, 60, 0.1f, 0xFFFFFFFF);
    gameApp.elapsedTime = FRAME;
  }
  void TearDown() override {
    mouseDevice.Unacquire();
    playerRiders.clear();
    soundBank.Release();
    mouseCursor.Release();
    gameState = STATE_MENUS;
    MenuTest::TearDown();
  }

  // A menu frame: the update, then the current screen's drawing, which
  // marks it active (there is no device to draw on).
  static void Frame() {
    gameApp.UpdateMenus();
    // Find gives null when no screen is shown, as after a return to the race, and then there is
    // nothing to draw.
    if (MenuScreen* screen = menuScreens.Find(currentScreen)) screen->Draw(nullptr);
  }

  // The racing player, with its laps.
  static void Racer(int32_t lapsDone, int32_t totalLaps) {
    // A single rider is kept and only its laps change; any other number of riders is replaced by
    // one new rider.
    if (playerRiders.size() != 1) {
      playerRiders.clear();
      playerRiders.push_back(std::make_unique<PlayerRider>());
    }
    PlayerRider& racer = *playerRiders[0];
    racer.lapsDone = lapsDone;
    racer.totalLaps = totalLaps;
  }
};

// However long ESC is held, it acts once; the next press acts again, at once.
TEST_F(MenuFrameTest, HeldEscShowsTheMainMenuOnceAndTheNextPressReturnsToThePausedRace) {
  // Starting on a screen other than the main menu makes the first ESC lead to the main menu and
  // only the second to the race.
  BeginScreenBuild(SCREEN_OPTIONS_MENU, ScreenActivation::AFTER_CLEARING);
  racePaused = 1;
  savedRaceCamera.position.Set(1, 2, 3);
  input::scripted::HoldKey(input::VK_ESCAPE, true);
  Frame();
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
  EXPECT_EQ(keyDelay, 0.3f);
  // These fifteen frames last 15/16 s, well beyond the key delay of 0.3 s. So it is the held key,
  // and not the delay, that keeps ESC from acting again.
  for (int frame = 2; frame <= 16; ++frame) {
    Frame();
    EXPECT_EQ(gameState, STATE_MENUS) << "frame " << frame << ", ESC held on";
  }
  input::scripted::HoldKey(input::VK_ESCAPE, false);
  // One frame has to run with the key up, so that the release is noticed before the next press.
  Frame();
  input::scripted::HoldKey(input::VK_ESCAPE, true);
  Frame();
  EXPECT_EQ(gameState, STATE_RACE);
  EXPECT_EQ(currentScreen, SCREEN_NONE);
  EXPECT_EQ(camera.position.z, 3.0f) << "the race camera is back";
  EXPECT_EQ(keyDelay, 0.3f);
}

TEST_F(MenuFrameTest, EscOnTheMainMenuReturnsOnlyToARaceThatCanGoOn) {
  // All the cases have 3 laps in total, so lapsDone 3 is a finished race. Only in the championship
  // does that bar the way back.
  const struct Case {
    const char* what;
    uint8_t paused;
    int mode;
    int32_t lapsDone;
    bool returns;
  } cases[] = {
      {"no paused race", 0, MODE_SINGLE_RACE, 1, false},
      {"a finished championship race", 1, MODE_CHAMPIONSHIP, 3, false},
      {"a championship race under way", 1, MODE_CHAMPIONSHIP, 2, true},
      {"a single race, finished or not", 1, MODE_SINGLE_RACE, 3, true},
  };
  for (const Case& c : cases) {
    input::scripted::ReleaseKeys();
    input::scripted::HoldKey(input::VK_ESCAPE, true);
    gameState = STATE_MENUS;
    keyDelay = 0.0f;
    // A case that returned to the race left no screen shown, so the main menu is built again for
    // the next one.
    BeginScreenBuild(SCREEN_MAIN_MENU, ScreenActivation::AFTER_CLEARING);
    racePaused = c.paused;
    gameMode = c.mode;
    Racer(c.lapsDone, 3);
    Frame();
    EXPECT_EQ(gameState, c.returns ? STATE_RACE : STATE_MENUS) << c.what;
    EXPECT_EQ(currentScreen, c.returns ? SCREEN_NONE : SCREEN_MAIN_MENU) << c.what;
    // The delay starts only when ESC has done something; an ignored press leaves it at zero.
    EXPECT_EQ(keyDelay, c.returns ? 0.3f : 0.0f) << c.what;
  }
}

TEST_F(MenuFrameTest, EscOffTheMainMenuSkipsTheRestOfTheFrame) {
  BeginScreenBuild(SCREEN_TOP_TEN, ScreenActivation::AFTER_CLEARING);
  lastFrameScreen = SCREEN_TOP_TEN;
  // A click left waiting shows whether the frame got as far as the mouse: ESC ends it before the
  // button event is consumed and before the screen change is recorded.
  mouseButtonUp = 1;
  input::scripted::HoldKey(input::VK_ESCAPE, true);
  Frame();
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
  EXPECT_EQ(mouseButtonUp, 1) << "the button event stays for the next frame";
  EXPECT_EQ(lastFrameScreen, SCREEN_TOP_TEN);
  input::scripted::HoldKey(input::VK_ESCAPE, false);
  // This frame runs through, so it catches up on both: the click is used up and the top ten
  // becomes the previous screen.
  Frame();
  EXPECT_EQ(mouseButtonUp, 0);
  EXPECT_EQ(previousScreen, SCREEN_TOP_TEN);
}

TEST_F(MenuFrameTest, CursorFollowsTheMouseWithinItsRange) {
  // The moves add up from the start at (480, 480), with x held to 10..990 and y to 10..740. The
  // last one starts in the top right corner: 990 - 20 = 970 and 10 + 30 = 40.
  const struct Move {
    int32_t dx, dy, x, y;
  } moves[] = {{-5000, 0, 10, 480}, {0, 5000, 10, 740}, {5000, -5000, 990, 10}, {-20, 30, 970, 40}};
  // Another test's window on the same display can put the pointer over this
  // one: only the moves below drive the cursor.
  input::scripted::DriveMouseAlone(true);
  for (const Move& m : moves) {
    input::scripted::MoveMouse(m.dx, m.dy, 0);
    Frame();
    EXPECT_EQ(mouseCursor.x, m.x);
    EXPECT_EQ(mouseCursor.y, m.y);
  }
  // The cursor only animates its onFree pictures.
  mouseButtonDown = 1;
  Frame();
  EXPECT_EQ(mouseCursor.state, WIDGET_ON_FREE);
  EXPECT_EQ(mouseButtonDown, 0);
  // A copy of the picture's name, because the next frame replaces it.
  const std::string before = mouseCursor.currentImage;
  Frame();
  EXPECT_NE(before, mouseCursor.currentImage);
  input::scripted::DriveMouseAlone(false);
}

TEST_F(MenuFrameTest, PreviousScreenIsTheOneShownBeforeTheLastChange) {
  // The options screen is shown for two frames running. The second is no change, so the previous
  // screen stays the main menu instead of becoming the options screen itself.
  const struct Step {
    int32_t shown, previous;
  } steps[] = {{SCREEN_MAIN_MENU, 0},
               {SCREEN_OPTIONS_MENU, SCREEN_MAIN_MENU},
               {SCREEN_OPTIONS_MENU, SCREEN_MAIN_MENU},
               {SCREEN_TOP_TEN, SCREEN_OPTIONS_MENU}};
  for (const Step& s : steps) {
    currentScreen = s.shown;
    Frame();
    EXPECT_EQ(previousScreen, s.previous) << "showing " << s.shown;
    EXPECT_EQ(lastFrameScreen, s.shown);
  }
}

int mainMenuClicks = 0;
void CountMainMenuClick(void*) {
  ++mainMenuClicks;
}
// Kept for the whole run, because the labels are given only a bare pointer to it.
std::unique_ptr<TextureFont> labelFont = MeasuringFont(20, 20);
std::unique_ptr<TextLabel> ButtonAt500(WidgetCallback action) {
  auto label = std::make_unique<TextLabel>("abcde", 500, 300, 1.0f, 1.0f, 0xFFFFFFFF,
                                           TEXT_ALIGN_LEFT, labelFont.get());
  label->SetOnClick(action);
  return label;
}
void ShowTestMainMenu(void*) {
  // The new button stands exactly where the clicked one stood, so a click passed on to the main
  // menu would hit it.
  BeginScreenBuild(SCREEN_MAIN_MENU, ScreenActivation::AFTER_CLEARING)
      .labels.push_back(ButtonAt500(CountMainMenuClick));
}

TEST_F(MenuFrameTest, ScreenBuiltByAClickIsDeafToThatClick) {
  // The change player screen comes before the main menu in the frame's order.
  BeginScreenBuild(SCREEN_CHANGE_PLAYER_MENU, ScreenActivation::BEFORE_CLEARING)
      .labels.push_back(ButtonAt500(ShowTestMainMenu));
  // The counter is shared by the tests of this file, so it starts again from zero.
  mainMenuClicks = 0;
  mouseCursor.x = 520;
  mouseCursor.y = 310;
  Frame();  // the change player screen skips the update after its building
  // Within this one update the click builds the main menu, whose own turn comes later in the same
  // frame. Passing over the first update after a build is what keeps the click from counting
  // twice.
  mouseButtonUp = 1;
  Frame();
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
  EXPECT_EQ(mainMenuClicks, 0) << "the click that built the main menu reached it";
  // The last frame consumed the event, so a second click has to be set. The main menu has had its
  // skipped update by now and takes it.
  mouseButtonUp = 1;
  Frame();
  EXPECT_EQ(mainMenuClicks, 1);
}

TEST_F(MenuFrameTest, SparkleLivesEightFramesAndIsDroppedInTheNextUpdate) {
  BeginScreenBuild(SCREEN_MAIN_MENU, ScreenActivation::AFTER_CLEARING)
      .labels.push_back(ButtonAt500(CountMainMenuClick));
  mouseCursor.x = 520;
  mouseCursor.y = 310;
  Frame();  // skipped after building
  Frame();  // the hover starts the sparkle, which the same update steps once
  ASSERT_EQ(menuSparkles.size(), 1u);
  mouseCursor.x = 900;  // off the button: no new sparkle
  // Starts at 1 because the update that made the sparkle has already stepped it.
  int frames = 1;
  while (menuSparkles.size() == 1 && menuSparkles[0]->alive && frames < 20) {
    Frame();
    ++frames;
  }
  // By time alone eight pictures would take 0.4 s, or 6.4 frames. A frame moves on by one picture
  // at most, so it takes eight.
  EXPECT_EQ(frames, 8) << "eight pictures of 0.05 s, one a frame at 1/16 s";
  ASSERT_EQ(menuSparkles.size(), 1u) << "a dead sparkle stays until the next update";
  Frame();
  EXPECT_TRUE(menuSparkles.empty());
  mouseCursor.x = 520;
  Frame();
  ASSERT_EQ(menuSparkles.size(), 1u) << "a new one can start once the dead one is gone";
  EXPECT_TRUE(menuSparkles[0]->alive);
}

TEST_F(MenuFrameTest, MenuCameraLooksAlongZFromAnyRaceCamera) {
  // Looking straight back is the awkward start: the cross product of this direction and the wanted
  // one is zero, so it gives no axis to turn about.
  ObjectFrame facingBack;
  facingBack.forward.Set(0, 0, -1);
  facingBack.right.Set(-1, 0, 0);
  ObjectFrame tilted;
  tilted.RotateAboutAxis({0.3f, 1.0f, 0.2f}, 2.0f);
  for (const ObjectFrame& start : {facingBack, tilted, ObjectFrame{}}) {
    camera = start;
    SetMenuCamera();
    // The axes come out of rotations and are compared with a tolerance, while the position is
    // compared exactly.
    EXPECT_NEAR(camera.forward.z, 1.0f, 1e-5f);
    EXPECT_NEAR(camera.up.y, 1.0f, 1e-5f);
    EXPECT_NEAR(camera.right.x, 1.0f, 1e-5f);
    EXPECT_EQ(camera.position.z, -3005.0f);
    EXPECT_EQ(camera.position.x, 5.0f);
  }
}

TEST_F(MenuFrameTest, WindStaysMutedAndFinishedClicksAreDropped) {
  // The wind lasts 30 s and loops, so it is sure to be playing still when the click of 0.05 s has
  // ended.
  WriteBytes(world / "sound" / "wind02.wav", ToneWave(30.0));
  WriteBytes(world / "sound" / "push_arrow.wav", ToneWave(0.05));
  soundBank.Open(nullptr);
  soundBank.Load("wind02.wav");
  soundBank.Load("push_arrow.wav");
  playingSounds.push_back(std::make_unique<SoundHandle>());
  // The bare pointer stays good while playingSounds grows or shrinks, because the vector moves
  // only the owning pointers and not the handles.
  SoundHandle* wind = playingSounds.back().get();
  ASSERT_TRUE(platform::Succeeded(
      soundBank.Play("wind02.wav", platform::audio::DSBPLAY_LOOPING, wind, 0.0f)));
  PlayOneShotSound("push_arrow.wav");
  ASSERT_EQ(playingSounds.size(), 2u);
  // The click plays in real time, so this waits for its end, for at most about 200 * 10 ms = 2 s.
  for (int wait = 0; wait < 200 && playingSounds[1]->IsPlaying(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Frame();
  int32_t volume = 0;
  ASSERT_EQ(wind->voiceSlot->GetVolume(volume), platform::audio::DS_OK);
  // The lowest DirectSound volume, in hundredths of a decibel: -100 dB, which is silence.
  EXPECT_EQ(volume, -10000);
  ASSERT_EQ(playingSounds.size(), 1u) << "the finished click's handle stays";
  EXPECT_EQ(playingSounds[0].get(), wind);
}

// The four riders of a loaded world: entry 1 carries its broom 1, 2, 3
// units off its centre; the brooms of entries 2 and 3 start in no skin.
class RiderPreviewTest : public MenuFrameTest {
 protected:
  void SetUp() override {
    MenuFrameTest::SetUp();
    // The loop variable refers to the array's own entry, so this fills riders with pointers into
    // playerRiders. They stay good as the vector grows, since the riders themselves do not move.
    for (PlayerRider*& rider : riders)
      rider = playerRiders.emplace_back(std::make_unique<PlayerRider>()).get();
    riders[1]->riderModel.attachments[0] = {1.0f, 2.0f, 3.0f};
    riders[2]->broomModel.skinFamily = -1;
    riders[3]->broomModel.skinFamily = -1;
    playerProfiles.clear();
    gameSettings.currentPlayer = 0;
    shownBroom = 1;
  }
  void TearDown() override {
    playerProfiles.clear();
    shownBroom = 1;
    MenuFrameTest::TearDown();
  }

  static void ExpectAt(const ObjectFrame& frame, Vec3 at, const char* what) {
    // Exact comparison is sound here, as the positions are whole numbers that a float holds
    // without rounding.
    EXPECT_EQ(frame.position.x, at.x) << what;
    EXPECT_EQ(frame.position.y, at.y) << what;
    EXPECT_EQ(frame.position.z, at.z) << what;
  }

  // The entries of playerRiders, which owns them.
  PlayerRider* riders[4] = {};
};

TEST_F(RiderPreviewTest, PlayerScreensTurnEntryOneOnItsBroom) {
  const struct Case {
    int32_t screen;
    Vec3 at;
  } cases[] = {{SCREEN_NEW_PLAYER_MENU, {0, 90, -2650}},
               {SCREEN_CHANGE_PLAYER_MENU, {230, 0, -2550}}};
  for (const Case& c : cases) {
    currentScreen = c.screen;
    // The turn builds up from draw to draw, so each case starts again from an unturned rider.
    riders[1]->riderModel.frame = ObjectFrame{};
    // Turned in the same two steps of 0.5 as the preview, one radian in all, so the rounding is
    // alike too.
    ObjectFrame turned;
    for (int frame = 0; frame < 2; ++frame) {
      DrawRiderPreviews(0.5f, nullptr);
      turned.RotateAboutAxis({0, 1, 0}, 0.5f);
    }
    const ObjectFrame& rider = riders[1]->riderModel.frame;
    ExpectAt(rider, c.at, "the rider");
    EXPECT_NEAR(rider.forward.x, turned.forward.x, 1e-6f) << "one radian a second";
    EXPECT_NEAR(rider.forward.z, turned.forward.z, 1e-6f);
    const ObjectFrame& broom = riders[1]->broomModel.frame;
    // The offset is added along the world's axes and does not turn with the rider: after a whole
    // radian the first case still expects (0 + 1, 90 + 2, -2650 + 3).
    ExpectAt(broom, {c.at.x + 1, c.at.y + 2, c.at.z + 3}, "the broom under the rider");
    EXPECT_EQ(broom.forward.x, rider.forward.x);
  }
}

TEST_F(RiderPreviewTest, ChangePlayerScreenShowsTheCurrentPlayersSkin) {
  currentScreen = SCREEN_CHANGE_PLAYER_MENU;
  // Any value but 0 would do; it makes the change to the default skin visible.
  riders[1]->riderModel.skinFamily = 5;
  DrawRiderPreviews(0.0625f, nullptr);
  EXPECT_EQ(riders[1]->riderModel.skinFamily, 0) << "no profiles: the new profile's skin";
  playerProfiles.resize(2);
  playerProfiles[1].riderSkin = 3;
  // currentPlayer counts from 0, so this picks the second profile, with skin 3.
  gameSettings.currentPlayer = 1;
  DrawRiderPreviews(0.0625f, nullptr);
  EXPECT_EQ(riders[1]->riderModel.skinFamily, 3);
}

TEST_F(RiderPreviewTest, BroomScreenShowsOneBroomOfEntryTwoOrThree) {
  // Two brooms share a rider: the holder is entry 2 + (broom - 1) / 2 and the skin (broom - 1) %
  // 2. Broom 4 gives 2 + 3 / 2 = 3 in whole numbers, and skin 1.
  const struct Case {
    int32_t broom;
    int holder, other, skin;
  } cases[] = {{1, 2, 3, 0}, {2, 2, 3, 1}, {3, 3, 2, 0}, {4, 3, 2, 1}};
  currentScreen = SCREEN_CHANGE_BROOM_MENU;
  for (const Case& c : cases) {
    for (PlayerRider* rider : riders)
      rider->broomModel.frame = rider->riderModel.frame = ObjectFrame{};
    // Both brooms go back to -1, so the one that still has it after the draw was left alone.
    riders[2]->broomModel.skinFamily = riders[3]->broomModel.skinFamily = -1;
    shownBroom = c.broom;
    DrawRiderPreviews(0.0625f, nullptr);
    EXPECT_EQ(riders[c.holder]->broomModel.skinFamily, c.skin) << "broom " << c.broom;
    EXPECT_EQ(riders[c.other]->broomModel.skinFamily, -1) << "broom " << c.broom;
    // The rider stands at (0, 60, -2700), and entry 1's attachment (1, 2, 3) is added to that,
    // although another entry holds the broom.
    ExpectAt(riders[c.holder]->broomModel.frame, {1, 62, -2697}, "entry 1's broom offset");
    ExpectAt(riders[2]->riderModel.frame, {0, 60, -2700}, "both riders stand in the middle");
    ExpectAt(riders[3]->riderModel.frame, {0, 60, -2700}, "both riders stand in the middle");
    ExpectAt(riders[1]->riderModel.frame, {0, 0, 0}, "entry 1 is not moved");
  }
}

TEST_F(RiderPreviewTest, NoPreviewWithoutItsRidersOrOnOtherScreens) {
  currentScreen = SCREEN_MAIN_MENU;
  DrawRiderPreviews(0.5f, nullptr);
  ExpectAt(riders[1]->riderModel.frame, {0, 0, 0}, "the main menu has no preview");
  // Entries 2 and 3 set aside.
  std::vector<std::unique_ptr<PlayerRider>> aside;
  // Moved out rather than destroyed, because riders[2] is still read below. The resize then drops
  // the two emptied places.
  for (size_t i = 2; i < 4; ++i) aside.push_back(std::move(playerRiders[i]));
  playerRiders.resize(2);
  for (int32_t screen :
       {SCREEN_NEW_PLAYER_MENU, SCREEN_CHANGE_PLAYER_MENU, SCREEN_CHANGE_BROOM_MENU}) {
    currentScreen = screen;
    DrawRiderPreviews(0.5f, nullptr);
  }
  ExpectAt(riders[2]->riderModel.frame, {0, 0, 0}, "the broom screen needs entries 2 and 3");
  // With no riders left, none of the three screens may reach into the list. There is no value to
  // compare; getting through the calls is the test.
  playerRiders.clear();
  for (int32_t screen :
       {SCREEN_NEW_PLAYER_MENU, SCREEN_CHANGE_PLAYER_MENU, SCREEN_CHANGE_BROOM_MENU}) {
    currentScreen = screen;
    DrawRiderPreviews(0.5f, nullptr);
  }
}

}  // namespace
