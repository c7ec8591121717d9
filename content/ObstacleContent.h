#pragma once

#include <vector>

#include "content/FigureWriter.h"

namespace content {

// The obstacles of the sample tracks, built of the sample world's meshes
// ("box.x", "cylinder.x", "post.x", "ring.x", "arch.x", "blade.x"): turning
// gates, swinging blades, pulsing rings, moving posts, walls and chaos boxes.
// A figure's x axis lies across the track, y up and z along it, as the race
// places them; the race sets each one down on the ground.

// Every definition the obstacles use (none named menu_..., the menu scene's).
std::vector<PrimitiveDefinition> ObstacleDefinitions();

// The figures of track 1..17: every kind at least once, in an order of the
// track's own.
std::vector<FigureDescription> TrackObstacles(int track);

// The definitions and then the figures of the track as Figure1, Figure2, ...
void WriteTrackObstacles(ConfigTreeWriter& writer, int track);

}  // namespace content
