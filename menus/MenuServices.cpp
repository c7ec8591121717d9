// The menus' parts of the game application.
#include "shell/GameApp.h"

void GameApp::UpdateMenus() {
  // The menu frame: the mouse cursor, the current screen and its sparkles.
}

void GameApp::DrawMenus() {
  // The current screen, its sparkles and its rider previews.
}
