#include "menus/MainMenu.h"

#include "menus/MenuScreen.h"

void ShowMainMenu() {
  BeginScreenBuild(SCREEN_MAIN_MENU, ScreenActivation::AFTER_CLEARING);
  // The main menu's entries are added here.
}
