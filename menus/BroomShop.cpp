/*
 * Runs the broom shop: builds its screen and answers its clicks. ShowChangeBroomMenu starts at the
 * player's current broom, creates the widgets and ends in ShowBroom, which loads the broom's file
 * and fills in the labels; the arrows move shownBroom and go through ShowBroom again. Browsing
 * leaves the player profile alone, while Ok and a purchase write to it and save it.
 */
#include "menus/BroomShop.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "data/BroomInfo.h"
#include "data/PlayerProfile.h"
#include "menus/MainMenu.h"
#include "menus/MenuFrame.h"
#include "menus/ScreenKit.h"
#include "menus/TrackChoice.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/Files.h"

namespace {

// The shop's own record of the broom shown: the race reads broomInfo in
// every frame, which must stay the broom the player flies.
BroomInfo shownBroomInfo;
// False while the shown broom cannot be bought: its file is missing or its
// price is negative.
bool shownBroomForSale = false;

}  // namespace

void ResetShownBroom() {
  shownBroomInfo = BroomInfo();
  shownBroomForSale = false;
}

namespace {

BroomShopElements shop;

MenuScreen& ShopScreen() {
  return *menuScreens.Find(SCREEN_CHANGE_BROOM_MENU);
}

// Brooms count from 1 and the array from 0, so shownBroom must be at least 1 here. A stored value
// other than 1 counts as not owned.
bool Owned(const PlayerProfile& profile) {
  return profile.ownsBroom[shownBroom - 1] == 1;
}

// The for-sale test matters as much as the balance: with a price of -100 the balance test could
// pass and the purchase would add 100. A balance equal to the price is enough.
bool Affordable(const PlayerProfile& profile) {
  return shownBroomForSale && profile.balance >= shownBroomInfo.price;
}

// The shadow is a label of its own, so hiding just the button would leave its shadow on the
// screen.
void ShowPair(TextLabel* shadow, TextLabel* button, bool shown) {
  shadow->visible = button->visible = shown ? 1 : 0;
}

// Loads the shown broom and sets its lines; the arrows also set the status
// and the Ok pair by ownership, the build leaves them blank and shown.
void ShowBroom(bool fromArrow) {
  char name[32];
  std::snprintf(name, sizeof name, "cfg\\broom%d.inf", shownBroom);
  shownBroomInfo.Load(name);
  shownBroomForSale = platform::files::Exists(name) && shownBroomInfo.price >= 0;

  // The record above is loaded even when the shop's labels are not on the screen; the label
  // pointers are used only past this test.
  if (!ScreenHolds(ShopScreen(), shop.status)) return;
  const BroomInfo& b = shownBroomInfo;
  char text[TextLabel::TEXT_SIZE];
  const int32_t figures[] = {b.topSpeed, b.acceleration, b.braking, b.controllability, b.price};
  const char* const formats[] = {"Max Speed: %d", "Accelerate: %d", "Brake: %d",
                                 "Controllability: %d", "Price: %d"};
  std::snprintf(text, sizeof text, "Name: %s", b.broomName);
  SetLabelText(*shop.broomLines[0], text);
  for (size_t i = 0; i < std::size(figures); ++i) {
    std::snprintf(text, sizeof text, formats[i], figures[i]);
    SetLabelText(*shop.broomLines[1 + i], text);
  }
  const PlayerProfile& profile = ShownProfile();
  const bool owned = Owned(profile);
  if (fromArrow) SetLabelText(*shop.status, !owned && shownBroomForSale ? "FOR SALE" : " ");
  ShowPair(shop.buyShadow, shop.buy, !owned && Affordable(profile));
  if (fromArrow) ShowPair(shop.okShadow, shop.ok, owned);
}

// Wraps at both ends: -1 from broom 1 gives 0 and so BROOM_COUNT, +1 from BROOM_COUNT gives 1.
void StepBroom(int step) {
  shownBroom += step;
  if (shownBroom < 1) shownBroom = BROOM_COUNT;
  if (shownBroom > BROOM_COUNT) shownBroom = 1;
  ShowBroom(true);
}

// Back to the screen the shop was opened from.
void LeaveShop() {
  // Rebuilding the shop after a purchase keeps the same screen id, so previousScreen still names
  // the screen before the shop.
  if (previousScreen == SCREEN_TRACK_CHOICE)
    ShowTrackChoice();
  else
    ShowMainMenu();
}

// A stored number outside the range, such as 0, falls back to broom 1, which keeps the index in
// Owned valid.
int32_t CurrentBroom() {
  const int32_t broom = ShownProfile().currentBroom;
  return broom >= 1 && broom <= BROOM_COUNT ? broom : 1;
}

TextButton AddButton(MenuScreen& screen, const char* text, int32_t x, WidgetCallback action) {
  return AddShadowedButton(screen, text, x, 620, 3.0f, 0xFFFB9011, FONT_TITLE, TEXT_ALIGN_CENTER,
                           action);
}

}  // namespace

const BroomShopElements& BroomShopShown() {
  return shop;
}

void OnChangeBroom(void*) {
  ShowChangeBroomMenu();
}

void ShowChangeBroomMenu() {
  MenuScreen& screen =
      BeginScreenBuild(SCREEN_CHANGE_BROOM_MENU, ScreenActivation::BEFORE_CLEARING);
  shop = {};
  shownBroom = CurrentBroom();
  AddBackground(screen);
  AddTitle(screen, "Change broom menu");
  shop.playerBox = AddPlayerBox(screen, ShownProfile());
  AddWidget(screen, "frame2.int", WIDGET_PICTURE, BLEND_ALPHA, {285, 210, 400, 110, 0.5f},
            0xFFFFFFFF);
  const TextButton ok = AddButton(screen, "Ok", 700, OnBroomOk);
  shop.okShadow = ok.shadow;
  shop.ok = ok.button;
  AddButton(screen, "Cancel", 300, OnBroomCancel);
  const TextButton buy = AddButton(screen, "Buy broom", 500, OnBuyBroom);
  shop.buyShadow = buy.shadow;
  shop.buy = buy.button;
  shop.nextArrow =
      &AddArrow(screen, "arrow_right.int", {700, 245, 40, 40, 0.5f}, 0xFF0018F8, OnNextBroom);
  shop.prevArrow =
      &AddArrow(screen, "arrow_left.int", {235, 245, 40, 40, 0.5f}, 0xFFAA00F8, OnPrevBroom);
  shop.status = &AddLabel(screen, " ", 485, 235, 2.0f, 0xFFFA3C0F, FONT_TITLE, TEXT_ALIGN_CENTER);
  for (size_t i = 0; i < BROOM_LINE_COUNT; ++i)
    shop.broomLines[i] = &AddLabel(screen, "", 360, 360 + 40 * int32_t(i), 1.0f, 0xFF643C0F,
                                   FONT_TEXT, TEXT_ALIGN_LEFT);
  // Comes last because ShowBroom fills the labels made above and checks that the status label is
  // on the screen.
  ShowBroom(false);
}

void OnPrevBroom(void*) {
  StepBroom(-1);
}
void OnNextBroom(void*) {
  StepBroom(+1);
}

void OnBroomOk(void*) {
  // Without a profile (a first run) nothing is chosen or saved.
  if (PlayerProfile* profile = CurrentPlayerProfile()) {
    // A broom not owned leaves the current choice as it was; the profiles are saved and the shop
    // closes all the same.
    if (Owned(*profile)) profile->currentBroom = shownBroom;
    SavePlayerProfiles();
  }
  LeaveShop();
}

// Drops the browsing but not a purchase, which OnBuyBroom has already saved.
void OnBroomCancel(void*) {
  shownBroom = CurrentBroom();
  LeaveShop();
}

void OnBuyBroom(void*) {
  PlayerProfile* profile = CurrentPlayerProfile();
  // Affordable ensures a price of zero or more that the balance covers, so the subtraction cannot
  // go below zero: 500 less a price of 300 leaves 200.
  if (!profile || Owned(*profile) || !Affordable(*profile)) return;
  profile->balance -= shownBroomInfo.price;
  profile->currentBroom = shownBroom;
  profile->ownsBroom[shownBroom - 1] = 1;
  SavePlayerProfiles();
  // The rebuild makes the player box again from the profile and hides the Buy pair, as the broom
  // is now owned.
  ShowChangeBroomMenu();
}
