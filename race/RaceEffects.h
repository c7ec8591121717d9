#pragma once

#include <vector>

#include "race/RaceWorld.h"

// Sorts the entries far to near by distanceSquared; equal distances keep the
// order they were collected in (trees, red sparks, blue sparks, fireballs).
void SortEffectsFarToNear(std::vector<EffectDrawEntry>& entries);

// Refills effectDrawList with the visible trees and spark rings and every
// fireball in flight, measured from the camera, far to near.
void BuildEffectDrawList();
