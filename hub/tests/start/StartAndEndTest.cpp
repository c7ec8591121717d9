// The game's global objects as the start-up leaves them, before anything else
// has run, and the ways the game ends. A program of its own: every other
// test program changes the globals before its tests run, this one only reads
// them, and its ends run in child processes of their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ObjectFrame.h"
#include "data/BroomInfo.h"
#include "data/PlayerProfile.h"
#include "data/SkillFactors.h"
#include "data/TableFile.h"
#include "data/TrackInfo.h"
#include "menus/MenuBackdrop.h"
#include "menus/MenuFrame.h"
#include "menus/widgets/MenuScreen.h"
#include "menus/widgets/Widget.h"
#include "platform/emu/gfx/System.h"
#include "race/Fireball.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/TrackLoading.h"
#include "scene/Primitive.h"
#include "scene/SpriteParticle.h"
#include "shell/SoundBank.h"
#include "shell/TextureFont.h"
#include "shell/TextureNameList.h"
#include "shell/testing/SampleWorld.h"

namespace fs = std::filesystem;

namespace {

void ExpectStartFrame(const ObjectFrame& frame, const char* name) {
  SCOPED_TRACE(name);
  const ObjectFrame fresh;
  for (auto member :
       {&ObjectFrame::forward, &ObjectFrame::up, &ObjectFrame::right, &ObjectFrame::position,
        &ObjectFrame::previousPosition, &ObjectFrame::motionDirection, &ObjectFrame::spinAxis}) {
    EXPECT_EQ((frame.*member).x, (fresh.*member).x);
    EXPECT_EQ((frame.*member).y, (fresh.*member).y);
    EXPECT_EQ((frame.*member).z, (fresh.*member).z);
  }
  EXPECT_EQ(frame.speed, 0.0f);
  EXPECT_EQ(frame.spinSpeed, 0.0f);
}

bool IsEmptyScreen(const MenuScreen& screen) {
  bool radiosEmpty = true;
  for (const auto& group : screen.radioGroups) radiosEmpty = radiosEmpty && group.empty();
  return screen.widgets.empty() && screen.labels.empty() && screen.editBoxes.empty() &&
         screen.sliders.empty() && radiosEmpty && screen.active == 1 &&
         screen.skipNextUpdate == 1 && screen.frameHook == nullptr;
}

TEST(StartAndEndTest, TheGlobalObjectsHoldTheirStartValuesWhenMainBegins) {
  // The application: last of all, with the two fonts and the menus.
  ASSERT_EQ(fontList.size(), 2u);
  EXPECT_STREQ(fontList[0]->faceName, "Tallowmereface");
  EXPECT_EQ(fontList[0]->height, 71u);
  EXPECT_STREQ(fontList[1]->faceName, "Impact");
  EXPECT_EQ(fontList[1]->height, 12u);
  EXPECT_EQ(gameState, STATE_MENUS);
  EXPECT_STREQ(gameApp.title, "Zephrin");
  EXPECT_EQ(gameApp.device, nullptr) << "no device before the program creates one";

  EXPECT_EQ(gameMode, 3) << "no kind of play chosen yet";
  EXPECT_EQ(currentTrack, 1);
  EXPECT_EQ(racePaused, 0);
  EXPECT_EQ(finalPlace, NO_INDEX);

  // Every list is empty.
  EXPECT_TRUE(activeFireballs.empty());
  EXPECT_TRUE(playerRiders.empty());
  EXPECT_TRUE(rivalRiders.empty());
  EXPECT_TRUE(trackFlags.empty());
  for (const TextureNameList* names :
       {&modelTextureNames, &particleTextureNames, &widgetTextureNames, &spriteTextureNames,
        &terrainTextureNames})
    EXPECT_EQ(names->Size(), 0u);
  EXPECT_TRUE(hudImages.empty());
  EXPECT_TRUE(rivalRadarDots.empty());
  EXPECT_TRUE(hudDecorations.empty());
  EXPECT_TRUE(raceEffects.empty());
  EXPECT_TRUE(treeSprites.empty());
  EXPECT_TRUE(menuSparkles.empty());
  EXPECT_TRUE(playingSounds.empty());
  EXPECT_TRUE(topTenTable.entries.empty());
  EXPECT_TRUE(trackLights.empty());
  EXPECT_TRUE(redRingSparks.empty());
  EXPECT_TRUE(blueRingSparks.empty());
  EXPECT_TRUE(redRings.empty());
  EXPECT_TRUE(blueRings.empty());
  EXPECT_TRUE(aiPoints.empty());
  EXPECT_TRUE(pathPoints.empty());
  EXPECT_TRUE(placards.empty());
  EXPECT_TRUE(trackFigures.empty());
  EXPECT_TRUE(menuFigures.empty());
  EXPECT_TRUE(menuBackdropParts.empty());
  EXPECT_TRUE(primitiveCache.empty());
  EXPECT_TRUE(playerProfiles.empty());

  // The screens, one for each id, and the cursor start empty; the bank has
  // no sounds.
  for (int32_t id : MenuScreenTable::SCREEN_START_ORDER) {
    const MenuScreen* screen = menuScreens.Find(id);
    ASSERT_NE(screen, nullptr) << "screen " << id;
    EXPECT_TRUE(IsEmptyScreen(*screen)) << "screen " << id;
  }
  EXPECT_TRUE(mouseCursor.onFreeImages.empty());
  EXPECT_TRUE(mouseCursor.onMouseImages.empty());
  EXPECT_TRUE(mouseCursor.onClickImages.empty());
  EXPECT_EQ(soundBank.IndexOf("click.wav"), 0u) << "no names: the index is the count";

  // The cameras' start values and the records' defaults.
  ExpectStartFrame(camera, "camera");
  ExpectStartFrame(savedRaceCamera, "savedRaceCamera");

  EXPECT_EQ(trackConfig.MaxSpeedRival, 0.0f);
  EXPECT_EQ(trackConfig.NumBlueRings, 0.0f);
  for (const std::optional<std::string>* text :
       {&trackConfig.TreeName1, &trackConfig.TreeName2, &trackConfig.TreeName3,
        &trackConfig.TerraTexture, &trackConfig.HeightMap, &trackConfig.AIpoints,
        &trackConfig.FlagPoints, &trackConfig.RadarMap, &trackConfig.SkyBox})
    EXPECT_FALSE(text->has_value());

  const TrackInfo freshInfo;
  EXPECT_STREQ(trackInfo.trackName, freshInfo.trackName);
  EXPECT_STREQ(trackInfo.countryName, freshInfo.countryName);
  EXPECT_STREQ(trackInfo.bestName3, freshInfo.bestName3);
  EXPECT_STREQ(trackInfo.bestName5, freshInfo.bestName5);
  EXPECT_EQ(trackInfo.trackLength, freshInfo.trackLength);
  EXPECT_EQ(trackInfo.openingYear, freshInfo.openingYear);
  EXPECT_EQ(std::memcmp(trackInfo.bestTime4, freshInfo.bestTime4, sizeof freshInfo.bestTime4), 0);

  const BroomInfo freshBroom;
  EXPECT_STREQ(broomInfo.broomName, freshBroom.broomName);
  EXPECT_EQ(broomInfo.topSpeed, freshBroom.topSpeed);
  EXPECT_EQ(broomInfo.acceleration, freshBroom.acceleration);
  EXPECT_EQ(broomInfo.braking, freshBroom.braking);
  EXPECT_EQ(broomInfo.controllability, freshBroom.controllability);
  EXPECT_EQ(broomInfo.price, freshBroom.price);

  for (const RepeatTimer& timer : raceTimers) {
    EXPECT_EQ(timer.remaining, 0.0f);
    EXPECT_EQ(timer.period, 0.0f);
    EXPECT_EQ(timer.repeats, 0);
  }
  EXPECT_EQ(skillFactors.rivalSpeedFactor, 1.0f);
  EXPECT_EQ(skillFactors.redRingFactor, 1.0f);
  EXPECT_EQ(skillFactors.stunTimeFactor, 1.0f);
}

// The game's ends, each in a process of its own: under the sanitizers a
// leak, or a clean-up that touches a device already gone, changes the code
// or writes its report.
class GameEndTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    world = shell_testing::SampleWorldFolder("game_end_");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }

  // Runs the game program in the world folder with these variables set;
  // answers its exit code, with what it wrote to stderr in `errors`.
  int RunGame(const std::string& variables) {
    const fs::path errorFile = world / "stderr.txt";
    const std::string command = "cd '" + world.string() + "' && env ZEPHRIN_HEADLESS=1 " +
                                variables + " '" ZEPHRIN_BINARY_DIR "/zephrin' 2> '" +
                                errorFile.string() + "'";
    const int status = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(errorFile).rdbuf();
    errors = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path world;
  std::string errors;
};

// What a clean end writes: nothing from the sanitizers (an address error ends
// with code 1 too, as Quit does).
testing::Matcher<const std::string&> NoSanitizerReport() {
  return testing::Not(testing::HasSubstr("Sanitizer"));
}

TEST_F(GameEndTest, QuitThroughTheMainMenusExitEndsWithOneAndCleanly) {
  const fs::path script = world / "quit.txt";
  std::ofstream(script) << "wait screen 1\n"
                           "cursor \"Exit\"\n"
                           "click\n"
                           "wait screen 5\n"
                           "cursor \"Yes\"\n"
                           "click\n";
  EXPECT_EQ(RunGame("ZEPHRIN_SCRIPT='" + script.string() + "'"), 1)
      << "Quit ends the game with 1; stderr:\n"
      << errors;
  EXPECT_THAT(errors, NoSanitizerReport());
  EXPECT_TRUE(fs::exists(world / "state0.dat")) << "Quit saves the settings";
}

TEST_F(GameEndTest, ClosingTheWindowEndsWithZeroAndCleanly) {
  EXPECT_EQ(RunGame("ZEPHRIN_QUIT_AFTER_FRAMES=5"), 0) << errors;
  EXPECT_THAT(errors, NoSanitizerReport());
}

// The game started and shown, then ended without any of its releases, as a
// fatal exit ends it: the world's textures, buffers and sounds are still
// held when the globals go. With `deviceFirst` the device and its system go
// before the process ends, as if anything else had freed them.
[[noreturn]] void EndWithTheWorldLoaded(const fs::path& world, bool deviceFirst, int code) {
  fs::current_path(world);
  if (platform::Failed(gameApp.Create())) std::exit(100);
  for (int frame = 0; frame < 3; ++frame) gameApp.DrawFrame();
  if (widgetTextureCount == 0 || modelTextureCount == 0) std::exit(101);
  if (deviceFirst) {
    gameApp.device.reset();
    gameApp.direct3D.reset();
  }
  std::exit(code);
}

TEST_F(GameEndTest, GlobalsHoldingTheWorldEndCleanlyWithTheDeviceLiveOrGone) {
  // The lists of riders hold plain pointers and free only their storage, so
  // a world left loaded is reported as lost memory: only a fault counts here.
  const char* before = std::getenv("ASAN_OPTIONS");
  const std::string options = before ? before : "";
  setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  EXPECT_EXIT(EndWithTheWorldLoaded(world, false, 255), testing::ExitedWithCode(255),
              NoSanitizerReport())
      << "a fatal exit: the device still live";
  EXPECT_EXIT(EndWithTheWorldLoaded(world, true, 0), testing::ExitedWithCode(0),
              NoSanitizerReport())
      << "the device gone before the globals";
  if (before)
    setenv("ASAN_OPTIONS", options.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
}

}  // namespace
