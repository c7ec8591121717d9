#pragma once

#include <string>
#include <string_view>

// The player screens: choosing the current player, making a new one and
// deleting one.

#include <array>
#include <cstddef>
#include <cstdint>

class EditBox;
class MenuScreen;
class TextLabel;
class Widget;

constexpr size_t NAME_ROWS = 3;

// The elements of the player screens that their actions change or take
// clicks, as their last builds made them; good from a screen's build until
// it is next cleared.
struct ChangePlayerElements {
  Widget* upShadow = nullptr;
  Widget* up = nullptr;
  Widget* downShadow = nullptr;
  Widget* down = nullptr;
  // The record before the selection, the selection, the one after it.
  std::array<EditBox*, NAME_ROWS> nameRows{};
};
struct NewPlayerElements {
  Widget* prevSkin = nullptr;
  Widget* nextSkin = nullptr;
  EditBox* nameEntry = nullptr;
  Widget* prevSchool = nullptr;
  Widget* nextSchool = nullptr;
  TextLabel* school = nullptr;
};
const ChangePlayerElements& ChangePlayerShown();
const NewPlayerElements& NewPlayerShown();

// The school the new player screen shows, 1..17.
extern int32_t newPlayerSchool;

// Three name rows around the selected player, arrows, New, Delete, Ok and
// Cancel.
// The setting of the name that gives a new player 999999 money: the game's
// own name by default, and for an empty one.
const std::string& MoneyName();
void SetMoneyName(std::string_view name);

void ShowChangePlayerMenu();
// A name entry, the rider's skin and the school.
void ShowNewPlayerMenu();
// "Do you really want to delete this player?"
void ShowDeletePlayerConfirm();

// The change player screen's frame hook: the name rows never keep the focus
// past the update of their click.
void LockPlayerNames(MenuScreen* screen);

// Leaving the player screens (for the main menu, whichever way): the chosen
// player plays at that player's own level, and a paused race ends when the
// player or the level is not the one of when the screens were opened.
// Nothing while the screens are not open.
void SettlePlayerChoice();
// The player screens' memory of the player of before, as at start-up.
void ResetCommittedPlayer();

void OnChangePlayer(void* element);
void OnChangePlayerOk(void* element);
void OnChangePlayerCancel(void* element);
void OnPlayerListUp(void* element);
void OnPlayerListDown(void* element);
void OnNewPlayer(void* element);
void OnDeletePlayer(void* element);
void OnPrevRiderSkin(void* element);
void OnNextRiderSkin(void* element);
void OnPrevSchool(void* element);
void OnNextSchool(void* element);
void OnNewPlayerOk(void* element);
void OnNewPlayerCancel(void* element);
void OnDeletePlayerYes(void* element);
void OnDeletePlayerNo(void* element);
