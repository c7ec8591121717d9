#pragma once

// Building blocks of the sample world's studio models: a skeleton laid out
// in the file's axes (x forward, y left, z up), submodels made of simple
// solids, sequences posed frame by frame, and the pictures the solids are
// textured with.
//
// The solids are lit once, when they are made: a vertex's s texel is chosen
// by how much its normal faces a fixed light, on a shading ramp picture that
// runs from dark (left) to light (right). The game draws models with the
// texture colour alone, so that is the only shading they show.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/ModelWriter.h"
#include "core/Vec3.h"
#include "platform/image/Image.h"

namespace content::shapes {

// The bones of a model with their rest positions in the file's axes; every
// rest rotation is zero, so a vertex's place in its bone's space is its
// place minus the bone's.
class Skeleton {
 public:
  // Returns the new bone's index.
  int Add(const std::string& name, int parent, const Vec3& position);
  const std::vector<mdl::Bone>& Bones() const { return bones_; }
  const Vec3& Rest(int bone) const { return rest_[size_t(bone)]; }
  size_t Size() const { return bones_.size(); }

 private:
  std::vector<mdl::Bone> bones_;
  std::vector<Vec3> rest_;
};

// A texture of the skin table as the shapes see it: its size in texels.
struct Picture {
  int skinRef;
  int width, height;
};

// One vertex of a strip or fan: the bone that moves it, its place in the
// file's axes and its texels.
struct ShapeVertex {
  int bone;
  Vec3 p;
  float s, t;
};

class SubmodelBuilder {
 public:
  explicit SubmodelBuilder(const Skeleton& skeleton) : skeleton_(skeleton) {}

  // Adds a strip or fan. Its order is turned round where needed so that its
  // triangles face away from `inside` (towards it when `inward`), which is
  // the side the game draws (it culls the others).
  void Add(int skinRef, bool fan, std::vector<ShapeVertex> vertices, const Vec3& inside,
           bool inward = false);
  int VertexCount() const { return int(sub_.vertices.size()); }
  mdl::Submodel Finish(const std::string& name);

 private:
  const Skeleton& skeleton_;
  mdl::Submodel sub_;
};

// The s texel of a shading ramp `width` texels wide for a surface normal.
float Shade(const Vec3& normal, int width);

// A ring of a tube: its centre, bone and half widths across the tube.
struct Ring {
  int bone;
  Vec3 centre;
  float radiusA, radiusB;
};

// A tube through the rings (at least two), its sides one strip from ring to
// ring, with fans closing the ends when `caps`. `across` is the direction of
// radiusA (made square to the tube). Lit on a ramp picture; t runs along the
// tube over the picture's height.
void Tube(SubmodelBuilder& b, const Picture& picture, const std::vector<Ring>& rings,
          const Vec3& across, int segments, bool caps = true);

// An ellipsoid about `centre`: strips between latitudes and fans at the
// poles. With `mapped` the picture is wrapped round it (s along the
// longitude from the front, +x, and t from the top down); else lit on a ramp.
void Ellipsoid(SubmodelBuilder& b, const Picture& picture, int bone, const Vec3& centre,
               const Vec3& radii, int segments, int latitudes, bool mapped = false);

// A cone from a circle about `base` (square to the axis) to `apex`: one fan
// for the side and one for the base.
void Cone(SubmodelBuilder& b, const Picture& picture, int bone, const Vec3& base, const Vec3& apex,
          float radius, int segments);

// A box along the file's axes, each face one fan of 4, lit flat.
void Box(SubmodelBuilder& b, const Picture& picture, int bone, const Vec3& centre,
         const Vec3& half);

// A sheet seen from both sides: a grid `columns` x `rows` of corners, each
// column of corners moved by its own bone (bones[column]), mapped over the
// whole picture (s along the columns, t along the rows). `corner(c, r)` gives
// the corners in the file's axes.
void Sheet(SubmodelBuilder& b, const Picture& picture, const std::vector<int>& bones, int columns,
           int rows, const std::function<Vec3(int, int)>& corner);

// A texel of colour channels 0 .. 255 (clamped), opaque or clear.
uint32_t Argb(float r, float g, float b, bool opaque = true);

// A picture whose texel (x, y) is texel(x, y); with `alpha` it keeps the
// texels' alpha.
platform::image::Image Paint(int width, int height, bool alpha,
                             const std::function<uint32_t(int, int)>& texel);

// A picture that shades `colour` (0 .. 255 each) from dark to light along x.
platform::image::Image Ramp(float r, float g, float b, int width = 64, int height = 8);

// Per frame of a sequence, the change of every bone from its rest pose:
// rotation angles (radians about x, y, z) and a move of its position.
struct Pose {
  std::vector<Vec3> turn;
  std::vector<Vec3> move;
};

// A sequence of `frames` frames posed by `pose`(frame, phase, pose) with
// phase = frame / (frames - 1): a looping sequence whose pose depends on
// the phase alone ends as it began.
mdl::Sequence Posed(const Skeleton& skeleton, const std::string& label, float fps, int frames,
                    const Vec3& boxMin, const Vec3& boxMax,
                    const std::function<void(int, float, Pose&)>& pose);

}  // namespace content::shapes
