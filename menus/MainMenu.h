#pragma once

// The main menu, the hub of the menus, with the two help pages and the quit
// confirmation. Each builder makes its screen current and fills it anew.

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
