#pragma once

// The pieces the menu screens are built from: pictures, labels, text buttons
// with their drop shadows, arrows with their shadows, the background, the
// title and the player box, and the yes-or-no questions. Each appends to the
// screen's lists in the order it is called, which is the order of update and
// drawing.

#include <cstdint>

#include "menus/widgets/MenuScreen.h"
#include "menus/widgets/WidgetTypes.h"
#include "shell/TextureFont.h"

struct PlayerProfile;

// The two faces of fontList: 0 the custom bold face, 1 "Impact".
constexpr int32_t FONT_TITLE = 0;
constexpr int32_t FONT_TEXT = 1;

// The drop shadow of text buttons and the shadow of arrows.
constexpr uint32_t TEXT_SHADOW_COLOR = 0x780A0A0A;
constexpr uint32_t ARROW_SHADOW_COLOR = 0x64323232;

// When a builder marks its screen active: before clearing it, so that it
// stays inactive until it is next drawn, or after.
enum class ScreenActivation { BEFORE_CLEARING, AFTER_CLEARING };

// The common start of every screen builder: scatters the backdrop anew
// (except behind the quit confirmation), makes the screen of `id` (one of
// the table's ids) current, lets it skip its next update, so that the click
// that built it does not reach it, and empties it. The builder then appends
// its elements in the order of its layout.
MenuScreen& BeginScreenBuild(int32_t id, ScreenActivation activation);

// Texture filters of a widget: mip, minification, magnification.
struct WidgetFilters {
  int32_t mip = 1, min = 2, mag = 1;
};
constexpr WidgetFilters SHARP_FILTERS{1, 2, 1};
constexpr WidgetFilters SMOOTH_FILTERS{2, 2, 2};

// A rectangle of the virtual screen and its depth.
struct WidgetPlace {
  int32_t x, y, width, height;
  float z;
};

Widget& AddWidget(MenuScreen& screen, const char* listFile, WidgetKind kind, WidgetBlend blend,
                  const WidgetPlace& place, uint32_t argb, WidgetCallback action = nullptr,
                  WidgetFilters filters = SHARP_FILTERS);

TextLabel& AddLabel(MenuScreen& screen, const char* text, int32_t x, int32_t y, float scale,
                    uint32_t argb, int32_t font, int32_t alignment,
                    WidgetCallback action = nullptr);

// A text button: a copy without an action at (shadowX, shadowY) in
// `shadowArgb`, then the button itself, which alone takes clicks. Returns
// the button.
struct ButtonShadow {
  int32_t dx = 2, dy = 2;
  uint32_t argb = TEXT_SHADOW_COLOR;
};
TextLabel& AddTextButton(MenuScreen& screen, const char* text, int32_t x, int32_t y, float scale,
                         uint32_t argb, int32_t font, int32_t alignment, WidgetCallback action,
                         ButtonShadow shadow = {});
// The same, for a screen that shows and hides the button with its shadow.
struct TextButton {
  TextLabel* shadow = nullptr;
  TextLabel* button = nullptr;
};
TextButton AddShadowedButton(MenuScreen& screen, const char* text, int32_t x, int32_t y,
                             float scale, uint32_t argb, int32_t font, int32_t alignment,
                             WidgetCallback action, ButtonShadow shadow = {});

// An arrow: its picture 3 right and 3 down in translucent grey, then the
// button. Returns the button.
Widget& AddArrow(MenuScreen& screen, const char* listFile, const WidgetPlace& place, uint32_t argb,
                 WidgetCallback action);
// The same, for a screen that shows and hides the arrow with its shadow.
struct ArrowButton {
  Widget* shadow = nullptr;
  Widget* button = nullptr;
};
ArrowButton AddShadowedArrow(MenuScreen& screen, const char* listFile, const WidgetPlace& place,
                             uint32_t argb, WidgetCallback action);

// The opaque background of every screen.
void AddBackground(MenuScreen& screen);

// The title, drawn twice in red, the second copy one unit right and down.
void AddTitle(MenuScreen& screen, const char* text);

// Four lines of caption, colon and value: name, school, money, skill.
struct PlayerBoxLine {
  TextLabel* caption = nullptr;
  TextLabel* colon = nullptr;
  TextLabel* value = nullptr;
};
struct PlayerBox {
  PlayerBoxLine name, school, money, skill;
};
PlayerBox AddPlayerBox(MenuScreen& screen, const PlayerProfile& profile);

// The word of a skill level; "" for none of 0, 1, 2.
const char* SkillWord(int32_t skill);

// The name of school 1..17 in schoolNames; "" for any other number.
const char* SchoolName(int32_t schoolIndex);

// The question screens: background, Yes and No with their shadows, and the
// question lines.
struct QuestionLayout {
  int32_t yesX = 650, noX = 300, buttonY = 620;
  int32_t shadowDx = 2;
  uint32_t questionArgb = 0xFF1AA320;
};
void AddQuestion(MenuScreen& screen, WidgetCallback onYes, WidgetCallback onNo,
                 const char* const* lines, const int32_t* lineYs, int lineCount,
                 QuestionLayout layout = {});

// True while `screen` holds the element: a screen's record of its elements is
// good from its build until the screen is next cleared.
bool ScreenHolds(const MenuScreen& screen, const TextLabel* label);
bool ScreenHolds(const MenuScreen& screen, const Widget* widget);
bool ScreenHolds(const MenuScreen& screen, const EditBox* box);

// Replaces a label's text and keeps its measures.
void SetLabelText(TextLabel& label, const char* text);

// The profile the menus show: the current one, or the default record while
// there is none (a first run); that record is never added to the list. Not
// the race's stand-in: that one keeps what the last race wrote to it.
const PlayerProfile& ShownProfile();
