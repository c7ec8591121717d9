#pragma once

// For the tests: every object of the table of global objects and every plain
// global of the game put back as the start-up leaves them, but for what holds
// the device's or the sound output's resources, which the test that made it
// releases while its device still stands. Kept beside the table, in
// GlobalObjects.cpp, so that a new global gets its line.
void ResetGlobalObjects();
