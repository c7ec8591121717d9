/*
 * Places each figure at a random path point, works out where its parts belong and lowers it onto
 * the terrain. The passes depend on their order: anchoring fixes the positions that the offsets
 * are measured from, the parts are laid out and turned before the boxes are measured, and single
 * parts are set down only once their figure has its final height. The results stay in the figures'
 * frames and in the offsets of their parts.
 */
#include "race/FigurePlacement.h"

#include <cmath>
#include <cstdio>

#include "core/Geometry.h"
#include "core/Random.h"
#include "race/RaceGlobals.h"
#include "scene/Figure.h"
#include "scene/Terrain.h"

namespace {

// How far above and below a figure the ground is looked for.
constexpr float GROUND_SEARCH = 10000.0f;

const Vec3 LIFT{0.0f, 10.0f, 0.0f};

// Searches a vertical line through the point from top to bottom, so ground above a sunken point is
// found too. False leaves the caller without a usable hit.
bool GroundBelow(const Vec3& at, Vec3& hit) {
  return HitTerrain(at, trackTerrain.get(), at.Plus({0.0f, GROUND_SEARCH, 0.0f}),
                    at.Minus({0.0f, GROUND_SEARCH, 0.0f}), hit);
}

// Keeps the figures the path has room for: two path points each.
void DropFiguresBeyondPath(size_t pathSize) {
  const size_t room = pathSize / 2;
  if (trackFigures.size() <= room) return;
  std::fprintf(stderr,
               "The track's %zu path points have room for %zu figures: %zu figures left out\n",
               pathSize, room, trackFigures.size() - room);
  trackFigures.resize(room);
}

// With a share of 10, figure 2 starts from 20 + 3 and adds at least 1, so its first possible point
// is 24. That added 1 also keeps point - 1 a valid index for the first figure.
void Anchor(Figure& figure, int index, int share) {
  const int third = share / 3;
  const int point = index * share + third + RandomInt(1, share - third);
  figure.placementIndex = point;
  figure.frame.position = pathPoints[size_t(point)].position;
  const Vec3& previous = pathPoints[size_t(point - 1)].position;
  figure.frame.TurnTowards(figure.frame.forward, {previous.x, figure.frame.position.y, previous.z});
  figure.restFrame = figure.frame;
}

void LayPartsAlongPath(Figure& figure) {
  for (Primitive& part : figure.primitives) {
    figure.Update(0.0f, racingPlayerFrame);
    // With the figure's axes along the world's, a plain difference of world positions can serve as
    // a part's offset.
    figure.frame.forward = {0.0f, 0.0f, 1.0f};
    figure.frame.up = {0.0f, 1.0f, 0.0f};
    figure.frame.right = {1.0f, 0.0f, 0.0f};
    const float offsetZ = part.homeFrame.position.z;
    // Whole units only: an offset of -250.7 walks 250 towards higher indices, and one shorter than
    // 1 leaves the part where it is.
    const float length = std::trunc(std::fabs(offsetZ));
    Vec3 offset = part.homeFrame.position;
    if (length > 0.0f)
      offset = PointAlongPath(pathPoints, figure.placementIndex, length, offsetZ > 0.0f)
                   .Minus(figure.frame.position);
    part.homeFrame.position = offset;
    part.localFrame.position = offset;
    part.mesh.frame.position = offset;
  }
}

// Each part faces the next, the last its predecessor, all upright.
void FacePartsAlong(Figure& figure) {
  std::vector<Primitive>& parts = figure.primitives;
  if (parts.size() < 2) return;
  for (size_t j = 0; j < parts.size(); ++j) {
    const Primitive& target = j + 1 < parts.size() ? parts[j + 1] : parts[j - 1];
    for (auto [frame, aim] : {std::pair{&parts[j].homeFrame, &target.homeFrame},
                              std::pair{&parts[j].localFrame, &target.localFrame}}) {
      frame->TurnTowards(frame->forward, aim->position);
      frame->TurnTowards(frame->up, frame->position.Plus(LIFT));
    }
  }
}

void SetOnGround(Figure& figure) {
  figure.Update(0.0f, racingPlayerFrame);
  for (Primitive& part : figure.primitives) {
    // Taking the figure's position away makes the boxes relative to the figure, so boundsMin.y
    // below is the depth of its bottom under its origin. Ground at 120 and a bottom of -30 put the
    // figure at 150.
    part.mesh.frame.position = part.mesh.frame.position.Minus(figure.frame.position);
    part.mesh.FreeWorldVertices();
    part.mesh.ComputeWorldBounds();
  }
  figure.ComputeBounds();
  Vec3 hit;
  if (!GroundBelow(figure.frame.position, hit)) return;
  figure.frame.position = hit.Minus({0.0f, figure.boundsMin.y, 0.0f});
  figure.restFrame = figure.frame;
}

void SetPartsOnGround(Figure& figure) {
  for (Primitive& part : figure.primitives) {
    Vec3 hit;
    // A part with no ground above or below it keeps its offset.
    if (!GroundBelow(figure.frame.position.Plus(part.homeFrame.position), hit)) continue;
    const Vec3 offset = hit.Minus(figure.frame.position).Minus({0.0f, part.mesh.boundsMin.y, 0.0f});
    part.homeFrame.position = offset;
    part.localFrame.position = offset;
    part.mesh.frame.position = offset;
  }
}

}  // namespace

Vec3 PointAlongPath(const std::vector<ObjectFrame>& path, int anchor, float length,
                    bool backwards) {
  const int n = static_cast<int>(path.size());
  const int step = backwards ? -1 : 1;
  int u = anchor;
  int v = anchor + step;
  // A lap of segments that all have zero length would never use the length up.
  for (int walked = 0; walked <= n; ++walked) {
    if (u < 0) u = n - 1;
    if (v < 0) v = n - 1;
    if (u > n - 1) u = 0;
    if (v > n - 1) v = 0;
    const Vec3& from = path[size_t(u)].position;
    const float segment = Distance(from, path[size_t(v)].position);
    length -= segment;
    // The length has now gone below or down to zero, so the point lies on this segment. For 250
    // over segments of 100 it stands at -50 on the third, which gives 100 - 50 = 50 from its
    // start.
    if (!(length > 0.0f)) {
      Vec3 direction = path[size_t(v)].position.Minus(from);
      return from.Plus(direction.Normalize().Times(segment + length));
    }
    u += step;
    v += step;
  }
  return path[size_t(u < 0 || u > n - 1 ? 0 : u)].position;
}

void PlaceTrackFigures() {
  DropFiguresBeyondPath(pathPoints.size());
  if (trackFigures.empty()) return;
  // At least 2 after the drop above. The division rounds down: 100 points for 7 figures give
  // shares of 14, and the last 2 points belong to no share.
  const int share = static_cast<int>(pathPoints.size() / trackFigures.size());
  for (size_t i = 0; i < trackFigures.size(); ++i)
    Anchor(trackFigures[i], static_cast<int>(i), share);
  for (Figure& figure : trackFigures) {
    if (figure.interpolate != 1) continue;
    LayPartsAlongPath(figure);
    FacePartsAlong(figure);
  }
  for (Figure& figure : trackFigures) SetOnGround(figure);
  for (Figure& figure : trackFigures)
    if (figure.interpolate == 1) SetPartsOnGround(figure);
}
