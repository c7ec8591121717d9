#pragma once

// The main menu, the hub of the menus, with the two help pages and the quit
// confirmation. Each builder makes its screen current and fills it anew.

#include <vector>

#include "menus/ScreenKit.h"

// The elements of these screens that their tests read, as their last builds
// made them; good from a screen's build until it is next cleared.
struct MainMenuElements {
  PlayerBox playerBox;
};
// A help page's arrow that leads nowhere takes no action.
struct HelpPageElements {
  Widget* up = nullptr;
  Widget* down = nullptr;
  TextLabel* caption = nullptr;
  // The page's lines, in the order of its text.
  std::vector<TextLabel*> lines;
};
const MainMenuElements& MainMenuShown();
// Help page 1 or 2.
const HelpPageElements& HelpPageShown(int page);

// The player box, Continue while a race is paused, the three kinds of play,
// the player, broom and options screens, Exit and Help.
void ShowMainMenu();
// The story of the game.
void ShowHelpPage1();
// The keys.
void ShowHelpPage2();
// "Do you really want to quit game ?"; the backdrop floats on behind it.
void ShowQuitConfirm();

// The actions of these screens; the element clicked is not used.
// Back to the paused race, its camera as it was when the race was left.
void OnContinueRace(void* element);
void OnMainExit(void* element);
void OnShowHelp(void* element);
void OnHelpNextPage(void* element);
void OnShowOptions(void* element);
void OnBackToMainMenu(void* element);
// Saves the settings, shuts the game down and ends the process with exit
// code 1 through the normal exit, which runs the global objects' clean-ups.
[[noreturn]] void OnQuitYes(void* element);
