/*
 * Fills the global lists of a track's world from its data files: lights, path points, rings, flags
 * and figures. The paths and flags take their file names from trackConfig, and the figures take
 * their file from raceTrackNumber and gameMode, so those must be set first. LoadPathAndRings and
 * LoadFigures replace what their lists held, while LoadLights and LoadFlags append to theirs.
 * Lights, figures and parts past their limits are dropped with a line on stderr.
 */
#include "race/TrackLoading.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "data/ConfigTree.h"
#include "race/LightsFile.h"
#include "race/PointFile.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/TrackConfig.h"
#include "race/TrackLimits.h"
#include "scene/Figure.h"
#include "scene/Primitive.h"
#include "shell/DataFileRead.h"

uint32_t ambientLight = 0;

void LoadLights(const std::string& fileName, platform::gfx::Device* device) {
  std::vector<uint8_t> bytes;
  ReadDataFile(fileName, "", {MAX_LIGHTS_FILE_SIZE, "the lights file"}, "the track has no lights",
               bytes);
  const LightsFile file =
      ParseLightsFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (file.overLimit) ReportOverLimit(fileName, MAX_TRACK_LIGHTS, "lights");
  if (file.ambientRead) ambientLight = file.ambient;
  for (const LightEntry& entry : file.entries) {
    trackLights.push_back(std::make_unique<LightRecord>(MakeLight(entry)));
    // The device slot is the light's place in the whole list, so lights appended to a list that
    // already holds some don't overwrite the earlier slots.
    const auto index = static_cast<uint32_t>(trackLights.size() - 1);
    if (device) {
      device->SetLight(index, *trackLights.back());
      device->LightEnable(index, true);
    }
  }
  // Set even when the file gave no ambient colour, so that the device gets the one kept from
  // before.
  if (device) device->SetRenderState(platform::gfx::RS_AMBIENT, ambientLight);
}

std::vector<ObjectFrame> TrackFrames(const std::vector<Vec3>& points) {
  std::vector<ObjectFrame> frames(points.size());
  // All positions must stand before the first turn, since each frame aims at the position of the
  // one after it.
  for (size_t i = 0; i < points.size(); ++i) frames[i].position = points[i];
  for (size_t i = 0; i < frames.size(); ++i) {
    ObjectFrame& f = frames[i];
    const ObjectFrame& next = frames[(i + 1) % frames.size()];
    // The up axis turns first and the aim at the next point second, so on a slope the aim holds
    // and the up axis may lean.
    f.TurnTowards(f.up, f.position.Plus({0.0f, 10.0f, 0.0f}));
    f.TurnTowards(f.forward.Negated(), next.position);
  }
  return frames;
}

// Works in two passes: the first sets rings at every step-th point, the second turns them. With 10
// points and a count of 3 the step is 3: rings stand at points 0, 3 and 6 and face points 1, 2 and
// 5. A count of 2.5 gives step 4 and rings at 0, 4 and 8.
std::vector<ObjectFrame> PlaceBlueRings(const std::vector<ObjectFrame>& path, float count) {
  std::vector<ObjectFrame> rings;
  const size_t n = path.size();
  // The ring before ring k stands at point s x k - 1, and ring 0 faces point
  // 1: without two points and a positive step that reads outside the path.
  if (n < 2 || !(count > 0.0f)) return rings;
  // A count above n would truncate the step to 0 and put all the rings on point 0.
  if (count > float(n)) count = float(n);
  const auto step = static_cast<size_t>(float(n) / count);
  // The step is rounded in floats, so the last ring is checked against the
  // path too.
  for (size_t k = 0; float(k) < count && step * k < n; ++k) {
    ObjectFrame ring;
    ring.position = path[step * k].position;
    rings.push_back(ring);
  }
  for (size_t k = 0; k < rings.size(); ++k) {
    const size_t facing = k == 0 ? 1 : step * k - 1;
    rings[k].TurnTowards(rings[k].forward, path[facing].position);
  }
  return rings;
}

void LoadPathAndRings() {
  redRings.clear();
  const std::vector<Vec3> points = ReadPointFile(trackConfig.AIpoints.value_or(""));
  aiPoints = TrackFrames(points);
  pathPoints = TrackFrames(points);
  blueRings = PlaceBlueRings(pathPoints, trackConfig.NumBlueRings);
}

void LoadFlags(platform::gfx::Device* device) {
  const std::vector<Vec3> points = ReadPointFile(trackConfig.FlagPoints.value_or(""));
  // Steps over every second point: 5 points give flags at points 0, 2 and 4.
  for (size_t i = 0; i < points.size(); i += 2) {
    const Vec3& p = points[i];
    trackFlags.push_back(
        std::make_unique<AnimatedModel>("flag_class", "flag1.mdl", p.x, p.y, p.z, device));
  }
  // Counts the whole list, so it must be empty on entry for the halves to be those of this file.
  // Of 3 flags, the first keeps its skin and the other two change.
  const size_t n = trackFlags.size();
  for (size_t i = n / 2; i < n; ++i) trackFlags[i]->SetSkinFamily(1);
}

namespace {

// Appends the figures Figure1, Figure2, ... of the file to `figures`, at most
// MAX_FILE_FIGURES of them with MAX_FILE_PARTS parts in all.
void LoadFigureFile(const std::string& fileName, std::vector<Figure>& figures,
                    platform::gfx::Device* device) {
  ConfigTree tree;
  ParseTrackFile(fileName, tree);
  size_t parts = 0;
  for (size_t n = 1;; ++n) {
    const std::string block = "Figure" + std::to_string(n);
    if (!tree.HasBlock(block)) break;
    // Tested only once the block is known to exist, so a file with exactly the limit gives no
    // message.
    if (n > MAX_FILE_FIGURES) {
      ReportOverLimit(fileName, MAX_FILE_FIGURES, "figures");
      break;
    }
    Figure& figure = figures.emplace_back();
    // The figure gets what is left of the budget. With 9990 parts spent, a figure of 12 loads 10;
    // its block prim11 then shows that it was cut, and it stays in the list with those 10.
    LoadFigure(figure, block, tree, device, MAX_FILE_PARTS - parts);
    parts += figure.primitives.size();
    // Only the parts' budget stops a figure before its first missing part.
    if (tree.HasBlock(block + ".prim" + std::to_string(figure.primitives.size() + 1))) {
      ReportOverLimit(fileName, MAX_FILE_PARTS, "figure parts");
      break;
    }
  }
  tree.Release();
}

}  // namespace

void LoadFigures(platform::gfx::Device* device) {
  primitiveCache.clear();
  trackFigures.clear();
  menuFigures.clear();
  // In training trackFigures stays empty, as it was cleared above; the menu figures load in every
  // mode, with limits counted afresh for their file.
  if (gameMode != MODE_TRAINING)
    LoadFigureFile(TrackFileName(raceTrackNumber), trackFigures, device);
  LoadFigureFile("cfg\\menu_figure.crp", menuFigures, device);
}
