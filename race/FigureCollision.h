#pragma once

// The riders' collisions with the track's figures: a figure is tested when
// its centre is near, and then each of its parts that is near.

#include "core/Geometry.h"
#include "core/ObjectFrame.h"
#include "race/RaceGlobals.h"
#include "scene/Figure.h"
#include "scene/Primitive.h"
#include "scene/StaticMesh.h"

// How near, squared, a figure and then its part must be to be tested, and
// whether only the harmful figures count.
struct FigureReach {
  float figureSquared = 0.0f;
  float partSquared = 0.0f;
  bool harmfulOnly = false;
};

// The arguments of CollideFrameWithMesh: the axes' half-lengths and the push.
struct MeshPush {
  float up = 0.0f, forward = 0.0f, right = 0.0f;
  float speed = 0.0f, friction = 0.0f;
};

// Collides `frame` with the parts of the figures in reach, in their order.
// `push()` gives the arguments afresh for every part, since a hit may change
// the rider's speed; `hit(part)` runs for every part the frame touched.
template <typename Push, typename Hit>
void CollideWithFigures(ObjectFrame& frame, const FigureReach& reach, Push push, Hit hit) {
  for (Figure& figure : trackFigures) {
    if (reach.harmfulOnly && figure.harmful != 1) continue;
    if (!(DistanceSquared(figure.frame.position, frame.position) < reach.figureSquared)) continue;
    for (Primitive& part : figure.primitives) {
      if (!(DistanceSquared(part.mesh.frame.position, frame.position) < reach.partSquared))
        continue;
      const MeshPush p = push();
      if (!CollideFrameWithMesh(part.mesh, frame, p.up, p.forward, p.right, p.speed, p.friction))
        continue;
      hit(part);
    }
  }
}
