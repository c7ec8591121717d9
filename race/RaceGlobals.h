#pragma once

// The race globals that the menus read: the race fills them and hands the
// figures, particles and meshes what they draw with, the menus start and
// resume races through them. The lists are global objects defined in
// hub/GlobalObjects.cpp at their places in the start-up order; the render
// states of translucent pictures and the game state values are plain values
// of the race.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/NoIndex.h"
#include "core/ObjectFrame.h"
#include "platform/emu/gfx/Types.h"
#include "race/RaceState.h"
#include "race/TrackConfig.h"
#include "scene/TranslucentStates.h"

struct SpriteParticle;
struct Figure;
class PlayerRider;

// The riders of the players, owned by the list: [0] races, [1] to [3] are
// the menus' previews.
extern std::vector<std::unique_ptr<PlayerRider>> playerRiders;
// The frame of the racing player's rider (playerRiders[0]), which the race
// hands to the figures' update; none while there is no racing player.
// The race sets it when it makes that rider and clears it when it frees it.
extern const ObjectFrame* racingPlayerFrame;

// The track's points, two copies read from the one point file: the rivals
// steer along aiPoints, progress and placement use pathPoints.
extern std::vector<ObjectFrame> aiPoints;
extern std::vector<ObjectFrame> pathPoints;

// A light of the track as the device takes it. The light's index on the
// device is its index in trackLights; figures are lit by light 0.
using LightRecord = platform::gfx::Light;
extern std::vector<std::unique_ptr<LightRecord>> trackLights;
// The light the figures are lit by: the first of trackLights, none without a
// lights file.
const LightRecord* FigureLight();

// The obstacles of the track, loaded from its track file (none in training).
extern std::vector<Figure> trackFigures;
// The figures of the menu scene file; the menus' backdrop moves parts of the
// first.
extern std::vector<Figure> menuFigures;

// Render states of translucent pictures, stepped by the digit keys 1 to 5 in
// a race; Direct3D's numbers (source DESTALPHA, destination ZERO, alpha
// operation MODULATE, colour operation BLENDFACTORALPHA, alpha test GREATER).
extern int translucentSrcBlend;
extern int translucentDestBlend;
extern int translucentAlphaOp;
extern int translucentColorOp;
extern int translucentAlphaFunc;
// The four the scene draws with, as the digit keys have left them.
TranslucentStates CurrentTranslucentStates();

// The loose particles of a race (explosions, fireball trails), owned by the
// list; the race's effects update purges the dead ones.
extern std::vector<std::unique_ptr<SpriteParticle>> raceEffects;

// 1 while a loaded race can be continued from the menus.
extern uint8_t racePaused;
// Continue is no longer offered. A paused race was set up for the current
// player and skill level and its finish credits whoever is current then, so
// a change of either ends it.
void EndPausedRace();

// Seconds before ESC and the race's digit keys are read again; the race and
// the menu frames both count it down.
extern float keyDelay;
