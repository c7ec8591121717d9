// The game program itself, run as a player starts it, from the sample world.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Screenshot.h"
#include "platform/emu/gfx/System.h"
#include "platform/testing/TestFolder.h"

namespace fs = std::filesystem;

namespace {

using platform::testing::ReadFileText;

class ProgramRunTest : public testing::Test {
 protected:
  void SetUp() override {
    // Beside the build's other output, one folder a test: tests run in parallel.
    folder = fs::path(ZEPHRIN_BINARY_DIR) / "test-output" /
             testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
  }

  // Runs the program in the sample world with these variables set; answers
  // its exit code, with what it wrote to stderr in `errors`.
  int RunProgram(const std::string& variables) {
    fs::path errorFile = folder / "stderr.txt";
    std::string command = "cd '" ZEPHRIN_BINARY_DIR "/world' && env ZEPHRIN_HEADLESS=1 " +
                          variables + " '" ZEPHRIN_BINARY_DIR "/zephrin' 2> '" +
                          errorFile.string() + "'";
    int status = std::system(command.c_str());
    errors = ReadFileText(errorFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path folder;
  std::string errors;
};

TEST_F(ProgramRunTest, StartsWindowedSwitchesToFullScreenDrawsAndClosesWithZero) {
  if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
  fs::path trace = folder / "hooks.txt";
  fs::path shot = folder / "frame.png";
  int code = RunProgram("ZEPHRIN_TRACE_HOOKS='" + trace.string() +
                        "' ZEPHRIN_QUIT_AFTER_FRAMES=5 ZEPHRIN_SCREENSHOT='" + shot.string() + "'");
  EXPECT_EQ(code, 0) << "closing the window ends the game with 0; stderr:\n" << errors;
  EXPECT_EQ(ReadFileText(trace),
            "created\nreset windowed\nlost\nreset fullscreen\n"
            "lost\ndestroyed\nshutdown\n")
      << "the device starts in a window, the reset hook switches it to full screen, and the "
         "close stops it";

  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(platform::ReadPng(shot.string(), &width, &height, &rgb)) << "no screenshot";
  EXPECT_EQ(width, 800u);
  EXPECT_EQ(height, 600u);
  // The main menu: its background lights the whole frame, and its Training
  // button (centred at virtual 500, 180) shows in its own colour.
  size_t lit = 0, training = 0;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
      lit += (p[0] || p[1] || p[2]) ? 1 : 0;
      const bool inButton = x >= 320 && x <= 480 && y >= 135 && y <= 180;
      const bool buttonColour =
          std::abs(p[0] - 0x2D) < 24 && std::abs(p[1] - 0xC3) < 24 && std::abs(p[2] - 0xA9) < 24;
      training += inButton && buttonColour ? 1 : 0;
    }
  EXPECT_GT(lit, size_t(width) * height / 2) << "the main menu's background is drawn";
  EXPECT_GT(training, 200u) << "the Training button is drawn";
}

TEST_F(ProgramRunTest, FailedStartEndsWithOneAndItsMessage) {
  int code = RunProgram("SDL_VIDEODRIVER=no-such-driver");
  EXPECT_EQ(code, 1) << "a failed start must not report success";
  EXPECT_NE(errors.find("Could not initialize Direct3D."), std::string::npos) << "stderr:\n"
                                                                              << errors;
  EXPECT_NE(errors.find("This sample will now exit."), std::string::npos) << errors;
}

// A race of the sample world flown at a fixed frame time from a key script:
// A (faster) held from the start, then the left key too. Two runs give
// the same picture; without the keys the picture differs.
TEST_F(ProgramRunTest, AFixedFrameTimeAndAKeyScriptFlyTheSameRaceEveryRun) {
  if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
  constexpr int FRAMES = 120;  // 7.5 s at 1/16 s: the countdown and some flying
  const fs::path keys = folder / "keys.txt";
  {
    std::ofstream script(keys);
    for (int frame = 0; frame < FRAMES; ++frame) script << (frame < 80 ? "65\n" : "65 37\n");
  }
  const fs::path still = folder / "still.txt";
  std::ofstream(still).put('\n');
  auto fly = [&](const fs::path& script, const char* shot) {
    const fs::path png = folder / shot;
    const fs::path trace = folder / (std::string(shot) + ".hooks");
    const int code = RunProgram(
        "ZEPHRIN_START_RACE=0,1 ZEPHRIN_SEED=7 ZEPHRIN_FRAME_TIME=0.0625 "
        "ZEPHRIN_KEY_SCRIPT='" +
        script.string() + "' ZEPHRIN_QUIT_AFTER_FRAMES=" + std::to_string(FRAMES) +
        " ZEPHRIN_SCREENSHOT='" + png.string() + "' ZEPHRIN_TRACE_HOOKS='" + trace.string() + "'");
    EXPECT_EQ(code, 0) << "stderr:\n" << errors;
    EXPECT_EQ(ReadFileText(trace),
              "created\nreset windowed\nlost\nreset fullscreen\nstart race\n"
              "lost\ndestroyed\nshutdown\n")
        << "the environment's race start runs once, as a hook, after the start-up";
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(platform::ReadPng(png.string(), &width, &height, &rgb)) << shot;
    return rgb;
  };
  const std::vector<uint8_t> first = fly(keys, "first.png");
  const std::vector<uint8_t> second = fly(keys, "second.png");
  const std::vector<uint8_t> standing = fly(still, "standing.png");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == second) << "the same keys at the same frame times fly the same race";
  EXPECT_FALSE(first == standing) << "the key script steers the player";
}

}  // namespace
