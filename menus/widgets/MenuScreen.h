#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "menus/widgets/EditBox.h"
#include "menus/widgets/Slider.h"
#include "menus/widgets/TextLabel.h"
#include "menus/widgets/Widget.h"

// The screen ids; 7, 9, 10 and 11 belong to no screen.
constexpr int32_t SCREEN_NONE = 0;
constexpr int32_t SCREEN_MAIN_MENU = 1;
constexpr int32_t SCREEN_OPTIONS_MENU = 2;
constexpr int32_t SCREEN_HELP_PAGE_1 = 3;
constexpr int32_t SCREEN_HELP_PAGE_2 = 4;
constexpr int32_t SCREEN_QUIT_CONFIRM = 5;
constexpr int32_t SCREEN_CLEAR_TOP_TEN_CONFIRM = 6;
constexpr int32_t SCREEN_TOP_TEN = 8;
constexpr int32_t SCREEN_SAVE_CHANGES_CONFIRM = 12;
constexpr int32_t SCREEN_TRACK_CHOICE = 13;
constexpr int32_t SCREEN_CHANGE_PLAYER_MENU = 14;
constexpr int32_t SCREEN_CHANGE_BROOM_MENU = 15;
constexpr int32_t SCREEN_NEW_PLAYER_MENU = 16;
constexpr int32_t SCREEN_NEW_CHAMPIONSHIP_CONFIRM = 17;
constexpr int32_t SCREEN_DELETE_PLAYER_CONFIRM = 18;

constexpr size_t RADIO_GROUP_COUNT = 5;

class MenuScreen;
// A screen's own step at the end of each of its updates.
using ScreenFrameHook = void (*)(MenuScreen* screen);

// A container of menu elements, which it owns: image widgets, text labels,
// edit boxes, radio buttons in five exclusive groups and sliders. Each list
// is updated and drawn in the order its elements were appended. Builders
// empty a screen and fill it again at every visit.
//
// An element's action may clear screens, its own included, in the middle of
// an update. The loops read their list's size before each element, and the
// elements a clear takes away during an update are kept until the outermost
// update ends, so nothing still being walked is freed under it.
class MenuScreen {
 public:
  MenuScreen() = default;
  MenuScreen(const MenuScreen&) = delete;
  MenuScreen& operator=(const MenuScreen&) = delete;

  // Buttons are the mouse-button events of the frame: labels, radio buttons,
  // widgets and edit boxes take a click on the release, sliders also see the
  // press. The update after a builder has run only clears skipNextUpdate.
  void Update(int32_t mouseX, int32_t mouseY, float frameTime, uint8_t buttonDown,
              uint8_t buttonUp);
  // Marks the screen active and draws widgets, radio groups 1 to 5, labels,
  // edit boxes, sliders.
  void Draw(platform::gfx::Device* device);
  // Destroys every element and marks the screen inactive; skipNextUpdate and
  // the frame hook stay.
  void Clear();
  // The hook stays installed through every Clear.
  void SetFrameHook(ScreenFrameHook hook) { frameHook = hook; }
  // Frees every element and the lists' storage (at program end).
  void Release();

  std::vector<std::unique_ptr<Widget>> widgets;
  std::vector<std::unique_ptr<TextLabel>> labels;
  std::vector<std::unique_ptr<EditBox>> editBoxes;
  std::array<std::vector<std::unique_ptr<Widget>>, RADIO_GROUP_COUNT> radioGroups;  // groups 1..5
  std::vector<std::unique_ptr<Slider>> sliders;
  uint8_t active = 1;
  uint8_t skipNextUpdate = 1;
  ScreenFrameHook frameHook = nullptr;

 private:
  void UncheckOtherRadios();
  void TakeFocusFromOtherBoxes();
  // Calls visit with each list of elements: widgets, labels, edit boxes,
  // radio groups 1 to 5, sliders.
  template <typename F>
  void ForEachList(F&& visit);
};

// Frees what updates under way had kept and counts none under way: a fresh
// process's state, for the reset of the global objects.
void ResetMenuScreenUpdates();

// One screen object per screen id, made at start-up in the order of the ids
// SCREEN_START_ORDER and living for the whole run.
class MenuScreenTable {
 public:
  static constexpr size_t SCREEN_COUNT = 14;
  static constexpr int32_t SCREEN_START_ORDER[SCREEN_COUNT] = {1,  3,  4,  5,  2,  8,  6,
                                                               12, 13, 14, 15, 16, 17, 18};

  // The screen of the id, or null for SCREEN_NONE and the unused ids.
  MenuScreen* Find(int32_t id);

 private:
  std::array<MenuScreen, SCREEN_COUNT> screens_;
};

extern MenuScreenTable menuScreens;

// The screen the menu frame updates and draws; SCREEN_NONE selects none.
extern int32_t currentScreen;
