// The race frame: the update and the drawing of every race frame.
#include "shell/GameApp.h"

void GameApp::UpdateRace() {
  // The race frame.
}

void GameApp::DrawRace() {
  // The race scene, the heads-up display and the radar.
}
