// Every screen built from the sample world's pictures and drawn on the
// game's device, 800 x 600: each shows its background and, in its own
// colour, the button that names it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "menus/BroomShop.h"
#include "menus/MainMenu.h"
#include "menus/OptionsMenu.h"
#include "menus/PlayerScreens.h"
#include "menus/TopTen.h"
#include "menus/TrackChoice.h"
#include "menus/tests/ScreenTestSupport.h"
#include "platform/testing/RenderFixture.h"
#include "race/RaceState.h"
#include "shell/testing/GameDevice.h"

namespace fs = std::filesystem;
namespace gfx = platform::gfx;
using platform::testing::Rgb;

namespace {

class ScreensDrawTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (!gameDevice.Create(800, 600)) GTEST_SKIP() << "no display (run under xvfb-run)";
    fs::copy(fs::path(ZEPHRIN_BINARY_DIR) / "world" / "int", world / "int",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (TextureFont* font : fontList) {
      font->CreateGlyphs(gameApp.device.get());
      font->CreateBuffers();
    }
  }
  void TearDown() override {
    if (gameApp.device) {
      ClearScreens();
      for (TextureFont* font : fontList) {
        font->ReleaseBuffers();
        font->ReleaseGlyphs();
      }
      widgetTextureNames.Release(widgetTextureCount, widgetTextures);
    }
    gameDevice.Destroy();
    gameMode = MODE_NONE;
    ScreenTest::TearDown();
  }

  void DrawFrame() {
    gameApp.device->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    gameApp.device->BeginScene();
    gameApp.DrawMenus();
    gameApp.device->EndScene();
    ASSERT_TRUE(gameDevice.Capture());
  }

  // Pixels near `argb` around a label's anchor, and lit pixels of the frame.
  int NearColour(const TextLabel& label, uint32_t argb) {
    const Rgb want{int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
    const int32_t half = int32_t(label.measuredWidth / 0.8f / 2.0f) + 4;
    const int32_t x0 = label.alignment == TEXT_ALIGN_CENTER ? label.x - half : label.x;
    int n = 0;
    for (int32_t y = label.y; y < label.y + 40; ++y)
      for (int32_t x = x0; x < x0 + 2 * half; ++x)
        n += platform::testing::Near(gameDevice.Pixel(uint32_t(x * 0.8f), uint32_t(y * 0.8f)), want,
                                     30)
                 ? 1
                 : 0;
    return n;
  }
  int LitPixels() {
    int n = 0;
    for (uint32_t y = 0; y < 600; y += 4)
      for (uint32_t x = 0; x < 800; x += 4) {
        const Rgb p = gameDevice.Pixel(x, y);
        n += (p.r || p.g || p.b) ? 1 : 0;
      }
    return n;
  }

  GameDevice gameDevice;
};

TEST_F(ScreensDrawTest, EveryScreenShowsItsBackgroundAndItsButton) {
  const struct {
    const char* what;
    void (*build)();
    int32_t screen;
    const char* button;
  } screens[] = {
      {"main menu", ShowMainMenu, SCREEN_MAIN_MENU, "Training"},
      {"help 1", ShowHelpPage1, SCREEN_HELP_PAGE_1, "Back"},
      {"help 2", ShowHelpPage2, SCREEN_HELP_PAGE_2, "Back"},
      {"quit", ShowQuitConfirm, SCREEN_QUIT_CONFIRM, "Yes"},
      {"track choice", [] { OnTraining(nullptr); }, SCREEN_TRACK_CHOICE, "Start"},
      {"new championship", ShowNewChampionshipConfirm, SCREEN_NEW_CHAMPIONSHIP_CONFIRM, "No"},
      {"top 10", ShowTopTen, SCREEN_TOP_TEN, "Publish"},
      {"clear top 10", ShowClearTopTenConfirm, SCREEN_CLEAR_TOP_TEN_CONFIRM, "Yes"},
      {"change player", ShowChangePlayerMenu, SCREEN_CHANGE_PLAYER_MENU, "Ok"},
      {"new player", ShowNewPlayerMenu, SCREEN_NEW_PLAYER_MENU, "Ok"},
      {"delete player", ShowDeletePlayerConfirm, SCREEN_DELETE_PLAYER_CONFIRM, "No"},
      {"options", ShowOptionsMenu, SCREEN_OPTIONS_MENU, "Ok"},
      {"save changes", ShowSaveChangesConfirm, SCREEN_SAVE_CHANGES_CONFIRM, "Yes"},
      {"broom shop", ShowChangeBroomMenu, SCREEN_CHANGE_BROOM_MENU, "Cancel"},
  };
  const bool keep = std::getenv("ZEPHRIN_KEEP_SCREENSHOTS") != nullptr;
  for (const auto& s : screens) {
    s.build();
    ASSERT_EQ(currentScreen, s.screen) << s.what;
    DrawFrame();
    EXPECT_GT(LitPixels(), 20000) << s.what << ": the background";
    const TextLabel* button = Button(s.screen, s.button);
    ASSERT_NE(button, nullptr) << s.what;
    EXPECT_GT(NearColour(*button, button->baseColor), 100) << s.what << ": " << s.button;
    if (keep || HasFailure())
      gameDevice.Save((previousFolder / ("screen_" + std::to_string(s.screen) + ".png")).string());
  }
}

}  // namespace
