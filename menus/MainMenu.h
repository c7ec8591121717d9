#pragma once

// Builds the main menu and makes it the current screen.
void ShowMainMenu();
