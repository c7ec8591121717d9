/*
 * Builds the parts of menu screens and appends them to the lists of a MenuScreen, which owns them.
 * A screen's builder calls BeginScreenBuild first, as that empties the screen, and then the Add
 * functions, which hand back references or pointers to the new elements. Buttons and arrows rest
 * on AddLabel and AddWidget: a copy in the shadow's colour goes in first, then the element with
 * the action. A caller that keeps such a pointer asks ScreenHolds before using it again, since a
 * later clearing ends its life.
 */
#include "menus/ScreenKit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "data/PlayerProfile.h"
#include "menus/MenuBackdrop.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"
#include "shell/TextureFont.h"

namespace {

// A negative index turns into a huge size_t, so the one comparison refuses it as well as an index
// past the end.
TextureFont* Font(int32_t index) {
  return static_cast<size_t>(index) < fontList.size() ? fontList[static_cast<size_t>(index)]
                                                      : nullptr;
}

}  // namespace

// The list holds the widget through a unique_ptr, so the returned reference stays good when the
// list grows and moves its pointers.
Widget& AddWidget(MenuScreen& screen, const char* listFile, WidgetKind kind, WidgetBlend blend,
                  const WidgetPlace& place, uint32_t argb, WidgetCallback action,
                  WidgetFilters filters) {
  auto widget = std::make_unique<Widget>();
  // LoadImages takes the blend before the kind, the reverse of this function's own order.
  widget->LoadImages(listFile, blend, kind, filters.mip, filters.min, filters.mag);
  widget->Place(place.x, place.y, place.width, place.height, place.z, argb);
  widget->SetOnClick(action);
  screen.widgets.push_back(std::move(widget));
  return *screen.widgets.back();
}

TextLabel& AddLabel(MenuScreen& screen, const char* text, int32_t x, int32_t y, float scale,
                    uint32_t argb, int32_t font, int32_t alignment, WidgetCallback action) {
  screen.labels.push_back(
      std::make_unique<TextLabel>(text, x, y, scale, scale, argb, alignment, Font(font)));
  screen.labels.back()->SetOnClick(action);
  return *screen.labels.back();
}

// The shadow goes in first so that it is drawn beneath the button. With a shadow of {-2, 2}, a
// button at (812, 620) gets its copy at (810, 622).
TextButton AddShadowedButton(MenuScreen& screen, const char* text, int32_t x, int32_t y,
                             float scale, uint32_t argb, int32_t font, int32_t alignment,
                             WidgetCallback action, ButtonShadow shadow) {
  TextLabel& shade =
      AddLabel(screen, text, x + shadow.dx, y + shadow.dy, scale, shadow.argb, font, alignment);
  return {&shade, &AddLabel(screen, text, x, y, scale, argb, font, alignment, action)};
}

TextLabel& AddTextButton(MenuScreen& screen, const char* text, int32_t x, int32_t y, float scale,
                         uint32_t argb, int32_t font, int32_t alignment, WidgetCallback action,
                         ButtonShadow shadow) {
  return *AddShadowedButton(screen, text, x, y, scale, argb, font, alignment, action, shadow)
              .button;
}

// The shadow is a WIDGET_PICTURE without an action, at the button's own depth, so being added
// first is what puts it underneath.
ArrowButton AddShadowedArrow(MenuScreen& screen, const char* listFile, const WidgetPlace& place,
                             uint32_t argb, WidgetCallback action) {
  Widget& shadow =
      AddWidget(screen, listFile, WIDGET_PICTURE, BLEND_ALPHA,
                {place.x + 3, place.y + 3, place.width, place.height, place.z}, ARROW_SHADOW_COLOR);
  return {&shadow, &AddWidget(screen, listFile, WIDGET_BUTTON, BLEND_ALPHA, place, argb, action)};
}

Widget& AddArrow(MenuScreen& screen, const char* listFile, const WidgetPlace& place, uint32_t argb,
                 WidgetCallback action) {
  return *AddShadowedArrow(screen, listFile, place, argb, action).button;
}

void AddBackground(MenuScreen& screen) {
  AddWidget(screen, "main_background.int", WIDGET_PICTURE, BLEND_OPAQUE, {0, 0, 1000, 750, 0.9f},
            0xFFFFFFFF);
}

// Both copies have the same opaque colour, so the offset thickens the letters instead of casting a
// shadow.
void AddTitle(MenuScreen& screen, const char* text) {
  AddLabel(screen, text, 120, 80, 0.75f, 0xFFFF0000, FONT_TEXT, TEXT_ALIGN_LEFT);
  AddLabel(screen, text, 121, 81, 0.75f, 0xFFFF0000, FONT_TEXT, TEXT_ALIGN_LEFT);
}

PlayerBox AddPlayerBox(MenuScreen& screen, const PlayerProfile& profile) {
  char money[16];
  // The longest 32-bit number, -2147483648, takes 12 bytes with its terminator and fits.
  std::snprintf(money, sizeof money, "%d", profile.balance);
  PlayerBox box;
  // Each entry refers to a member of `box`, so the loop below fills the box that is returned.
  const struct {
    PlayerBoxLine& labels;
    int32_t y;
    const char* caption;
    const char* value;
  } lines[] = {{box.name, 81, "name", profile.playerName},
               {box.school, 105, "school", SchoolName(profile.schoolIndex)},
               {box.money, 130, "money", money},
               {box.skill, 155, "skill", SkillWord(profile.playerSkill)}};
  for (const auto& line : lines) {
    line.labels.caption =
        &AddLabel(screen, line.caption, 640, line.y, 0.75f, 0xFFFF0000, FONT_TEXT, TEXT_ALIGN_LEFT);
    line.labels.colon =
        &AddLabel(screen, ":", 720, line.y, 0.75f, 0xFFFF0000, FONT_TEXT, TEXT_ALIGN_LEFT);
    line.labels.value =
        &AddLabel(screen, line.value, 740, line.y, 0.75f, 0xFFFF0000, FONT_TEXT, TEXT_ALIGN_LEFT);
  }
  return box;
}

// Never returns nullptr, so callers may pass the result straight to a "%s" format.
const char* SkillWord(int32_t skill) {
  switch (skill) {
    case 0:
      return "novice";
    case 1:
      return "expert";
    case 2:
      return "master";
    default:
      return "";
  }
}

// Schools count from 1 and the array from 0: school 1 reads schoolNames[0].
const char* SchoolName(int32_t schoolIndex) {
  if (schoolIndex < 1 || schoolIndex > SCHOOL_COUNT) return "";
  return schoolNames[schoolIndex - 1];
}

// `lines` and `lineYs` must each hold at least `lineCount` entries, as line i is placed at height
// lineYs[i].
void AddQuestion(MenuScreen& screen, WidgetCallback onYes, WidgetCallback onNo,
                 const char* const* lines, const int32_t* lineYs, int lineCount,
                 QuestionLayout layout) {
  AddBackground(screen);
  const ButtonShadow shadow{layout.shadowDx, 2};
  AddTextButton(screen, "Yes", layout.yesX, layout.buttonY, 3.0f, 0xFFFB9011, FONT_TITLE,
                TEXT_ALIGN_CENTER, onYes, shadow);
  AddTextButton(screen, "No", layout.noX, layout.buttonY, 3.0f, 0xFFAA3CF8, FONT_TITLE,
                TEXT_ALIGN_CENTER, onNo, shadow);
  for (int i = 0; i < lineCount; ++i)
    AddLabel(screen, lines[i], 500, lineYs[i], 3.0f, layout.questionArgb, FONT_TITLE,
             TEXT_ALIGN_CENTER);
}

namespace {

// Compares addresses and never reads through `element`, so it can be asked about an element that
// is already gone; nullptr is never held.
template <typename Element>
bool ListHolds(const std::vector<std::unique_ptr<Element>>& list, const Element* element) {
  return element && std::any_of(list.begin(), list.end(),
                                [element](const auto& held) { return held.get() == element; });
}

}  // namespace

bool ScreenHolds(const MenuScreen& screen, const TextLabel* label) {
  return ListHolds(screen.labels, label);
}

bool ScreenHolds(const MenuScreen& screen, const Widget* widget) {
  return ListHolds(screen.widgets, widget);
}

bool ScreenHolds(const MenuScreen& screen, const EditBox* box) {
  return ListHolds(screen.editBoxes, box);
}

void SetLabelText(TextLabel& label, const char* text) {
  std::strncpy(label.text, text, sizeof label.text - 1);
  // strncpy writes no terminator when the text fills the space it is given, so a longer text is
  // cut and ended here.
  label.text[sizeof label.text - 1] = '\0';
}

const PlayerProfile& ShownProfile() {
  const PlayerProfile* profile = CurrentPlayerProfile();
  return profile ? *profile : DefaultPlayerProfile();
}

MenuScreen& BeginScreenBuild(int32_t id, ScreenActivation activation) {
  // The backdrop floats on undisturbed behind the quit confirmation only.
  if (id != SCREEN_QUIT_CONFIRM) ResetMenuBackdrop();
  MenuScreen& screen = *menuScreens.Find(id);
  currentScreen = id;
  screen.skipNextUpdate = 1;
  if (activation == ScreenActivation::BEFORE_CLEARING) screen.active = 1;
  // Pointers kept from the screen's previous build are no longer good after this.
  screen.Clear();
  if (activation == ScreenActivation::AFTER_CLEARING) screen.active = 1;
  return screen;
}
