/*
 * Builds the geometry, pictures and animation of studio models from simple shapes. The shape
 * functions place vertices at rest positions in model space and pass them as strips or fans to
 * SubmodelBuilder::Add, which fixes the winding, makes each position relative to its bone and
 * sorts the commands by skin. Light is baked in: Shade turns a normal into a column of a picture
 * that Ramp paints from dark to bright. Bones go into the Skeleton, parents first, before shapes
 * or Posed use them.
 */
#include "content/ModelShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::shapes {

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// The light the solids are shaded by: from ahead, the left and above.
const Vec3 LIGHT = Vec3{0.35f, 0.55f, 0.75f}.Normalize();

Vec3 Unit(Vec3 v) {
  return v.Normalize();
}

// A unit vector square to `axis`, as near to `hint` as may be.
Vec3 Across(const Vec3& axis, const Vec3& hint) {
  Vec3 a = hint.Minus(axis.Times(hint.Dot(axis)));
  if (a.Length() < 1e-4f) a = std::fabs(axis.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  return Unit(a.Minus(axis.Times(a.Dot(axis))));
}

// Rounds to the nearest texel, halves away from zero: 31.5 becomes 32, where a plain cast would
// give 31.
int16_t Texel(float v) {
  return int16_t(std::lround(v));
}

}  // namespace

int Skeleton::Add(const std::string& name, int parent, const Vec3& position) {
  mdl::Bone bone;
  bone.name = name;
  bone.parent = parent;
  // A bone stores its offset from its parent, so the parent must have been added already. Rest
  // rotations are all zero, which lets plain subtraction do: a parent at z 40 and a child at z 55
  // give 15.
  const Vec3 offset = parent < 0 ? position : position.Minus(rest_[size_t(parent)]);
  bone.rest = {offset.x, offset.y, offset.z, 0, 0, 0};
  bones_.push_back(bone);
  rest_.push_back(position);
  return int(bones_.size()) - 1;
}

// Turns the whole command by its first triangle, so the first three vertices must span an area.
// `inside` is any point behind the surface; `inward` makes the surface face that point instead, as
// for a room seen from within.
void SubmodelBuilder::Add(int skinRef, bool fan, std::vector<ShapeVertex> v, const Vec3& inside,
                          bool inward) {
  if (v.size() < 3) return;
  // The game's first triangle of either kind is (v2, v1, v0); the others
  // wind the same way.
  const Vec3 a = v[2].p, b = v[1].p, c = v[0].p;
  const Vec3 normal = b.Minus(a).Cross(c.Minus(a));
  const Vec3 centroid = a.Plus(b).Plus(c).Times(1.0f / 3.0f);
  const bool facesOut = normal.Dot(centroid.Minus(inside)) > 0.0f;
  // True when the triangle faces out but should face in, or the reverse.
  if (facesOut == inward) {
    // A fan keeps its hub, v[0], and reverses only the rim. A strip swaps each pair, so 0 1 2 3
    // becomes 1 0 3 2, which flips every triangle yet keeps the order along the strip.
    if (fan) {
      std::reverse(v.begin() + 1, v.end());
    } else {
      for (size_t i = 0; i + 1 < v.size(); i += 2) std::swap(v[i], v[i + 1]);
    }
  }
  mdl::Mesh* mesh = nullptr;
  for (mdl::Mesh& m : sub_.meshes)
    if (m.skinRef == skinRef) mesh = &m;
  if (!mesh) {
    sub_.meshes.push_back({skinRef, {}, -1});
    mesh = &sub_.meshes.back();
  }
  mdl::Command command{fan, {}};
  for (const ShapeVertex& sv : v) {
    // The index is read before the vertex is pushed, so it names the one added next. Vertices are
    // not shared between commands, and the index must fit in 16 bits and the bone number in 8.
    command.vertices.push_back({int16_t(sub_.vertices.size()), 0, Texel(sv.s), Texel(sv.t)});
    sub_.vertices.push_back(sv.p.Minus(skeleton_.Rest(sv.bone)));
    sub_.vertexBones.push_back(uint8_t(sv.bone));
  }
  mesh->commands.push_back(std::move(command));
}

mdl::Submodel SubmodelBuilder::Finish(const std::string& name) {
  mdl::Submodel done = std::move(sub_);
  done.name = name;
  // A moved-from submodel has no dependable contents; the reset lets the builder start the next
  // one empty.
  sub_ = {};
  return done;
}

// Maps a normal of any length but zero to a column from 2, facing away from the light, to width -
// 3, facing it. With width 64 that is 2 to 61, and a normal square to the light gets 31.5.
float Shade(const Vec3& normal, int width) {
  const float lit = 0.5f + 0.5f * Unit(normal).Dot(LIGHT);
  return 2.0f + lit * float(width - 5);
}

// Needs at least two rings, the first and last with different centres, since they set the axis.
// All rings lie square to that one axis, even where the centres between them bend. Each vertex
// follows its own ring's bone, so a tube can span a joint.
void Tube(SubmodelBuilder& b, const Picture& picture, const std::vector<Ring>& rings,
          const Vec3& across, int segments, bool caps) {
  const Vec3 axis = Unit(rings.back().centre.Minus(rings.front().centre));
  const Vec3 e1 = Across(axis, across), e2 = axis.Cross(e1);
  auto point = [&](const Ring& ring, int j, Vec3& normal) {
    const float angle = TWO_PI * float(j) / float(segments);
    const float c = std::cos(angle), s = std::sin(angle);
    // The normal of an ellipse divides by the radii where the point multiplies, so it leans
    // towards the shorter one: radii 2 and 1 at 45 degrees give a point near (1.41, 0.71) but a
    // normal along (0.35, 0.71). Neither radius may be zero.
    normal = e1.Times(c / ring.radiusA).Plus(e2.Times(s / ring.radiusB));
    return ring.centre.Plus(e1.Times(c * ring.radiusA)).Plus(e2.Times(s * ring.radiusB));
  };
  const float rows = float(rings.size() - 1);
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    std::vector<ShapeVertex> strip;
    // Runs one step past the last segment to repeat the first column, which closes the tube.
    for (int j = 0; j <= segments; ++j) {
      for (size_t k : {i, i + 1}) {
        Vec3 normal;
        const Vec3 p = point(rings[k], j, normal);
        const float t = 1.0f + float(k) / rows * float(picture.height - 2);
        strip.push_back({rings[k].bone, p, Shade(normal, picture.width), t});
      }
    }
    b.Add(picture.skinRef, false, strip, rings[i].centre.Plus(rings[i + 1].centre).Times(0.5f));
  }
  if (!caps) return;
  for (bool front : {true, false}) {
    const Ring& ring = front ? rings.front() : rings.back();
    const Vec3 facing = front ? axis.Negated() : axis;
    const float s = Shade(facing, picture.width), t = float(picture.height) / 2.0f;
    std::vector<ShapeVertex> fan = {{ring.bone, ring.centre, s, t}};
    for (int j = 0; j <= segments; ++j) {
      Vec3 normal;
      fan.push_back({ring.bone, point(ring, j, normal), s, t});
    }
    // The ring's centre lies in the cap's own plane and could not tell front from back, so the
    // inside point is set one unit behind it.
    b.Add(picture.skinRef, true, fan, ring.centre.Minus(facing));
  }
}

void Ellipsoid(SubmodelBuilder& b, const Picture& picture, int bone, const Vec3& centre,
               const Vec3& radii, int segments, int latitudes, bool mapped) {
  auto vertex = [&](int latitude, int j) {
    const float phi = std::numbers::pi_v<float> * float(latitude) / float(latitudes);
    const float lambda = TWO_PI * float(j) / float(segments);
    const Vec3 d{std::sin(phi) * std::cos(lambda), std::sin(phi) * std::sin(lambda), std::cos(phi)};
    const Vec3 p = centre.Plus(d.ComponentProduct(radii.x, radii.y, radii.z));
    const Vec3 normal{d.x / radii.x, d.y / radii.y, d.z / radii.z};
    float s, t;
    if (mapped) {
      // The front (+x) in the middle of the picture; the texels run on past
      // its right edge behind the head, where the picture repeats.
      s = (float(j) / float(segments) + 0.5f) * float(picture.width);
      t = 0.5f + float(latitude) / float(latitudes) * float(picture.height - 1);
    } else {
      s = Shade(normal, picture.width);
      t = float(picture.height) / 2.0f;
    }
    return ShapeVertex{bone, p, s, t};
  };
  // Each pole is a fan onto its nearest ring, and strips fill the bands between. Six latitudes
  // give two fans and four strips; two give just the fans, meeting at ring 1.
  for (int pole : {0, latitudes}) {
    const int ring = pole == 0 ? 1 : latitudes - 1;
    std::vector<ShapeVertex> fan = {vertex(pole, 0)};
    for (int j = 0; j <= segments; ++j) fan.push_back(vertex(ring, j));
    b.Add(picture.skinRef, true, fan, centre);
  }
  for (int i = 1; i + 1 < latitudes; ++i) {
    std::vector<ShapeVertex> strip;
    for (int j = 0; j <= segments; ++j) {
      strip.push_back(vertex(i, j));
      strip.push_back(vertex(i + 1, j));
    }
    b.Add(picture.skinRef, false, strip, centre);
  }
}

void Cone(SubmodelBuilder& b, const Picture& picture, int bone, const Vec3& base, const Vec3& apex,
          float radius, int segments) {
  const Vec3 axis = Unit(apex.Minus(base));
  const Vec3 e1 = Across(axis, {1, 0, 0}), e2 = axis.Cross(e1);
  // Tilts the side normals towards the apex. Radius 3 and height 4 give 0.75, and the normal (1,
  // 0.75) is square to the edge (-3, 4).
  const float slope = radius / apex.Minus(base).Length();
  const float t = float(picture.height) / 2.0f;
  std::vector<ShapeVertex> side = {{bone, apex, Shade(axis, picture.width), t}};
  std::vector<ShapeVertex> bottom = {{bone, base, Shade(axis.Negated(), picture.width), t}};
  for (int j = 0; j <= segments; ++j) {
    const float angle = TWO_PI * float(j) / float(segments);
    const Vec3 out = e1.Times(std::cos(angle)).Plus(e2.Times(std::sin(angle)));
    const Vec3 p = base.Plus(out.Times(radius));
    side.push_back({bone, p, Shade(out.Plus(axis.Times(slope)), picture.width), t});
    bottom.push_back({bone, p, bottom[0].s, t});
  }
  // A quarter of the way up the axis is inside the solid, so one point serves both the side and
  // the base.
  const Vec3 inside = base.Plus(apex.Minus(base).Times(0.25f));
  b.Add(picture.skinRef, true, side, inside);
  b.Add(picture.skinRef, true, bottom, inside);
}

void Box(SubmodelBuilder& b, const Picture& picture, int bone, const Vec3& centre,
         const Vec3& half) {
  const float t = float(picture.height) / 2.0f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      Vec3 normal;
      (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = side;
      const float s = Shade(normal, picture.width);
      std::vector<ShapeVertex> face;
      for (auto [u, v] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        // Puts `side` on the face's axis and u, v on the other two in order: (side, u, v), (u,
        // side, v) or (u, v, side). The four corners run round the face, as a fan needs.
        const float c[3] = {axis == 0 ? side : u,
                            axis == 1   ? side
                            : axis == 0 ? u
                                        : v,
                            axis == 2 ? side : v};
        face.push_back({bone, centre.Plus(half.ComponentProduct(c[0], c[1], c[2])), s, t});
      }
      b.Add(picture.skinRef, true, face, centre);
    }
  }
}

// `bones` holds one bone for each line of corners, columns + 1 in all, so a sheet can bend from
// column to column.
void Sheet(SubmodelBuilder& b, const Picture& picture, const std::vector<int>& bones, int columns,
           int rows, const std::function<Vec3(int, int)>& corner) {
  for (int r = 0; r < rows; ++r) {
    std::vector<ShapeVertex> strip;
    for (int c = 0; c <= columns; ++c) {
      for (int k : {r, r + 1}) {
        const float s = 1.0f + float(c) / float(columns) * float(picture.width - 2);
        const float t = 1.0f + float(k) / float(rows) * float(picture.height - 2);
        strip.push_back({bones[size_t(c)], corner(c, k), s, t});
      }
    }
    // Both faces: the strip as given and turned round.
    const Vec3 a = strip[2].p, m = strip[1].p, z = strip[0].p;
    // Uses the same triangle in the same order as SubmodelBuilder::Add, so the first call there
    // keeps the strip and the second, with its inside point on the other side, turns it.
    const Vec3 normal = Unit(m.Minus(a).Cross(z.Minus(a)));
    const Vec3 centroid = a.Plus(m).Plus(z).Times(1.0f / 3.0f);
    b.Add(picture.skinRef, false, strip, centroid.Minus(normal));
    b.Add(picture.skinRef, false, strip, centroid.Plus(normal));
  }
}

uint32_t Argb(float r, float g, float b, bool opaque) {
  // Clamping comes first because a negative or too large float would not convert to a valid byte:
  // 300 becomes 255. Fractions are cut off.
  auto q = [](float c) { return uint32_t(std::clamp(c, 0.0f, 255.0f)); };
  return (opaque ? 0xFF000000u : 0u) | q(r) << 16 | q(g) << 8 | q(b);
}

platform::image::Image Paint(int width, int height, bool alpha,
                             const std::function<uint32_t(int, int)>& texel) {
  platform::image::Image img;
  img.width = uint32_t(width);
  img.height = uint32_t(height);
  img.hasAlpha = alpha;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) img.pixels.push_back(texel(x, y));
  return img;
}

// The colour depends on x alone, which is why shaded solids can take any row. In a width of 64,
// the last column scales the colour by about 1.19 and adds about 43, so a channel of 200 ends
// clamped at 255.
platform::image::Image Ramp(float r, float g, float b, int width, int height) {
  return Paint(width, height, false, [&](int x, int) {
    const float u = (float(x) + 0.5f) / float(width);
    const float f = 0.3f + 0.9f * u;
    const float shine = u > 0.85f ? (u - 0.85f) / 0.15f * 45.0f : 0.0f;
    return Argb(r * f + shine, g * f + shine, b * f + shine);
  });
}

// `pose` is called once a frame with a fresh Pose and the progress from 0 to 1, both ends
// included: five frames get 0, 0.25, 0.5, 0.75 and 1, a single frame 0. It fills in changes from
// the rest pose, not absolute positions.
mdl::Sequence Posed(const Skeleton& skeleton, const std::string& label, float fps, int frames,
                    const Vec3& boxMin, const Vec3& boxMax,
                    const std::function<void(int, float, Pose&)>& pose) {
  const size_t bones = skeleton.Size();
  // Ordered by bone, channel, then frame, because compression below needs a channel's whole run at
  // once.
  std::vector<std::array<std::vector<int16_t>, 6>> values(bones);
  for (int f = 0; f < frames; ++f) {
    Pose p{std::vector<Vec3>(bones), std::vector<Vec3>(bones)};
    pose(f, frames > 1 ? float(f) / float(frames - 1) : 0.0f, p);
    for (size_t i = 0; i < bones; ++i) {
      const std::array<float, 6>& scale = skeleton.Bones()[i].scale;
      const float change[6] = {p.move[i].x, p.move[i].y, p.move[i].z,
                               p.turn[i].x, p.turn[i].y, p.turn[i].z};
      for (int j = 0; j < 6; ++j)
        values[i][size_t(j)].push_back(int16_t(std::lround(change[j] / scale[size_t(j)])));
    }
  }
  mdl::Sequence s;
  s.label = label;
  s.fps = fps;
  s.frames = frames;
  s.boxMin = boxMin;
  s.boxMax = boxMax;
  s.animations.assign(1, std::vector<mdl::BoneChannels>(bones));
  for (size_t i = 0; i < bones; ++i)
    for (int j = 0; j < 6; ++j)
      s.animations[0][i][size_t(j)] = mdl::CompressChannel(values[i][size_t(j)]);
  return s;
}

}  // namespace content::shapes
