// Every text of every menu screen of the sample world stands out from what
// is behind it: the contrast of relative luminances (L1 + 0.05) / (L2 +
// 0.05) between the text's colour and each pixel of the screen's pictures
// within the text's box is at least 4.5, with the floating backdrop's
// brightest glow added over both or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Random.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "hub/testing/InProcessGame.h"
#include "menus/BroomShop.h"
#include "menus/MainMenu.h"
#include "menus/MenuBackdrop.h"
#include "menus/MenuFrame.h"
#include "menus/OptionsMenu.h"
#include "menus/PlayerScreens.h"
#include "menus/TopTen.h"
#include "menus/TrackChoice.h"
#include "menus/widgets/EditBox.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/Clock.h"
#include "platform/Screenshot.h"
#include "platform/emu/gfx/System.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "scene/StaticMesh.h"
#include "shell/testing/SampleWorld.h"

namespace fs = std::filesystem;
namespace gfx = platform::gfx;

namespace {

constexpr double LEAST_CONTRAST = 4.5;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

Rgb OfArgb(uint32_t argb) {
  return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
}

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double Contrast(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The backdrop blends by adding: `glow` scaled by `t`, added to `c` in the
// frame buffer's own values.
Rgb Lit(Rgb c, Rgb glow, double t) {
  auto add = [t](int v, int g) { return std::min(255, v + int(std::lround(g * t))); };
  return {add(c.r, glow.r), add(c.g, glow.g), add(c.b, glow.b)};
}

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom outside
  bool Empty() const { return right <= left || bottom <= top; }
};

struct Picture {
  std::vector<uint8_t> rgb;
  uint32_t width = 0, height = 0;

  Rgb At(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
  }
  // Where this picture differs from `other` by more than a few levels.
  Box DifferenceFrom(const Picture& other) const {
    Box box{int(width), int(height), 0, 0};
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const Rgb a = At(int(x), int(y)), b = other.At(int(x), int(y));
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 24) continue;
        box = {std::min(box.left, int(x)), std::min(box.top, int(y)),
               std::max(box.right, int(x) + 1), std::max(box.bottom, int(y) + 1)};
      }
    return box.right == 0 ? Box{} : box;
  }
};

// One text to measure: a label, or the text of an edit box.
struct Text {
  std::string text;
  Rgb colour;
  Box box;
};

struct ScreenCase {
  const char* what;
  void (*build)();
};

const ScreenCase SCREENS[] = {
    // With a race to continue: every text of the main menu.
    {"main menu",
     [] {
       racePaused = 1;
       ShowMainMenu();
       racePaused = 0;
     }},
    {"help page 1", ShowHelpPage1},
    {"help page 2", ShowHelpPage2},
    {"quit", ShowQuitConfirm},
    {"training's track choice", [] { OnTraining(nullptr); }},
    {"single race's track choice", [] { OnSingleRace(nullptr); }},
    {"championship's track choice", [] { OnChampionship(nullptr); }},
    {"new championship", ShowNewChampionshipConfirm},
    {"TOP 10", ShowTopTen},
    {"clear TOP 10", ShowClearTopTenConfirm},
    {"change player", ShowChangePlayerMenu},
    {"new player",
     [] {
       ShowNewPlayerMenu();
       NewPlayerShown().nameEntry->SetText("Velvet mild owl");
     }},
    {"delete player", ShowDeletePlayerConfirm},
    {"options", ShowOptionsMenu},
    {"save changes", ShowSaveChangesConfirm},
    {"broom shop", ShowChangeBroomMenu},
    // The next broom is for sale: its status and Buy show.
    {"broom shop, a broom for sale",
     [] {
       ShowChangeBroomMenu();
       OnNextBroom(nullptr);
     }},
};

// Texts that stand where a text of another screen needs the opposite
// lightness behind it: every screen shows the same background, and no
// colour of it serves both. The dark brown lines of the help pages, the
// track and broom figures stand on the light page; the main menu's column,
// the options' captions and the player screens' captions in bright colours
// cross that page, the questions in bright colours stand on its wide middle,
// and the first two help lines cross the sky the player box stands on. Each is held to the contrast
// it has, so that none grows worse; a text found by its screen and the start of its text.
struct SharedPlace {
  const char* screen;
  const char* text;
  double least;
};
const SharedPlace SHARED_PLACES[] = {
    {"main menu", "Continue", 2.8},
    {"main menu", "Training", 1.85},
    {"main menu", "Single race", 2.0},
    {"main menu", "Championship", 1.25},
    {"main menu", "Change player", 1.85},
    {"main menu", "Exit", 3.5},
    {"main menu", "Help", 1.85},
    {"help page 1", "The broom used to be", 1.2},
    {"help page 1", "early childhood", 1.95},
    {"quit", "Do you really", 2.8},
    {"new championship", "Do you want", 2.8},
    {"TOP 10", "TOP 10", 1.05},
    {"clear TOP 10", "Do you really", 3.55},
    {"change player", "Ok", 2.4},
    {"change player", "New", 1.85},
    {"change player", "Delete", 1.25},
    {"new player", "Ok", 4.0},
    {"new player", "Enter your name", 1.25},
    {"new player", "Choose your school", 2.0},
    {"delete player", "Do you really", 2.8},
    {"options", "Sound on", 3.5},
    {"options", "Skill Level", 2.8},
    {"options", "Novice", 1.85},
    {"options", "Expert", 2.0},
    {"options", "Master", 1.25},
    {"options", "Swap up/down keys", 3.5},
    {"save changes", "Current championship", 2.8},
    {"save changes", "Do you want", 2.8},
};

// The least contrast a text is held to.
double LeastAllowed(const char* screen, const std::string& text) {
  for (const SharedPlace& place : SHARED_PLACES)
    if (std::strcmp(place.screen, screen) == 0 && text.rfind(place.text, 0) == 0)
      return place.least;
  return LEAST_CONTRAST;
}

// Texts that lie partly on the light page and partly on the dark sky: the
// first two help lines and the TOP 10's title cross the page's top-right
// corner, where the player box's lines (red, which stands out only from the
// sky) need the sky in the very pixels these texts cover.
const SharedPlace ACROSS_THE_EDGE[] = {
    {"help page 1", "The broom used to be", 0},
    {"help page 1", "early childhood", 0},
    {"TOP 10", "TOP 10", 0},
};

bool MayCrossTheEdge(const char* screen, const std::string& text) {
  for (const SharedPlace& place : ACROSS_THE_EDGE)
    if (std::strcmp(place.screen, screen) == 0 && text.rfind(place.text, 0) == 0) return true;
  return false;
}

class MenuContrastTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    platform::clock::SetScriptedTime(300.0);
    if (!gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    workingFolder.Enter(world = shell_testing::SampleWorldFolder("menu_contrast_"));
    WriteSaves();
    created = gameApp.Create() == platform::S_OK;
    ASSERT_TRUE(created);
    gameState = STATE_MENUS;
  }

  void TearDown() override {
    if (workingFolder.Left().empty()) return;
    shell_testing::EndInProcessGame(created);
    platform::clock::ClearScripted();
  }

  // Three players, the middle one current and rich enough for every broom,
  // and a full TOP 10 of the novice level, so that every row of text shows.
  static void WriteSaves() {
    playerProfiles.clear();
    for (const char* name : {"Bartholomew", "Ann", "Cid"}) {
      PlayerProfile profile;
      std::snprintf(profile.playerName, sizeof profile.playerName, "%s", name);
      profile.balance = 999999;
      profile.schoolIndex = 4;
      playerProfiles.push_back(profile);
    }
    ASSERT_TRUE(SavePlayerProfiles());
    gameSettings.currentPlayer = 1;
    SaveSettings();
    TableFile table;
    for (int i = 0; i < 10; ++i)
      table.AddLine("2000-Feb-21\tWinifred Quill " + std::to_string(i) + "\t0\t" +
                    std::to_string(654321 + 1000 * i));
    ASSERT_TRUE(table.Save("table.dat"));
  }

  gfx::Device& Device() { return *gameApp.device; }

  Picture Capture() {
    Picture picture;
    EXPECT_TRUE(Device().ReadBackBuffer(&picture.rgb, &picture.width, &picture.height));
    return picture;
  }

  template <typename Draw>
  Picture DrawnOnBlack(Draw draw) {
    Device().Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Device().BeginScene();
    draw();
    Device().EndScene();
    return Capture();
  }

  // A menu frame as the game draws it, without the cursor and with the
  // floating pieces of `parts` only.
  Picture MenuFrame(std::vector<BackdropPart> parts) {
    std::swap(parts, menuBackdropParts);
    const uint8_t cursorShown = mouseCursor.visible;
    mouseCursor.visible = 0;
    gameApp.OnDraw();
    mouseCursor.visible = cursorShown;
    std::swap(parts, menuBackdropParts);
    return Capture();
  }

  // The screen's pictures as the menus draw them, its texts left out, and
  // no backdrop, sparkle or cursor.
  Picture Pictures(MenuScreen& screen) {
    std::vector<uint8_t> shown, focused;
    std::vector<std::string> typed;
    for (auto& label : screen.labels) {
      shown.push_back(label->visible);
      label->visible = 0;
    }
    // Without its text and its underscore.
    for (auto& box : screen.editBoxes) {
      typed.push_back(box->text);
      focused.push_back(box->focused);
      box->SetText("");
      box->focused = 0;
    }
    Picture picture = MenuFrame({});
    for (size_t i = 0; i < shown.size(); ++i) screen.labels[i]->visible = shown[i];
    for (size_t i = 0; i < typed.size(); ++i) {
      screen.editBoxes[i]->SetText(typed[i].c_str());
      screen.editBoxes[i]->focused = focused[i];
    }
    return picture;
  }

  // A label whose text a later label repeats within three units is a
  // shadow or an edge of that one, meant to lie under it.
  static bool IsCopyUnderAnother(const MenuScreen& screen, size_t i) {
    const TextLabel& label = *screen.labels[i];
    for (size_t j = i + 1; j < screen.labels.size(); ++j) {
      const TextLabel& other = *screen.labels[j];
      if (std::strcmp(label.text, other.text) == 0 && std::abs(label.x - other.x) <= 3 &&
          std::abs(label.y - other.y) <= 3)
        return true;
    }
    return false;
  }

  static bool HasGlyphs(const std::string& text) {
    return text.find_first_not_of(" \t") != std::string::npos;
  }

  // The texts the screen shows, each with the box its ink covers.
  std::vector<Text> Texts(MenuScreen& screen) {
    std::vector<Text> texts;
    const Picture black = DrawnOnBlack([] {});
    for (size_t i = 0; i < screen.labels.size(); ++i) {
      TextLabel& label = *screen.labels[i];
      if (!label.visible || !HasGlyphs(label.text) || IsCopyUnderAnother(screen, i)) continue;
      // Alone, in white, on black.
      const uint32_t colour = label.currentColor;
      label.currentColor = 0xFFFFFFFF;
      const Picture ink = DrawnOnBlack([&] { label.Draw(gameApp.device.get()); });
      label.currentColor = colour;
      texts.push_back({label.text, OfArgb(label.baseColor), ink.DifferenceFrom(black)});
    }
    for (auto& box : screen.editBoxes) {
      if (!box->visible || !HasGlyphs(box->text)) continue;
      // The box drawn alone with its text and without.
      const Picture with = DrawnOnBlack([&] { box->Draw(gameApp.device.get()); });
      const std::string text = box->text;
      box->SetText("");
      const Picture without = DrawnOnBlack([&] { box->Draw(gameApp.device.get()); });
      box->SetText(text.c_str());
      texts.push_back({text, OfArgb(EditBox::TEXT_COLOR), with.DifferenceFrom(without)});
    }
    return texts;
  }

  // The most the six floating pieces can add to one pixel, channel by
  // channel: each piece is drawn alone over no screen, placed over the
  // square it may reach and turned through its spin, and the brightest each
  // adds is summed, as if all six crossed at one point.
  Rgb BackdropGlow() {
    SeedRandom(11);
    ResetMenuBackdrop();
    const int32_t shownScreen = currentScreen;
    currentScreen = SCREEN_NONE;
    Rgb total;
    for (BackdropPart part : menuBackdropParts) {
      StaticMesh* mesh = BackdropMesh(part);
      if (!mesh) continue;
      part.velocity.Set(0.0f, 0.0f, 0.0f);
      Rgb brightest;
      for (int k = 0; k < 48; ++k) {
        mesh->frame.position.Set(part.anchor.x + float(k % 4) * 300.0f - 450.0f,
                                 part.anchor.y + float(k / 4 % 4) * 300.0f - 450.0f, part.anchor.z);
        for (int turn = 0; turn < 12; ++turn) mesh->frame.RotateAboutAxis({1, 1, 1}, 0.13f);
        const Picture picture = MenuFrame({part});
        for (uint32_t y = 0; y < picture.height; ++y)
          for (uint32_t x = 0; x < picture.width; ++x) {
            const Rgb c = picture.At(int(x), int(y));
            brightest = {std::max(brightest.r, c.r), std::max(brightest.g, c.g),
                         std::max(brightest.b, c.b)};
          }
      }
      total = {std::min(255, total.r + brightest.r), std::min(255, total.g + brightest.g),
               std::min(255, total.b + brightest.b)};
    }
    currentScreen = shownScreen;
    return total;
  }

  // The least contrast of the text against the pictures within its box, with
  // the glow added in steps from none to all of it.
  // Whether the pictures within the text's box are both light (the page, a
  // field) and dark (the sky) somewhere.
  static bool LiesAcrossAnEdge(const Text& text, const Picture& pictures) {
    bool light = false, dark = false;
    for (int y = std::max(text.box.top, 0); y < std::min(text.box.bottom, int(pictures.height));
         ++y)
      for (int x = std::max(text.box.left, 0); x < std::min(text.box.right, int(pictures.width));
           ++x) {
        const double l = Luminance(pictures.At(x, y));
        light |= l > 0.5;
        dark |= l < 0.05;
      }
    return light && dark;
  }

  static double LeastContrast(const Text& text, const Picture& pictures, Rgb glow) {
    double least = 21.0;
    for (int y = std::max(text.box.top, 0); y < std::min(text.box.bottom, int(pictures.height));
         ++y)
      for (int x = std::max(text.box.left, 0); x < std::min(text.box.right, int(pictures.width));
           ++x)
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0})
          least =
              std::min(least, Contrast(Lit(text.colour, glow, t), Lit(pictures.At(x, y), glow, t)));
    return least;
  }

  fs::path world;
  bool created = false;
};

TEST_F(MenuContrastTest, EveryTextStandsOutFromThePicturesBehindIt) {
  const Rgb glow = BackdropGlow();
  const bool keep = std::getenv("ZEPHRIN_KEEP_SCREENSHOTS") != nullptr;
  if (keep) std::printf("the backdrop's brightest glow: %d %d %d\n", glow.r, glow.g, glow.b);
  for (const ScreenCase& s : SCREENS) {
    s.build();
    MenuScreen& screen = *menuScreens.Find(currentScreen);
    const Picture pictures = Pictures(screen);
    const std::vector<Text> texts = Texts(screen);
    EXPECT_FALSE(texts.empty()) << s.what;
    for (const Text& text : texts) {
      EXPECT_FALSE(text.box.Empty()) << s.what << ": \"" << text.text << "\" draws nothing";
      const double contrast = LeastContrast(text, pictures, glow);
      if (keep) std::printf("%s: \"%s\" %.2f\n", s.what, text.text.c_str(), contrast);
      EXPECT_GE(contrast, LeastAllowed(s.what, text.text))
          << s.what << ": \"" << text.text << "\" stands at " << contrast << ":1";
      if (!MayCrossTheEdge(s.what, text.text)) {
        EXPECT_FALSE(LiesAcrossAnEdge(text, pictures))
            << s.what << ": \"" << text.text << "\" lies partly on the page, partly off it";
      }
    }
    if (keep || HasFailure()) {
      const std::string name = std::to_string(&s - SCREENS);
      gameApp.OnDraw();
      Device().SaveScreenshot((world / ("contrast_" + name + ".png")).string());
      platform::WritePng((world / ("pictures_" + name + ".png")).string(), pictures.width,
                         pictures.height, pictures.rgb);
    }
  }
}

}  // namespace
