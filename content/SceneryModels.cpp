// The brooms, the flag and the sky box of the sample world.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "content/ModelContent.h"
#include "content/ModelShapes.h"

namespace content {

namespace {

using namespace shapes;
using platform::image::Image;

constexpr float PI = std::numbers::pi_v<float>;

// A fixed scramble of n, so that the pictures come out the same on every
// build.
uint32_t Scramble(uint32_t n) {
  n = (n << 13) ^ n;
  return n * (n * n * 15731u + 789221u) + 1376312589u;
}

// Twigs along x, each row of texels its own twig with gaps between, the far
// end (the right) ragged.
Image TwigPicture(float r, float g, float b) {
  constexpr int W = 64, H = 32;
  return Paint(W, H, true, [&](int x, int y) {
    // The hash takes only the row, so a whole twig shares its traits, each read from separate
    // bits: the low two leave about one row in four empty, the next used set the shade and the
    // rest the length.
    const uint32_t h = Scramble(uint32_t(y) * 7919u + 17u);
    const bool twig = (h & 3) != 0;
    // This is the first clear texel, 63 down to 50, so the last column is clear in every row.
    const int end = W - 1 - int(h >> 8) % 14;
    const float shade = 0.7f + 0.3f * float((h >> 4) & 15) / 15.0f;
    return Argb(r * shade, g * shade, b * shade, twig && x < end);
  });
}

// Shaft, binding and bristles along x through the seat at the origin, the
// bristles behind. `length` is the shaft ahead of the seat, `tail` the
// bristles' reach behind it.
struct BroomShape {
  // bandX is negative, since the binding sits behind the seat; the shaft's back end, the binding
  // and the root of the bristles are all placed from it.
  float length, shaftRadius, bandX, tail, bristleRadius;
  bool footRests;
};

// The values are the picture references built into the mesh and also the columns of each skin row
// in BroomModel; the last one is their count.
enum BroomSkin { WOOD, BAND, CORE, TWIGS, BROOM_SKIN_REFS };

mdl::Submodel BroomBody(const Skeleton& skeleton, const BroomShape& shape) {
  SubmodelBuilder b(skeleton);
  const Picture wood{WOOD, 64, 8}, band{BAND, 64, 8}, core{CORE, 64, 8}, twigs{TWIGS, 64, 32};
  const float r = shape.shaftRadius;
  Tube(b, wood, {{0, {shape.bandX, 0, 0}, r, r}, {0, {shape.length, 0, 0}, r * 0.9f, r * 0.9f}},
       {0, 0, 1}, 8);
  Ellipsoid(b, wood, 0, {shape.length, 0, 0}, {r * 1.3f, r * 1.15f, r * 1.15f}, 8, 4);
  for (float x : {shape.bandX, shape.bandX - 3.5f})
    Tube(b, band, {{0, {x, 0, 0}, r * 1.8f, r * 1.8f}, {0, {x - 2.0f, 0, 0}, r * 1.8f, r * 1.8f}},
         {0, 0, 1}, 8);
  // The bristles start 1 behind the front of the first ring, so the ring hides their root. With
  // bandX -18 and tail 30 they run from -19 to -49.
  const float start = shape.bandX - 1.0f, end = start - shape.tail;
  Cone(b, core, 1, {end + 4, 0, 0}, {start, 0, 0}, shape.bristleRadius * 0.8f, 8);
  // Crossed cards of twigs round the core, cut out by their picture.
  for (int k = 0; k < 4; ++k) {
    // Half a turn is enough, since each card reaches out to both sides of the axis: four cards at
    // 0, 45, 90 and 135 degrees show eight fins.
    const float a = PI * float(k) / 4.0f;
    const Vec3 across{0, std::cos(a), std::sin(a)};
    Sheet(b, twigs, {1, 1}, 1, 1, [&](int c, int row) {
      // Column 0 is the root and column 1 the tips, to match the ragged right edge of TwigPicture.
      // The root's half-width of 1.6 shaft radii stays under the rings' 1.8.
      const float x = c == 0 ? start : end;
      const float half = c == 0 ? r * 1.6f : shape.bristleRadius;
      return Vec3{x, 0, 0}.Plus(across.Times(row == 0 ? half : -half));
    });
  }
  if (shape.footRests) {
    // The struts and pedals use the BAND picture, so they change with the skin family, and bone 0,
    // so they stay put while the bristles move.
    for (float side : {1.0f, -1.0f}) {
      Tube(b, band, {{0, {-2, 0, -r}, 0.6f, 0.6f}, {0, {-7, 6 * side, -13}, 0.6f, 0.6f}}, {1, 0, 0},
           5);
      Box(b, band, 0, {-7, 6 * side, -13.5f}, {3, 2, 0.6f});
    }
  }
  return b.Finish("broom");
}

// A flag's cloth: the family's colour with a pale disc, a swallowtail cut
// out of its far end.
Image ClothPicture(float r, float g, float b) {
  constexpr int W = 64, H = 32;
  return Paint(W, H, true, [&](int x, int y) {
    const float u = (float(x) + 0.5f) / W, v = (float(y) + 0.5f) / H;
    const bool notch = u > 0.8f && std::fabs(v - 0.5f) < (u - 0.8f) * 1.6f;
    // u is doubled because the picture is twice as wide as it is tall; the disc then comes out
    // round, about 7 texels in radius.
    const bool disc = std::hypot((u - 0.35f) * 2.0f, v - 0.5f) < 0.22f;
    const float shade = 0.85f + 0.15f * std::sin(u * 9.0f);
    return disc ? Argb(240 * shade, 230 * shade, 200 * shade, !notch)
                : Argb(r * shade, g * shade, b * shade, !notch);
  });
}

// A side of the sky: sky fading to a pale horizon halfway down, far hills
// that repeat round the four sides, hazy land below.
Image SkySidePicture() {
  constexpr int W = 256, H = 128;
  return Paint(W, H, false, [](int x, int y) {
    const float u = float(x) / W, v = (float(y) + 0.5f) / H;
    // Whole numbers of waves, 3 and 7, fit across the width, so the hill line meets itself where
    // one side joins the next. A fractional count would show a step at the corners of the box.
    const float hill = 0.5f - 0.06f * (0.6f + 0.4f * std::sin(u * 2 * PI * 3 + 1.0f)) -
                       0.025f * std::sin(u * 2 * PI * 7);
    if (v >= 0.5f) {
      const float k = (v - 0.5f) / 0.5f;
      return Argb(120 - 60 * k, 140 - 60 * k, 110 - 50 * k);
    }
    if (v >= hill) return Argb(110, 110, 150);
    // Soft clouds strung along the sky, wider than they are tall.
    float cloud = 0;
    for (uint32_t i = 0; i < 7; ++i) {
      const float cu = float(Scramble(i * 31u + 5u) % 1000) / 1000.0f;
      // Centres lie between 0.18 and 0.36 of the height, which keeps clouds off the top edge,
      // where the plain top face would cut them short.
      const float cv = 0.18f + 0.18f * float(Scramble(i * 17u + 3u) % 100) / 100.0f;
      float du = std::fabs(u - cu);
      du = std::min(du, 1.0f - du);  // round the four sides
      cloud += std::exp(-(du * du) / 0.0025f - (v - cv) * (v - cv) / 0.0012f);
    }
    // Overlapping clouds add up, so the sum is capped before scaling; the whitest spot is 80
    // percent of the way from sky to white.
    cloud = std::min(cloud, 1.0f) * 0.8f;
    const float k = v / 0.5f;
    // k is near 0 at the top, where the colour is about 70, 110, 200, the same as the top face in
    // SkyBoxModel; change both together or a seam shows.
    const float sky[3] = {70 + 150 * k, 110 + 120 * k, 200 + 45 * k};
    return Argb(sky[0] + (255 - sky[0]) * cloud, sky[1] + (255 - sky[1]) * cloud,
                sky[2] + (255 - sky[2]) * cloud);
  });
}

Image FlatPicture(float r, float g, float b, float variation) {
  constexpr int W = 64, H = 64;
  return Paint(W, H, false, [&](int x, int y) {
    // Each texel gets its own brightness, within half of `variation` either side of 1: 0.25 gives
    // 0.875 to 1.125.
    const float k = 1.0f + variation * (float(Scramble(uint32_t(y * W + x)) & 255) / 255.0f - 0.5f);
    return Argb(r * k, g * k, b * k);
  });
}

}  // namespace

// Builds the mesh and its motion once, then adds four textures and a skin row for each family, so
// the families differ only in their pictures. Kind 2 is the racing broom; any other kind gets the
// plain shape.
SampleModel BroomModel(int kind) {
  const std::string stem = "broom" + std::to_string(kind);
  SampleModel out(stem + ".mdl");
  mdl::Model& m = out.model;
  Skeleton skeleton;
  skeleton.Add("shaft", -1, {0, 0, 0});
  skeleton.Add("bristles", 0, {kind == 1 ? -20.0f : -23.0f, 0, 0});
  m.bones = skeleton.Bones();
  const bool racing = kind == 2;
  const BroomShape shape = racing ? BroomShape{54, 1.3f, -20, 34, 6.0f, true}
                                  : BroomShape{46, 1.5f, -18, 30, 7.5f, false};
  m.bodyParts.push_back({"broom", 1, {BroomBody(skeleton, shape)}});
  // The bristles rustle a little.
  m.sequences.push_back(
      Posed(skeleton, "idle", 8, 9, {-56, -9, -15}, {56, 9, 9}, [](int, float t, Pose& p) {
        // Only bone 1 turns. The two swings make one and two full cycles as t goes from 0 to 1, so
        // the end matches the start.
        p.turn[1].z = 0.03f * std::sin(2 * PI * t);
        p.turn[1].y = 0.02f * std::sin(4 * PI * t);
      }));

  // Two families: the first the plain finish, the second the dearer one.
  struct Finish {
    float wood[3], band[3], twigs[3];
  };
  const std::array<Finish, 2> finishes =
      racing ? std::array<Finish, 2>{Finish{{40, 36, 40}, {200, 204, 214}, {222, 186, 84}},
                                     {{236, 226, 200}, {224, 176, 48}, {196, 70, 40}}}
             : std::array<Finish, 2>{Finish{{168, 116, 64}, {90, 62, 40}, {212, 180, 96}},
                                     {{112, 42, 32}, {200, 170, 60}, {150, 100, 50}}};
  for (int f = 0; f < 2; ++f) {
    const Finish& finish = finishes[f];
    const std::string n = std::to_string(f);
    // Index of this family's first texture: 0, then 4. The four pushes below must keep the order
    // that the skin row assumes.
    const int16_t first = int16_t(m.textures.size());
    m.textures.push_back({stem + "_wood" + n + ".bmp", 0, 64, 8});
    m.textures.push_back({stem + "_band" + n + ".bmp", 0, 64, 8});
    m.textures.push_back({stem + "_core" + n + ".bmp", 0, 64, 8});
    m.textures.push_back({stem + "_twigs" + n + ".tga", 0, 64, 32});
    out.pictures.push_back(
        {m.textures[size_t(first)].name, Ramp(finish.wood[0], finish.wood[1], finish.wood[2])});
    out.pictures.push_back(
        {m.textures[size_t(first + 1)].name, Ramp(finish.band[0], finish.band[1], finish.band[2])});
    out.pictures.push_back(
        {m.textures[size_t(first + 2)].name,
         Ramp(finish.twigs[0] * 0.7f, finish.twigs[1] * 0.7f, finish.twigs[2] * 0.7f)});
    out.pictures.push_back({m.textures[size_t(first + 3)].name,
                            TwigPicture(finish.twigs[0], finish.twigs[1], finish.twigs[2])});
    std::vector<int16_t> row(BROOM_SKIN_REFS);
    row[WOOD] = first;
    row[BAND] = int16_t(first + 1);
    row[CORE] = int16_t(first + 2);
    row[TWIGS] = int16_t(first + 3);
    m.skins.push_back(row);
  }
  return out;
}

SampleModel FlagModel() {
  SampleModel out("flag1.mdl");
  mdl::Model& m = out.model;
  // Its textures live in "flag1T.mdl" and its waving in "flag101.mdl".
  m.separateTextures = true;
  m.groupCount = 2;
  Skeleton skeleton;
  skeleton.Add("pole", -1, {0, 0, 0});
  int previous = 0;
  std::vector<int> columns;
  for (int c = 0; c < 4; ++c) {
    // Each bone hangs from the one before, the first from the pole, so a turn near the pole
    // carries the rest of the cloth with it.
    previous =
        skeleton.Add("cloth" + std::to_string(c), previous, {1.5f + 15.0f * float(c), 0, 138});
    columns.push_back(previous);
  }
  // Four cells need five columns of points, so the free edge rides on the last bone as well.
  columns.push_back(previous);
  m.bones = skeleton.Bones();

  enum { POLE, CLOTH, KNOB };
  SubmodelBuilder b(skeleton);
  Tube(b, {POLE, 64, 8}, {{0, {0, 0, 0}, 1.6f, 1.6f}, {0, {0, 0, 140}, 1.3f, 1.3f}}, {1, 0, 0}, 8);
  Ellipsoid(b, {KNOB, 64, 8}, 0, {0, 0, 141.5f}, {2.4f, 2.4f, 2.4f}, 8, 5);
  // The columns lie at the same x as the bones above, so the cloth bends along them. Each column
  // is 1.5 lower than the last, which makes the far edge sag by 6.
  Sheet(b, {CLOTH, 64, 32}, columns, 4, 2, [](int c, int r) {
    return Vec3{1.5f + 15.0f * float(c), 0, 138.0f - 18.0f * float(r) - 1.5f * float(c)};
  });
  m.bodyParts.push_back({"flag", 1, {b.Finish("flag")}});

  const Vec3 boxMin{-4, -12, 0}, boxMax{64, 12, 144};
  m.sequences.push_back(Posed(skeleton, "still", 10, 1, boxMin, boxMax, [](int, float, Pose&) {}));
  // Each bone lags 0.9 behind the one before, which sends the ripple outward from the pole; one
  // whole cycle over t lets it repeat without a jump.
  mdl::Sequence wave = Posed(skeleton, "idle", 10, 17, boxMin, boxMax, [](int, float t, Pose& p) {
    for (int c = 1; c <= 4; ++c)
      p.turn[size_t(c)].z = 0.22f * std::sin(2 * PI * t - 0.9f * float(c));
  });
  wave.group = 1;
  m.sequences.push_back(wave);

  m.textures = {{"flag1_pole.bmp", 0, 64, 8},
                {"flag1_knob.bmp", 0, 64, 8},
                {"flag1_cloth0.tga", 0, 64, 32},
                {"flag1_cloth1.tga", 0, 64, 32}};
  out.pictures = {{"flag1_pole.bmp", Ramp(220, 220, 214)},
                  {"flag1_knob.bmp", Ramp(230, 186, 60)},
                  {"flag1_cloth0.tga", ClothPicture(196, 36, 40)},
                  {"flag1_cloth1.tga", ClothPicture(36, 70, 190)}};
  // Columns follow the enum (pole, cloth, knob), not the texture list, where the knob comes before
  // the cloths: hence 0, 2, 1. The second family swaps only the cloth, 3 for 2.
  m.skins = {{0, 2, 1}, {0, 3, 1}};
  return out;
}

SampleModel SkyBoxModel() {
  SampleModel out("skybox.mdl");
  mdl::Model& m = out.model;
  Skeleton skeleton;
  skeleton.Add("sky", -1, {0, 0, 0});
  m.bones = skeleton.Bones();
  constexpr float H = 4000.0f;
  m.sequences.push_back(
      Posed(skeleton, "idle", 10, 1, {-H, -H, -H}, {H, H, H}, [](int, float, Pose&) {}));

  enum { SIDE, TOP, GROUND };
  SubmodelBuilder b(skeleton);
  // Seen from the centre: each face turned inwards. The sides go round
  // once, each over the whole side picture.
  const Vec3 corners[4] = {{H, H, 0}, {-H, H, 0}, {-H, -H, 0}, {H, -H, 0}};
  // Each side starts at the corner where the previous one ended, so u 256 meets u 0 of the same
  // picture. The picture spans H down to -H, which puts the painted horizon at z 0, level with the
  // centre.
  for (int i = 0; i < 4; ++i) {
    const Vec3 a = corners[i], c = corners[(i + 1) % 4];
    b.Add(SIDE, false,
          {{0, {a.x, a.y, H}, 0, 0},
           {0, {a.x, a.y, -H}, 0, 128},
           {0, {c.x, c.y, H}, 256, 0},
           {0, {c.x, c.y, -H}, 256, 128}},
          {0, 0, 0}, true);
  }
  for (float z : {H, -H}) {
    std::vector<ShapeVertex> face;
    for (int i = 0; i < 4; ++i)
      face.push_back({0,
                      {corners[i].x, corners[i].y, z},
                      i == 1 || i == 2 ? 0.0f : 64.0f,
                      i < 2 ? 0.0f : 64.0f});
    b.Add(z > 0 ? TOP : GROUND, true, face, {0, 0, 0}, true);
  }
  m.bodyParts.push_back({"sky", 1, {b.Finish("sky")}});
  m.textures = {{"skybox_side.bmp", 0, 256, 128},
                {"skybox_top.bmp", 0, 64, 64},
                {"skybox_ground.bmp", 0, 64, 64}};
  out.pictures = {{"skybox_side.bmp", SkySidePicture()},
                  {"skybox_top.bmp", FlatPicture(70, 110, 200, 0.06f)},
                  {"skybox_ground.bmp", FlatPicture(60, 80, 50, 0.25f)}};
  // Here the enum and the texture list share one order, so the only family maps straight across.
  m.skins = {{0, 1, 2}};
  return out;
}

}  // namespace content
