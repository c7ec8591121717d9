#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjectFrame.h"
#include "platform/emu/gfx/Device.h"
#include "scene/AnimatedModel.h"

// The loaders of a track's world besides its settings: the lights, the
// track's points with the blue rings, the flags and the figures. Each fills
// global lists that the rest of the race reads.

// The ambient colour last read from the lights file (ARGB; 0 before any).
extern uint32_t ambientLight;

// The rings of the track: the red ones are placed at every device reset, the
// blue ones by LoadPathAndRings. A ring's forward axis is its axis.
extern std::vector<ObjectFrame> redRings;
extern std::vector<ObjectFrame> blueRings;

// The flags along the track, owned by the list.
extern std::vector<std::unique_ptr<AnimatedModel>> trackFlags;

// Appends the lights of the lights file `fileName` to trackLights, sets and
// enables each on `device` as the light of its index, and sets the device's
// ambient state to ambientLight (kept from before when the file has none);
// without a device, the lists only. A file that cannot be opened gives no
// lights.
void LoadLights(const std::string& fileName, platform::gfx::Device* device);

// Fills aiPoints and pathPoints, two copies, from the point file AIpoints of
// trackConfig and turns each point to face along the track: its negated
// forward axis aims at the next point (the last at the first), its right
// axis lies across the track. Places NumBlueRings blue rings evenly along
// the path, ring 0 facing point 1 and every other the point before it, and
// empties redRings.
void LoadPathAndRings();

// Appends a flag ("flag1.mdl") for the first, third, fifth ... point of the
// point file FlagPoints of trackConfig; the second half of the flags take
// skin family 1. Their models load on `device`.
void LoadFlags(platform::gfx::Device* device);

// Fills trackFigures from the blocks Figure1, Figure2, ... of the track file
// of raceTrackNumber (none in training) and menuFigures from those of
// "cfg\menu_figure.crp", each up to the first missing number, after
// emptying both and the primitive cache. A file that cannot be read ends the
// process as LoadTrackConfig does. The parts' meshes load on `device`.
void LoadFigures(platform::gfx::Device* device);

// The blue rings of `path`: ring k at point s x k with s = n / count
// truncated, while k < count (a fractional count gives one ring more than its
// whole part). No rings for a count not above 0 or a path of fewer than 2
// points; a count above n counts as n.
std::vector<ObjectFrame> PlaceBlueRings(const std::vector<ObjectFrame>& path, float count);

// Frames at `points`, each turned to face the next along the closed track.
std::vector<ObjectFrame> TrackFrames(const std::vector<Vec3>& points);
