// The device hooks of the race world over the real device and the sample
// world: start-up, later resets, window commands, Start cycles and the close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "data/BroomInfo.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/SkillFactors.h"
#include "data/TextFields.h"
#include "data/TrackInfo.h"
#include "hub/testing/Globals.h"
#include "menus/TrackChoice.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/Clock.h"
#include "platform/emu/gfx/System.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/emu/win/Messages.h"
#include "platform/testing/TestFolder.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/ModelCache.h"
#include "scene/Terrain.h"
#include "shell/ShellTimer.h"
#include "shell/SoundBank.h"
#include "shell/TextureNameList.h"
#include "shell/testing/SampleWorld.h"

namespace {

namespace fs = std::filesystem;
namespace gfx = platform::gfx;
namespace win = platform::win;

// What a full reset builds; equal after every run whatever came before.
struct WorldCounts {
  size_t hud, dots, frames, trees, redSparks, blueSparks, sounds, sprites, liveResources;
  bool operator==(const WorldCounts&) const = default;
};

// Reads the global lists as they stand, so a count means something only right after a reset.
// Without a device the resource count is 0.
WorldCounts Count() {
  return {hudImages.size(),
          rivalRadarDots.size(),
          hudDecorations.size(),
          treeSprites.size(),
          redRingSparks.size(),
          blueRingSparks.size(),
          playingSounds.size(),
          spriteTextureNames.Size(),
          gameApp.device ? gameApp.device->LiveResourceCount() : 0};
}

// A folder that is the sample world but for its own "state0.dat" and
// "players.dat": every entry of the world linked in.
fs::path WorldWithOwnRecords(const std::string& prefix) {
  return shell_testing::SampleWorldFolder(prefix);
}

// Each test body starts from a world already built: SetUp ends with gameApp.Create, which runs the
// first device reset, so the bodies only add later resets, commands or the close.
class RaceHooksTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    shell_testing::ResetGlobals();
    platform::win::SetHeadless(true);
    // The last argument 0 keeps a sound driver that the environment already names.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The clock stands at 500 unless something advances it, and no test here does. That is why the
    // timers can be compared with their full 6 and 20 seconds.
    platform::clock::SetScriptedTime(500.0);
    ShellTimer(TIMER_STOP);
    // A skip here leaves out the test body, but TearDown still runs, then without a device.
    if (!gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    workingFolder.Enter(WorldWithOwnRecords("race_hooks_"));
    // The committed settings on file: brightness 200.
    gameSettings.brightness = 200;
    ASSERT_TRUE(SaveSettings());
    // Memory goes back to the defaults after the save, so start-up has to take the 200 from the
    // file.
    gameSettings = GameSettings();
    playerProfiles.clear();  // an earlier test's game loaded its own
    PlayerProfile& profile = playerProfiles.emplace_back();
    profile.currentBroom = 3;
    profile.schoolIndex = 17;
    // An order beginning 5, 12, 9.
    std::swap(profile.trackOrder[0], profile.trackOrder[4]);
    // Stage n reads index n - 1: currentTrack 2 gives track 12 and currentTrack 3 gives track 9 in
    // the championship tests. Swapping instead of assigning keeps every track in the order once.
    std::swap(profile.trackOrder[1], profile.trackOrder[11]);
    std::swap(profile.trackOrder[2], profile.trackOrder[8]);
    ASSERT_TRUE(SavePlayerProfiles());
    playerProfiles.clear();
    // Has to come last: start-up reads the settings and the profiles from the working folder, so
    // both files must be there before it.
    ASSERT_EQ(gameApp.Create(), platform::S_OK);
  }
  void TearDown() override {
    if (gameApp.device) gameApp.StopDevice();
    gameApp.OnShutdown();
    platform::clock::ClearScripted();
    shell_testing::ResetGlobals();
  }

  // What the Start of the track choice runs.
  static void StartCycle() {
    // Destroy comes before lost here, while the close runs them the other way round, so the two
    // hooks have to bear either order. The race mode, stage, player and level are taken up during
    // this run; a test sets them before it calls this.
    gameApp.OnDeviceDestroyed();
    gameApp.OnDeviceCreated();
    gameApp.OnDeviceLost();
    gameApp.OnDeviceReset();
  }
};

TEST_F(RaceHooksTest, StartUpBuildsTrackOneInFullScreenWithEveryResource) {
  EXPECT_FALSE(gameApp.windowed) << "the full run is nested in the windowed one";
  // Start-up clears this flag, and later resets then leave the settings in memory alone.
  EXPECT_EQ(firstDeviceReset, 0);
  EXPECT_EQ(gameApp.gammaStep, 200) << "the settings file was read";
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
  // The saved order begins with track 5, yet start-up builds track 1.
  EXPECT_EQ(raceTrackNumber, 1);
  EXPECT_EQ(gameState, STATE_MENUS);
  ASSERT_NE(skyBox, nullptr);
  ASSERT_NE(trackTerrain, nullptr);
  EXPECT_EQ(placards.size(), 1u);
  EXPECT_FLOAT_EQ(placards[0].frame.position.x, aiPoints[0].position.x);
  EXPECT_GE(modelCacheCount, 1);
  EXPECT_GE(meshCacheCount, 1);

  const WorldCounts counts = Count();
  EXPECT_EQ(counts.hud, 3u);
  EXPECT_EQ(counts.dots, 17u);
  EXPECT_EQ(counts.frames, 4u);
  // Each path point gets four trees, so 10 points would make 40 sprites.
  EXPECT_EQ(counts.trees, 4 * pathPoints.size());
  EXPECT_EQ(counts.redSparks, redRings.size());
  EXPECT_EQ(counts.blueSparks, blueRings.size());
  EXPECT_EQ(counts.sounds, 1u) << "the wind alone";
  // The HUD's 23 pictures (the two centre panels share one) and the loading
  // screen's backdrop.
  EXPECT_EQ(counts.sprites, 3u + 17u + 3u + 1u);
  for (const auto& sprite : rivalRadarDots) EXPECT_TRUE(sprite->enabled);
  EXPECT_EQ(effectDrawCount, 0);
  // Room for every tree and spark is set aside at the reset, so a frame that draws them all need
  // not grow the list.
  EXPECT_GE(effectDrawList.capacity(), counts.trees + counts.redSparks + counts.blueSparks);
  EXPECT_EQ(countdownStage, 1);
  EXPECT_EQ(finalPlace, NO_INDEX);
  EXPECT_FLOAT_EQ(raceTimers[RACE_TIMER_START].remaining, 6.0f);
  EXPECT_FLOAT_EQ(raceTimers[RACE_TIMER_FIRE_HINT].remaining, 20.0f);
  EXPECT_FLOAT_EQ(magicPower, 100.0f);
  EXPECT_EQ(firstRaceFrame, 1);
  BroomInfo third;
  // The expected speed is read from the broom's own file, so the check follows the sample data and
  // holds no number of its own.
  third.Load("cfg\\broom3.inf");
  EXPECT_FLOAT_EQ(maxSpeed, float(third.topSpeed)) << "the profile flies broom 3";
  // The parts stand at their figures, not at their offsets from them.
  for (const Figure& figure : trackFigures)
    for (const Primitive& part : figure.primitives)
      EXPECT_LT(part.mesh.frame.position.Minus(figure.frame.position).Length(), 5000.0f);
}

TEST_F(RaceHooksTest, LaterResetsKeepTheSettingsInMemoryAndBuildTheSameCounts) {
  const WorldCounts first = Count();
  // The file still says 200: a reset that read it again would put gammaStep at 200 instead of 150.
  gameSettings.brightness = 150;  // in memory only
  gameApp.OnDeviceLost();
  gameApp.OnDeviceReset();
  EXPECT_EQ(gameApp.gammaStep, 150) << "the settings file is read on the first run only";
  // A list filled again without being cleared first would show here, for example as 6 HUD images
  // instead of 3.
  EXPECT_EQ(Count(), first);
  gameApp.OnDeviceLost();
  gameApp.OnDeviceReset();
  EXPECT_EQ(Count(), first);
}

TEST_F(RaceHooksTest, AWindowCommandMidRaceRebuildsTheRaceFromTheGrid) {
  gameState = STATE_RACE;
  // Every value from here to the timer differs from what the set-up leaves, so the checks below
  // can pass only if the rebuild wrote them all anew.
  lapClock.seconds = 12.0f;
  raceClock.minutes = 2.0f;
  bestLap = RaceClock{0.0f, 1.0f, 3.0f, 0.5f};
  countdownStage = 5;
  raceTimers[RACE_TIMER_START].Start(0.0f, 0.0f);
  gameApp.HandleMessage(gameApp.window.get(), win::WM_COMMAND, win::CMD_TOGGLE_FULLSCREEN, 0);
  // The game was in full screen before the command too, so this flag alone does not show that
  // anything happened; the race values below do.
  EXPECT_FALSE(gameApp.windowed);
  EXPECT_EQ(lapClock.Hundredths(), 0.0f);
  EXPECT_EQ(raceClock.Hundredths(), 0.0f);
  // A best lap not yet flown is 100 in each field, whereas the two running clocks start from 0.
  for (float field : {bestLap.hours, bestLap.minutes, bestLap.seconds, bestLap.fraction})
    EXPECT_EQ(field, 100.0f);
  EXPECT_EQ(finalPlace, NO_INDEX);
  EXPECT_EQ(countdownStage, 1);
  EXPECT_FLOAT_EQ(raceTimers[RACE_TIMER_START].remaining, 6.0f);
  EXPECT_EQ(gameState, STATE_RACE) << "the set-up leaves the game state alone";
  // Since the set-up does not touch gameState, the test puts it back itself before the game is
  // closed.
  gameState = STATE_MENUS;
}

// The finish moved the stage on while the race is still shown: the rebuild
// keeps the race finished on its own track, with the record of that track,
// so it never finishes or counts again; the next Start builds the next stage.
TEST_F(RaceHooksTest, AWindowCommandAfterTheFinishKeepsTheRaceFinishedOnItsTrack) {
  gameMode = MODE_CHAMPIONSHIP;
  // Stage 2 is index 1 of the profile's order, which holds track 12.
  currentTrack = 2;
  StartCycle();
  ASSERT_EQ(raceTrackNumber, 12);
  TrackInfo twelve, nine;
  twelve.Load(TrackInfoFileName(12));
  nine.Load(TrackInfoFileName(9));
  ASSERT_STRNE(twelve.trackName, nine.trackName);
  EXPECT_STREQ(trackInfo.trackName, twelve.trackName) << "the record of the track built";
  gameState = STATE_RACE;
  // This reference serves only the race built above. A rebuild may replace the riders, so the
  // checks after each command go through playerRiders[0] again.
  PlayerRider& player = *playerRiders[0];
  // A rider counts as finished once lapsDone has reached totalLaps; the rebuild must carry this
  // over together with finalPlace.
  player.lapsDone = player.totalLaps;
  finalPlace = 3;
  // Stage 3 is track 9. From here on currentTrack and the race on show disagree, and a rebuild
  // that looked up the stage again would load the wrong track.
  currentTrack = 3;
  // 2 minutes and 3.5 seconds are 123.5 seconds, the 12350 hundredths expected below.
  raceClock = RaceClock{0.0f, 2.0f, 3.0f, 0.5f};
  raceTimers[RACE_TIMER_START].Start(0.0f, 0.0f);
  // The second command works on the world the first one rebuilt, so the finished state has to
  // survive two rebuilds in a row.
  for (const uint32_t command : {win::CMD_OPEN_FILE, win::CMD_TOGGLE_FULLSCREEN}) {
    gameApp.HandleMessage(gameApp.window.get(), win::WM_COMMAND, command, 0);
    EXPECT_EQ(raceTrackNumber, 12) << command;
    EXPECT_STREQ(trackInfo.trackName, twelve.trackName) << command;
    EXPECT_EQ(finalPlace, 3) << command;
    ASSERT_FALSE(playerRiders.empty());
    EXPECT_EQ(playerRiders[0]->lapsDone, playerRiders[0]->totalLaps) << command << ": finished";
    EXPECT_EQ(raceClock.Hundredths(), 12350.0f) << command << ": the clock stands";
    EXPECT_FALSE(raceTimers[RACE_TIMER_START].remaining > 0.0f) << command << ": no countdown";
  }
  // Start, unlike a window command, looks the stage up again and begins a new race: place, laps
  // and countdown all go back to their starting values.
  OnStartRace(nullptr);
  EXPECT_EQ(raceTrackNumber, 9) << "Start builds the stage the finish moved on to";
  EXPECT_STREQ(trackInfo.trackName, nine.trackName);
  EXPECT_EQ(finalPlace, NO_INDEX);
  EXPECT_EQ(playerRiders[0]->lapsDone, 0);
  EXPECT_FLOAT_EQ(raceTimers[RACE_TIMER_START].remaining, 6.0f);
  gameState = STATE_MENUS;
  racePaused = 0;
}

// After start-up the set-up keeps the current player and level of the
// menus, which the player list's arrows change in memory only: that player
// races, at that player's level.
TEST_F(RaceHooksTest, TheSetUpRacesThePlayerAndLevelTheMenusHoldNotTheSavedOnes) {
  LoadPlayerProfiles();
  // With exactly one profile loaded, the one added next gets index 1, the value given to
  // currentPlayer below.
  ASSERT_EQ(playerProfiles.size(), 1u);
  PlayerProfile& second = playerProfiles.emplace_back();
  second.currentBroom = 1;
  second.playerSkill = 2;
  SetTextField(second.playerName, "Second");
  ASSERT_TRUE(SavePlayerProfiles());
  ASSERT_EQ(gameSettings.currentPlayer, 0) << "as saved";
  ASSERT_EQ(gameSettings.skillLevel, 0) << "as saved";
  // These two changes are not saved: a set-up that read the settings file again would race player
  // 0 at level 0.
  gameSettings.currentPlayer = 1;
  gameSettings.skillLevel = 2;
  StartCycle();
  EXPECT_EQ(gameSettings.currentPlayer, 1);
  EXPECT_EQ(gameSettings.skillLevel, 2);
  EXPECT_FLOAT_EQ(skillFactors.rivalSpeedFactor, 1.6f) << "master rivals";
  EXPECT_STREQ(RaceProfile().playerName, "Second");
  BroomInfo first;
  // The first profile flies broom 3, so racing the saved player would give the top speed of
  // broom3.inf instead.
  first.Load("cfg\\broom1.inf");
  EXPECT_FLOAT_EQ(maxSpeed, float(first.topSpeed)) << "the second player's broom";
}

TEST_F(RaceHooksTest, TheChampionshipsThirdStageFliesTheThirdTrackOfTheOrder) {
  gameMode = MODE_CHAMPIONSHIP;
  currentTrack = 3;
  StartCycle();
  EXPECT_EQ(raceTrackNumber, 9);
  LoadTrackConfig(TrackFileName(9));
  // Taken as a copy, because the next cycle fills trackConfig again.
  const std::string ninth = trackConfig.AIpoints.value_or("");
  StartCycle();
  // The fallback differs from the one above on purpose: if the AI points were missing both times,
  // "?" against an empty string would fail instead of passing as equal.
  EXPECT_EQ(trackConfig.AIpoints.value_or("?"), ninth);
}

TEST_F(RaceHooksTest, StartCyclesBuildTheSameWorldAndHoldNoMoreDeviceResources) {
  // The baseline is taken after one cycle, not after start-up, so cycles are compared with cycles.
  // The counts include the device's live resources, so one resource kept per cycle would already
  // fail the first comparison.
  StartCycle();
  const WorldCounts first = Count();
  for (int cycle = 0; cycle < 3; ++cycle) {
    StartCycle();
    EXPECT_EQ(Count(), first) << "cycle " << cycle;
  }
}

TEST_F(RaceHooksTest, TheCloseFreesEveryDeviceResourceAndASecondTeardownChangesNothing) {
  // The close runs lost before destroyed. The device itself stays, so its resource count can still
  // be read afterwards.
  gameApp.OnDeviceLost();
  gameApp.OnDeviceDestroyed();
  EXPECT_EQ(gameApp.device->LiveResourceCount(), 0u) << "a device resource outlived the world";
  EXPECT_EQ(skyBox, nullptr);
  EXPECT_EQ(trackTerrain, nullptr);
  EXPECT_EQ(modelCache, nullptr);
  EXPECT_TRUE(meshCache.empty());
  EXPECT_TRUE(hudImages.empty() && rivalRadarDots.empty() && hudDecorations.empty());
  EXPECT_TRUE(treeSprites.empty() && redRingSparks.empty() && blueRingSparks.empty());
  EXPECT_TRUE(trackFigures.empty() && menuFigures.empty() && placards.empty());
  EXPECT_TRUE(playingSounds.empty() && trackLights.empty());
  EXPECT_EQ(effectDrawCount, 0);
  EXPECT_FALSE(trackConfig.SkyBox.has_value());
  // The world is already empty here, and the hook must still report success; TearDown then stops
  // the device over the same empty world.
  EXPECT_EQ(gameApp.OnDeviceDestroyed(), platform::S_OK);
  EXPECT_EQ(gameApp.device->LiveResourceCount(), 0u);
  EXPECT_EQ(spriteTextureNames.Size(), 0u);
}

}  // namespace
