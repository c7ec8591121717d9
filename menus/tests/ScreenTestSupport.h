#pragma once

// Finding and pressing the elements of built screens by their texts,
// pictures and places.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "menus/tests/MenuTestSupport.h"
#include "menus/widgets/MenuScreen.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"

inline MenuScreen& Screen(int32_t id) {
  return *menuScreens.Find(id);
}

// The label of `text` that carries an action (the button), or null.
inline TextLabel* Button(int32_t id, const char* text) {
  for (auto& label : Screen(id).labels)
    if (label->onClick && std::strcmp(label->text, text) == 0) return label.get();
  return nullptr;
}

// Every label's text, in list order.
inline std::vector<std::string> LabelTexts(int32_t id) {
  std::vector<std::string> texts;
  for (auto& label : Screen(id).labels) texts.emplace_back(label->text);
  return texts;
}

// True while the screen holds a label of `text`.
inline bool ShowsLabel(int32_t id, const std::string& text) {
  const auto texts = LabelTexts(id);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Presses a button the way a click does: its action with itself.
inline void Press(TextLabel* label) {
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->onClick, nullptr);
  label->onClick(label);
}
inline void Press(Widget* widget) {
  ASSERT_NE(widget, nullptr);
  ASSERT_NE(widget->onClick, nullptr);
  widget->onClick(widget);
}

// A fixture for the screens: the menu fixture with the school names, no
// race, no profiles and the first-run settings.
class ScreenTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    for (int i = 0; i < SCHOOL_COUNT; ++i)
      std::snprintf(schoolNames[i], SCHOOL_NAME_SIZE, "School%d", i + 1);
  }

  // A profile named `name` with a balance, appended to the list.
  static PlayerProfile& AddProfile(const char* name, int32_t balance = 0) {
    PlayerProfile profile;
    std::snprintf(profile.playerName, sizeof profile.playerName, "%s", name);
    profile.balance = balance;
    playerProfiles.push_back(profile);
    return playerProfiles.back();
  }
};

inline bool SameVec(const Vec3& a, const Vec3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
