// The rider "boy1.mdl": a young wizard in robe and pointed hat, seated on his
// broom and flying along the file's x axis. His rest pose is the seat of slow
// flight; every sequence turns bones away from it.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/ModelContent.h"
#include "content/ModelShapes.h"

namespace content {

namespace {

using namespace shapes;
using platform::image::Image;

constexpr float PI = std::numbers::pi_v<float>;

// The robe (and the scarf's stripe) of each skin family: the rivals draw
// families 1 to 7.
constexpr float ROBES[8][3] = {{40, 72, 176},  {176, 36, 36},  {36, 132, 64},  {206, 162, 40},
                               {112, 52, 156}, {214, 112, 32}, {30, 140, 144}, {70, 70, 82}};

// Skin references, in the order of each skin-table row.
enum Skin { FACE, HANDS, ROBE, HAT, SCARF, BOOTS, LEGS, SKIN_REFS };

// The bones, in the table's order (parents first).
enum RiderBone {
  ROOT,
  PELVIS,
  SPINE,
  CHEST,
  HEAD,
  ARM_L,
  FOREARM_L,
  HAND_L,
  ARM_R,
  FOREARM_R,
  HAND_R,
  THIGH_L,
  SHIN_L,
  FOOT_L,
  THIGH_R,
  SHIN_R,
  FOOT_R,
  SCARF_0,
  SCARF_1,
  SCARF_2,
};

Skeleton RiderSkeleton() {
  Skeleton s;
  s.Add("root", -1, {0, 0, 0});
  s.Add("pelvis", ROOT, {0, 0, 30});
  s.Add("spine", PELVIS, {0, 0, 37});
  s.Add("chest", SPINE, {0, 0, 45});
  s.Add("head", CHEST, {0, 0, 55});
  for (float side : {1.0f, -1.0f}) {
    const int arm = s.Add(side > 0 ? "arm_l" : "arm_r", CHEST, {0, 8.5f * side, 52});
    const int forearm = s.Add(side > 0 ? "forearm_l" : "forearm_r", arm, {6, 10 * side, 43});
    s.Add(side > 0 ? "hand_l" : "hand_r", forearm, {14.5f, 3.5f * side, 32});
  }
  for (float side : {1.0f, -1.0f}) {
    const int thigh = s.Add(side > 0 ? "thigh_l" : "thigh_r", PELVIS, {1, 5 * side, 30});
    const int shin = s.Add(side > 0 ? "shin_l" : "shin_r", thigh, {13, 7 * side, 27});
    s.Add(side > 0 ? "foot_l" : "foot_r", shin, {10, 7 * side, 12});
  }
  s.Add("scarf0", CHEST, {-2, 0, 54});
  s.Add("scarf1", SCARF_0, {-10, 0, 52.5f});
  s.Add("scarf2", SCARF_1, {-18, 0, 51});
  return s;
}

// Pictures of the shapes, by skin reference.
const Picture FACE_PICTURE{FACE, 64, 32};
const Picture HANDS_PICTURE{HANDS, 64, 8};
const Picture ROBE_PICTURE{ROBE, 64, 8};
const Picture HAT_PICTURE{HAT, 64, 8};
const Picture SCARF_PICTURE{SCARF, 64, 16};
const Picture BOOTS_PICTURE{BOOTS, 64, 8};
const Picture LEGS_PICTURE{LEGS, 64, 8};

// One level of detail: `segments` around the tubes.
mdl::Submodel RiderBody(const Skeleton& skeleton, int detail) {
  const int segments = std::array{10, 7, 5}[size_t(detail)];
  const int round = std::array{8, 6, 4}[size_t(detail)];
  SubmodelBuilder b(skeleton);
  const Vec3 ahead{1, 0, 0};

  // Body, robe falling over the lap, neck, head and hat.
  Tube(b, ROBE_PICTURE,
       {{PELVIS, {0, 0, 30}, 5.5f, 6.5f},
        {SPINE, {0, 0, 38}, 5.0f, 6.0f},
        {CHEST, {0.5f, 0, 46}, 5.5f, 7.5f},
        {CHEST, {0, 0, 53}, 4.0f, 6.5f}},
       ahead, segments);
  Tube(b, ROBE_PICTURE, {{PELVIS, {0, 0, 32}, 6.0f, 7.0f}, {PELVIS, {9, 0, 25}, 5.0f, 8.5f}},
       {0, 0, 1}, segments);
  Tube(b, HANDS_PICTURE, {{CHEST, {0, 0, 52}, 2.2f, 2.2f}, {HEAD, {0.5f, 0, 58}, 2.2f, 2.2f}},
       ahead, segments);
  Ellipsoid(b, FACE_PICTURE, HEAD, {1, 0, 62}, {5.5f, 5.0f, 6.2f}, round + 4, round, true);
  Tube(b, HAT_PICTURE, {{HEAD, {0.5f, 0, 66.2f}, 8.5f, 8.5f}, {HEAD, {0.5f, 0, 67.2f}, 8.0f, 8.0f}},
       ahead, segments + 2);
  Cone(b, HAT_PICTURE, HEAD, {0, 0, 67}, {-6, 0, 80}, 5.2f, segments);

  for (float side : {1.0f, -1.0f}) {
    const int arm = side > 0 ? ARM_L : ARM_R, forearm = arm + 1, hand = arm + 2;
    const int thigh = side > 0 ? THIGH_L : THIGH_R, shin = thigh + 1, foot = thigh + 2;
    // Sleeves down to the hands on the shaft.
    Tube(b, ROBE_PICTURE,
         {{arm, {0, 8.5f * side, 52}, 2.4f, 2.4f}, {arm, {6, 10 * side, 43}, 2.2f, 2.2f}}, ahead,
         segments);
    Tube(b, ROBE_PICTURE,
         {{forearm, {6, 10 * side, 43}, 2.1f, 2.1f},
          {forearm, {14.5f, 3.5f * side, 32}, 1.8f, 1.8f}},
         {0, 0, 1}, segments);
    Ellipsoid(b, ROBE_PICTURE, arm, {0, 8.5f * side, 52}, {2.7f, 2.7f, 2.7f}, round, round / 2 + 1);
    Ellipsoid(b, ROBE_PICTURE, forearm, {6, 10 * side, 43}, {2.3f, 2.3f, 2.3f}, round,
              round / 2 + 1);
    Ellipsoid(b, HANDS_PICTURE, hand, {16, 2.5f * side, 30.3f}, {2.4f, 1.9f, 2.2f}, round,
              round / 2 + 1);
    // Legs bent at the knee, boots forward.
    Tube(b, LEGS_PICTURE,
         {{thigh, {1, 5 * side, 30}, 3.0f, 3.0f}, {thigh, {13, 7 * side, 27}, 2.6f, 2.6f}},
         {0, 0, 1}, segments);
    Tube(b, LEGS_PICTURE,
         {{shin, {13, 7 * side, 27}, 2.5f, 2.5f}, {shin, {10, 7 * side, 12}, 2.0f, 2.0f}}, ahead,
         segments);
    Ellipsoid(b, LEGS_PICTURE, shin, {13, 7 * side, 27}, {2.7f, 2.7f, 2.7f}, round, round / 2 + 1);
    Box(b, BOOTS_PICTURE, foot, {12.5f, 7 * side, 9.5f}, {4.5f, 2.3f, 2.6f});
  }

  // The scarf streams out behind, hanging from the neck.
  Sheet(b, SCARF_PICTURE, {SCARF_0, SCARF_0, SCARF_1, SCARF_2, SCARF_2}, 4, 1, [](int c, int r) {
    const float x = -2.0f - 6.5f * float(c);
    return Vec3{x, 0.6f * std::sin(float(c) * 1.3f), 55.0f - 1.6f * float(c) - 4.5f * float(r)};
  });
  return b.Finish(std::array{"body_high", "body_middle", "body_low"}[size_t(detail)]);
}

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// A curve through keys (time, value) with eased steps between them.
float Keyed(std::initializer_list<std::pair<float, float>> keys, float t) {
  auto it = keys.begin();
  float value = it->second;
  for (auto prev = it++; it != keys.end(); prev = it++) {
    if (t <= it->first)
      return prev->second +
             (it->second - prev->second) * Smooth((t - prev->first) / (it->first - prev->first));
    value = it->second;
  }
  return value;
}

// Leaning into fast flight: 0 upright, 1 flat along the broom. The arms
// turn back as the body leans so that the hands stay near the shaft.
void Lean(Pose& p, float lean) {
  p.turn[SPINE].y += 0.30f * lean;
  p.turn[CHEST].y += 0.14f * lean;
  p.turn[HEAD].y -= 0.40f * lean;
  for (int arm : {ARM_L, ARM_R}) {
    p.turn[arm].y -= 0.20f * lean;
    p.turn[arm + 1].y -= 0.35f * lean;
  }
  p.turn[SCARF_0].y -= 0.35f * lean;
}

// The scarf and the body's sway in the wind of flight.
void Wind(Pose& p, float phase, float strength, int beats) {
  const float w = 2.0f * PI * phase * float(beats);
  p.move[PELVIS].z += 0.8f * strength * std::sin(w);
  p.turn[SCARF_0].z += 0.12f * strength * std::sin(w);
  p.turn[SCARF_1].z += 0.20f * strength * std::sin(w - 0.8f);
  p.turn[SCARF_2].z += 0.26f * strength * std::sin(w - 1.6f);
  p.turn[SCARF_1].y += 0.10f * strength * std::sin(w + 0.5f);
}

std::vector<mdl::Sequence> RiderSequences(const Skeleton& s) {
  const Vec3 boxMin{-16, -16, 0}, boxMax{16, 16, 72};
  std::vector<mdl::Sequence> list;
  auto add = [&](const char* label, float fps, int frames, auto pose) {
    list.push_back(Posed(s, label, fps, frames, boxMin, boxMax, pose));
  };
  add("fly1", 12, 16, [](int, float t, Pose& p) {
    Wind(p, t, 1.0f, 1);
    p.turn[SPINE].y += 0.04f * std::sin(2 * PI * t + 1);
    p.turn[HEAD].z += 0.08f * std::sin(2 * PI * t);
    for (int thigh : {THIGH_L, THIGH_R}) p.turn[thigh].y += 0.06f * std::sin(2 * PI * t + 2);
  });
  add("from_slow_to_fast", 12, 9, [](int, float t, Pose& p) {
    Lean(p, Smooth(t));
    Wind(p, t, 1.0f, 1);
  });
  add("fly_fast", 15, 13, [](int, float t, Pose& p) {
    Lean(p, 1.0f);
    Wind(p, t, 0.6f, 2);
    p.turn[SCARF_1].z += 0.15f * std::sin(6 * PI * t);
    p.turn[SCARF_2].z += 0.25f * std::sin(6 * PI * t - 1);
  });
  add("from_fast_to_slow", 12, 9, [](int, float t, Pose& p) {
    Lean(p, 1.0f - Smooth(t));
    Wind(p, t, 1.0f, 1);
  });
  add("fly_run1", 12, 13, [](int, float t, Pose& p) {
    const float w = 2 * PI * t;
    Lean(p, 0.15f);
    p.move[PELVIS].z += 1.0f * std::fabs(std::sin(w));
    p.turn[THIGH_L].y += 0.6f * std::sin(w);
    p.turn[THIGH_R].y -= 0.6f * std::sin(w);
    p.turn[SHIN_L].y += 0.5f * std::sin(w + 1.2f);
    p.turn[SHIN_R].y -= 0.5f * std::sin(w + 1.2f);
    Wind(p, t, 0.5f, 2);
  });
  // Hit reactions: a jolt that dies away.
  struct Jolt {
    const char* label;
    float roll, pitch;
  };
  for (const Jolt& jolt : {Jolt{"pain_left", 1.0f, 0.0f}, Jolt{"pain_right", -1.0f, 0.0f},
                           Jolt{"pain_forward", 0.0f, -1.0f}}) {
    const float roll = jolt.roll, pitch = jolt.pitch;
    add(jolt.label, 15, 10, [roll, pitch](int, float t, Pose& p) {
      const float k = std::sin(PI * t) * (1.0f - 0.3f * t);
      p.turn[SPINE].x += 0.45f * roll * k;
      p.turn[HEAD].x += 0.35f * roll * k;
      p.turn[SPINE].y += 0.45f * pitch * k;
      p.turn[HEAD].y += 0.30f * pitch * k;
      const int flung = roll > 0 ? ARM_L : ARM_R;
      if (roll != 0) p.turn[flung].x += -0.7f * roll * k;
      if (pitch != 0) {
        p.turn[ARM_L].y -= 1.3f * k;
        p.turn[ARM_R].y -= 1.3f * k;
        p.turn[THIGH_L].y -= 0.3f * k;
        p.turn[THIGH_R].y -= 0.3f * k;
      }
      Wind(p, t, 1.0f, 1);
    });
  }
  // The right arm swings back, then over the head and forward.
  add("throw_fast", 12, 8, [](int, float t, Pose& p) {
    p.turn[ARM_R].y += Keyed({{0, 0}, {0.3f, 0.9f}, {0.55f, -2.6f}, {0.8f, -1.3f}, {1, 0}}, t);
    p.turn[FOREARM_R].y += Keyed({{0, 0}, {0.3f, -0.6f}, {0.55f, -0.4f}, {1, 0}}, t);
    p.turn[CHEST].z += Keyed({{0, 0}, {0.3f, -0.25f}, {0.55f, 0.3f}, {1, 0}}, t);
    Wind(p, t, 0.6f, 1);
  });
  add("fall1", 10, 13, [](int, float t, Pose& p) {
    const float k = std::sin(PI * t);
    p.turn[PELVIS].y += 2 * PI * t;  // a whole somersault about the seat
    p.turn[ARM_L].x -= 1.2f * k;
    p.turn[ARM_R].x += 1.2f * k;
    p.turn[THIGH_L].x -= 0.5f * k;
    p.turn[THIGH_R].x += 0.5f * k;
    Wind(p, t, 1.0f, 2);
  });
  return list;
}

Image FacePicture() {
  // Wrapped round the head: s is the longitude with the front in the
  // middle, t the latitude from the top. Lit like the other shapes.
  constexpr int W = 64, H = 32;
  const Vec3 light = Vec3{0.35f, 0.55f, 0.75f}.Normalize();
  return Paint(W, H, false, [&](int x, int y) {
    const float u = (float(x) + 0.5f) / W, v = (float(y) + 0.5f) / H;
    const float lambda = (u - 0.5f) * 2 * PI, phi = v * PI;
    const Vec3 n{std::sin(phi) * std::cos(lambda), std::sin(phi) * std::sin(lambda), std::cos(phi)};
    const float lit = 0.45f + 0.65f * (0.5f + 0.5f * n.Dot(light));
    float r = 238, g = 190, b = 152;  // skin
    const float front = std::fabs(u - 0.5f);
    if (v < 0.34f + 0.12f * std::min(1.0f, front * 5) || front > 0.3f) {
      r = 120, g = 72, b = 36;  // hair: above the brow and all round the back
    }
    for (float eye : {0.44f, 0.56f})
      if (std::hypot((u - eye) * 2.2f, v - 0.5f) < 0.055f) r = g = b = 30;
    if (front < 0.05f && std::fabs(v - 0.68f) < 0.025f) r = 170, g = 70, b = 70;  // mouth
    return Argb(r * lit, g * lit, b * lit);
  });
}

// Stripes of the family's colour and cream along the scarf, its far end
// (the right) frayed into strands that the game cuts out.
Image ScarfPicture(const float (&colour)[3]) {
  constexpr int W = 64, H = 16;
  return Paint(W, H, true, [&](int x, int y) {
    const bool stripe = (x / 8) % 2 == 0;
    const float shade = 0.8f + 0.2f * std::sin(float(y) * 0.6f);
    bool opaque = y > 0 && y < H - 1;
    if (x >= W - 10) opaque = opaque && (y % 3 != 0) && x < W - 2 - (y * 7) % 5;
    return stripe ? Argb(colour[0] * shade, colour[1] * shade, colour[2] * shade, opaque)
                  : Argb(236 * shade, 226 * shade, 190 * shade, opaque);
  });
}

}  // namespace

SampleModel RiderModel() {
  SampleModel out("boy1.mdl");
  mdl::Model& m = out.model;
  const Skeleton skeleton = RiderSkeleton();
  m.bones = skeleton.Bones();
  m.sequences = RiderSequences(skeleton);

  // Textures: the shared ones first, then a robe and a scarf per family.
  auto texture = [&](const std::string& name, const Picture& p, Image image) {
    m.textures.push_back({name, 0, p.width, p.height});
    out.pictures.push_back({name, std::move(image)});
    return int16_t(m.textures.size() - 1);
  };
  const int16_t face = texture("boy1_face.bmp", FACE_PICTURE, FacePicture());
  const int16_t hands = texture("boy1_hands.bmp", HANDS_PICTURE, Ramp(236, 186, 148));
  const int16_t hat = texture("boy1_hat.bmp", HAT_PICTURE, Ramp(46, 40, 70));
  const int16_t boots = texture("boy1_boots.bmp", BOOTS_PICTURE, Ramp(92, 56, 30));
  const int16_t legs = texture("boy1_legs.bmp", LEGS_PICTURE, Ramp(62, 60, 74));
  for (int f = 0; f < 8; ++f) {
    const int16_t robe = texture("boy1_robe" + std::to_string(f) + ".bmp", ROBE_PICTURE,
                                 Ramp(ROBES[f][0], ROBES[f][1], ROBES[f][2]));
    const int16_t scarf =
        texture("boy1_scarf" + std::to_string(f) + ".tga", SCARF_PICTURE, ScarfPicture(ROBES[f]));
    std::vector<int16_t> row(SKIN_REFS);
    row[FACE] = face;
    row[HANDS] = hands;
    row[ROBE] = robe;
    row[HAT] = hat;
    row[SCARF] = scarf;
    row[BOOTS] = boots;
    row[LEGS] = legs;
    m.skins.push_back(row);
  }

  mdl::BodyPart body{"body", 1, {}};
  for (int detail = 0; detail < 3; ++detail) body.submodels.push_back(RiderBody(skeleton, detail));
  m.bodyParts.push_back(std::move(body));

  // 0: where the broom's seat is, just under the pelvis; 1: the right hand.
  m.attachments = {{PELVIS, {0, 0, -1.5f}}, {HAND_R, {1.5f, -0.5f, -1.5f}}};
  return out;
}

}  // namespace content
