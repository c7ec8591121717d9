#pragma once

// The race globals that the scene and the menus read: the race fills them,
// the figures, particles and meshes look at them, the menus start and resume
// races through them. The lists are global objects defined in
// shell/GlobalObjects.cpp at their places in the start-up order; the render
// states of translucent pictures and the game state values are plain values
// of the race.

#include <cstdint>
#include <vector>

#include "shell/ObjectFrame.h"

// No value: the player's place before the finish, the search-everything hint
// of the nearest-path-point search, no figure found, no fireball target.
constexpr int NO_INDEX = 9999;

// The track's points, two copies read from the one point file: the rivals
// steer along aiPoints, progress and placement use pathPoints.
extern std::vector<ObjectFrame> aiPoints;
extern std::vector<ObjectFrame> pathPoints;

// Render states of translucent pictures, stepped by the digit keys 1 to 5 in
// a race; Direct3D's numbers (source DESTALPHA, destination ZERO, alpha
// operation MODULATE, colour operation BLENDFACTORALPHA, alpha test GREATER).
extern int translucentSrcBlend;
extern int translucentDestBlend;
extern int translucentAlphaOp;
extern int translucentColorOp;
extern int translucentAlphaFunc;

// The kind of play, written by the menus; 3 until one is chosen.
constexpr int MODE_TRAINING = 0;
constexpr int MODE_SINGLE_RACE = 1;
constexpr int MODE_CHAMPIONSHIP = 2;
extern int gameMode;

// 1 while a loaded race can be continued from the menus.
extern uint8_t racePaused;

// Seconds before ESC and the race's digit keys are read again; the race and
// the menu frames both count it down.
extern float keyDelay;
