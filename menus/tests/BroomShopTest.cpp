/*
 * Drives the broom shop through its own callbacks and buttons, over four broom files written
 * afresh for each test. A test usually gives itself a profile with Player, opens the shop with
 * OnChangeBroom, turns through the brooms with the arrows, and then checks the shown elements, the
 * profile in memory or the profile loaded back from disk. The shop works on globals (shownBroom,
 * previousScreen, broomInfo, playerProfiles), so the fixture sets them before a test and puts some
 * back after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/BroomInfo.h"
#include "data/PlayerProfile.h"
#include "menus/BroomShop.h"
#include "menus/MenuFrame.h"
#include "menus/tests/ScreenTestSupport.h"

namespace {

class BroomShopTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::filesystem::create_directories(world / "cfg");
    // Broom n costs prices[n - 1]: broom 3 costs 250, the exact balance that two of the tests hand
    // to the player.
    const int32_t prices[] = {0, 100, 250, 1000};
    for (int broom = 1; broom <= 4; ++broom) WriteBroom(broom, prices[broom - 1]);
    broomInfo = BroomInfo{};
    // A name that none of the four files carries, so a test can tell if browsing overwrote the
    // race's record.
    std::snprintf(broomInfo.broomName, sizeof broomInfo.broomName, "Flown");
    previousScreen = SCREEN_MAIN_MENU;
  }
  void TearDown() override {
    // These globals outlive the fixture; left as they are, they would decide where the next test's
    // shop starts and returns to.
    previousScreen = 0;
    shownBroom = 1;
    ScreenTest::TearDown();
  }
  static void WriteBroom(int broom, int32_t price) {
    BroomInfo info;
    std::snprintf(info.broomName, sizeof info.broomName, "Broom%d", broom);
    info.topSpeed = 100 * broom;
    info.price = price;
    // A failed assertion here leaves only this helper; the test that called it runs on.
    ASSERT_TRUE(info.Save("cfg\\broom" + std::to_string(broom) + ".inf"));
  }
  static MenuScreen& Shop() { return Screen(SCREEN_CHANGE_BROOM_MENU); }
  static const BroomShopElements& Elements() { return BroomShopShown(); }
  static TextLabel& Line(size_t i) { return *Elements().broomLines.at(i); }
  static void Right() { Press(Elements().nextArrow); }
  static void Left() { Press(Elements().prevArrow); }
  static void Player(int32_t balance, int32_t currentBroom = 1) {
    PlayerProfile& p = AddProfile("Ann", balance);
    p.currentBroom = currentBroom;
    // Brooms are numbered from 1 but ownsBroom counts from 0: currentBroom 2 marks ownsBroom[1].
    p.ownsBroom[currentBroom - 1] = 1;
    ASSERT_TRUE(SavePlayerProfiles());
  }
};

TEST_F(BroomShopTest, ArrowsWrapAndShowEachBroomsState) {
  Player(250, 2);
  OnChangeBroom(nullptr);
  EXPECT_EQ(shownBroom, 2);
  EXPECT_STREQ(Line(0).text, "Name: Broom2");
  EXPECT_STREQ(Line(1).text, "Max Speed: 200");
  // The build leaves the status blank and Ok shown.
  EXPECT_STREQ(Elements().status->text, " ");
  EXPECT_TRUE(Elements().ok->visible);
  EXPECT_FALSE(Elements().buy->visible);
  // With 250 to spend and broom 2 owned, broom 3 at 250 can be bought, broom 4 at 1000 shows
  // neither button, and broom 1 can be chosen. The third step wraps from 4 to 1 and the fourth
  // wraps back from 1 to 4.
  const struct {
    bool right;
    int32_t broom;
    const char* status;
    bool ok, buy;
  } steps[] = {{true, 3, "FOR SALE", false, true},  {true, 4, "FOR SALE", false, false},
               {true, 1, " ", true, false},         {false, 4, "FOR SALE", false, false},
               {false, 3, "FOR SALE", false, true}, {false, 2, " ", true, false}};
  for (const auto& s : steps) {
    s.right ? Right() : Left();
    EXPECT_EQ(shownBroom, s.broom);
    EXPECT_STREQ(Elements().status->text, s.status) << s.broom;
    EXPECT_EQ(bool(Elements().ok->visible), s.ok) << s.broom;
    EXPECT_EQ(bool(Elements().okShadow->visible), s.ok) << s.broom;
    EXPECT_EQ(bool(Elements().buy->visible), s.buy) << s.broom;
    EXPECT_EQ(bool(Elements().buyShadow->visible), s.buy) << s.broom;
  }
  // The race's record stays the broom flown.
  EXPECT_STREQ(broomInfo.broomName, "Flown");
}

TEST_F(BroomShopTest, BuyingAtTheExactPriceLeavesNothingAndCancelKeepsThePurchase) {
  Player(250);
  OnChangeBroom(nullptr);
  Right();
  Right();
  ASSERT_EQ(shownBroom, 3);
  Press(Button(SCREEN_CHANGE_BROOM_MENU, "Buy broom"));
  EXPECT_EQ(currentScreen, SCREEN_CHANGE_BROOM_MENU);
  EXPECT_EQ(shownBroom, 3);
  EXPECT_STREQ(Elements().playerBox.money.value->text, "0");
  Press(Button(SCREEN_CHANGE_BROOM_MENU, "Cancel"));
  EXPECT_EQ(currentScreen, SCREEN_MAIN_MENU);
  // Loading again replaces the profiles in memory, so the checks below see what the purchase
  // saved: 250 - 250 = 0, and broom 3 both owned and current.
  LoadPlayerProfiles();
  const PlayerProfile& p = playerProfiles[0];
  EXPECT_EQ(p.balance, 0);
  EXPECT_EQ(p.currentBroom, 3);
  EXPECT_EQ(p.ownsBroom[2], 1);
}

TEST_F(BroomShopTest, AHiddenBuyTakesNoClick) {
  Player(50);
  OnChangeBroom(nullptr);
  Right();  // broom 2 at 100: too dear
  TextLabel* buy = Elements().buy;
  ASSERT_FALSE(buy->visible);
  MenuScreen& shop = Shop();
  // A newly built screen passes over its first update. Without clearing this the click would be
  // ignored for that reason, and the test would prove nothing about hidden labels.
  shop.skipNextUpdate = 0;
  const int32_t x = buy->x, y = buy->y + 20;
  shop.Update(x, y, 0.0625f, 0, 1);
  EXPECT_EQ(currentScreen, SCREEN_CHANGE_BROOM_MENU);
  EXPECT_EQ(playerProfiles[0].balance, 50);
  // Pressed anyway, it does nothing.
  Press(buy);
  EXPECT_EQ(playerProfiles[0].balance, 50);
  EXPECT_EQ(playerProfiles[0].ownsBroom[1], 0);
}

TEST_F(BroomShopTest, ABroomWithoutItsFileOrWithANegativePriceIsNotForSale) {
  // SetUp has already written all four files, so this one is taken away again before the shop
  // opens.
  std::filesystem::remove(world / "cfg" / "broom3.inf");
  WriteBroom(4, -500);
  Player(100000);
  OnChangeBroom(nullptr);
  Right();
  Right();
  EXPECT_STREQ(Elements().status->text, " ");
  EXPECT_FALSE(Elements().buy->visible);
  // Called directly, past the hidden button, so that the handler's own refusal is tested.
  OnBuyBroom(nullptr);
  Right();
  EXPECT_STREQ(Line(5).text, "Price: -500");
  EXPECT_FALSE(Elements().buy->visible);
  OnBuyBroom(nullptr);
  // The balance covers any of the prices, so lack of money cannot be what stopped the purchase.
  // Buying at -500 would have raised it to 100500.
  EXPECT_EQ(playerProfiles[0].balance, 100000);
  EXPECT_EQ(playerProfiles[0].ownsBroom[2] + playerProfiles[0].ownsBroom[3], 0);
}

TEST_F(BroomShopTest, OkChoosesAnOwnedBroomAndReturnsWhereTheShopWasOpened) {
  for (int32_t from : {SCREEN_TRACK_CHOICE, SCREEN_MAIN_MENU}) {
    // Without this the second pass would add another profile, and playerProfiles[0] would still be
    // the one from the first pass.
    playerProfiles.clear();
    Player(0, 1);
    playerProfiles[0].ownsBroom[3] = 1;
    // Player saved the profile before broom 4 was marked as owned, so it has to be saved once
    // more.
    ASSERT_TRUE(SavePlayerProfiles());
    OnChangeBroom(nullptr);
    // Set after the shop is opened, so that this value is the one Ok returns to.
    previousScreen = from;
    Left();
    ASSERT_EQ(shownBroom, 4);
    Press(Button(SCREEN_CHANGE_BROOM_MENU, "Ok"));
    EXPECT_EQ(currentScreen, from);
    LoadPlayerProfiles();
    EXPECT_EQ(playerProfiles[0].currentBroom, 4);
  }
}

TEST_F(BroomShopTest, WithoutAProfileNothingIsBoughtOrSaved) {
  OnChangeBroom(nullptr);
  Right();
  OnBuyBroom(nullptr);
  OnBroomOk(nullptr);
  // Neither handler may make up a profile to work on, and the absent players.dat shows that
  // nothing was written either.
  EXPECT_TRUE(playerProfiles.empty());
  EXPECT_FALSE(std::filesystem::exists(world / "players.dat"));
}

}  // namespace
