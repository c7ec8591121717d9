#pragma once

#include <cstdint>

#include "shell/AppShell.h"

// The fixed states both race hooks set on the app's device: the projection
// of fieldOfView over the back buffer's aspect with near distance 10, a white material, stage 0
// taking the texture alone with linear filters, Gouraud shading, linear vertex fog of `fogColour`
// from `fogStart` to `fogEnd`, dithering, depth and lighting.
void SetRaceStates(const AppShell& app, float farDistance, uint32_t fogColour, float fogStart,
                   float fogEnd);

// Both screen scales: the width of the back buffer the device really has /
// 1000. In a full-screen mode of another shape than 4:3 that is the 4:3 back
// buffer within the mode, never the mode's own width, so the whole virtual
// screen of 1000 x 750 shows.
void SetScreenScale(const AppShell& app);
