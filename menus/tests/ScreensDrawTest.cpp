// Every screen built from the sample world's pictures and drawn on the
// game's device, 800 x 600: each shows its background and, in its own
// colour, the button that names it, and none runs two texts into each other.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hub/testing/GameDevice.h"
#include "menus/BroomShop.h"
#include "menus/MainMenu.h"
#include "menus/OptionsMenu.h"
#include "menus/PlayerScreens.h"
#include "menus/TopTen.h"
#include "menus/TrackChoice.h"
#include "menus/tests/ScreenTestSupport.h"
#include "platform/testing/RenderFixture.h"
#include "race/RaceState.h"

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

  // The label drawn alone, in white on black, and the box of its ink.
  GameDevice::InkBox InkOf(TextLabel& label) {
    const uint32_t colour = label.currentColor;
    label.currentColor = 0xFFFFFFFF;
    gameApp.device->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    gameApp.device->BeginScene();
    label.Draw(gameApp.device.get());
    gameApp.device->EndScene();
    label.currentColor = colour;
    EXPECT_TRUE(gameDevice.Capture());
    return gameDevice.Ink();
  }
  // A text without the blanks and tabs around it, which show nothing.
  static std::string Trimmed(const char* text) {
    std::string t = text;
    const size_t first = t.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return t.substr(first, t.find_last_not_of(" \t") - first + 1);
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

struct ScreenCase {
  const char* what;
  void (*build)();
  int32_t screen;
  const char* button;
};
const ScreenCase SCREENS[] = {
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

TEST_F(ScreensDrawTest, EveryScreenShowsItsBackgroundAndItsButton) {
  const bool keep = std::getenv("ZEPHRIN_KEEP_SCREENSHOTS") != nullptr;
  for (const ScreenCase& s : SCREENS) {
    s.build();
    ASSERT_EQ(currentScreen, s.screen) << s.what;
    DrawFrame();
    EXPECT_GT(LitPixels(), 20000) << s.what << ": the background";
    const TextLabel* button = Button(s.screen, s.button);
    ASSERT_NE(button, nullptr) << s.what;
    EXPECT_GT(NearColour(*button, button->baseColor), 100) << s.what << ": " << s.button;
    if (keep || HasFailure())
      gameDevice.Save(
          (workingFolder.Left() / ("screen_" + std::to_string(s.screen) + ".png")).string());
  }
}

TEST_F(ScreensDrawTest, NoTwoTextsOfAScreenRunIntoEachOther) {
  // A player whose box is full and who can buy the broom shown, so that the
  // shop's three buttons all stand.
  std::snprintf(schoolNames[3], SCHOOL_NAME_SIZE, "San Marinese");
  PlayerProfile& player = AddProfile("Bartholomew", 999999);
  player.schoolIndex = 4;
  struct Ink {
    std::string text;
    GameDevice::InkBox box;
  };
  for (const ScreenCase& s : SCREENS) {
    s.build();
    ASSERT_EQ(currentScreen, s.screen) << s.what;
    DrawFrame();
    if (std::getenv("ZEPHRIN_KEEP_SCREENSHOTS"))
      gameDevice.Save(
          (workingFolder.Left() / ("fit_" + std::to_string(s.screen) + ".png")).string());
    // Each text alone in white: its ink, without its shadow or copies (the
    // same text a unit or two away), which are meant to lie under it.
    std::vector<Ink> inks;
    for (const auto& label : Screen(s.screen).labels) {
      const std::string text = Trimmed(label->text);
      if (!label->visible || text.empty()) continue;
      inks.push_back({text, InkOf(*label)});
    }
    for (size_t i = 0; i < inks.size(); ++i)
      for (size_t j = i + 1; j < inks.size(); ++j)
        if (inks[i].text != inks[j].text) {
          EXPECT_FALSE(inks[i].box.Overlaps(inks[j].box))
              << s.what << ": \"" << inks[i].text << "\" runs into \"" << inks[j].text << "\"";
        }
  }
}

}  // namespace
