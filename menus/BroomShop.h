#pragma once

// The broom shop: the four brooms one at a time, bought with the current
// player's money and chosen as the broom flown.

#include <array>
#include <cstddef>

#include "menus/ScreenKit.h"

constexpr size_t BROOM_LINE_COUNT = 6;

// The shop's elements that its actions change or take clicks, as its last
// build made them.
struct BroomShopElements {
  PlayerBox playerBox;
  TextLabel* okShadow = nullptr;
  TextLabel* ok = nullptr;
  TextLabel* buyShadow = nullptr;
  TextLabel* buy = nullptr;
  TextLabel* status = nullptr;
  // Name, top speed, acceleration, braking, controllability, price.
  std::array<TextLabel*, BROOM_LINE_COUNT> broomLines{};
  Widget* nextArrow = nullptr;
  Widget* prevArrow = nullptr;
};
// Good from the shop's build until its screen is next cleared.
const BroomShopElements& BroomShopShown();

void OnChangeBroom(void* element);
void ShowChangeBroomMenu();
void OnPrevBroom(void* element);
void OnNextBroom(void* element);
// Makes an owned shown broom the current one and saves; back to where the
// shop was opened from.
void OnBroomOk(void* element);
void OnBroomCancel(void* element);
void OnBuyBroom(void* element);
// The shop's record of the broom it shows, as a fresh process holds it.
void ResetShownBroom();
