#include "content/ObstacleContent.h"

#include <string>

namespace content {

namespace {

constexpr int KIND_COUNT = 6;

PrimitiveInstance Part(const char* definition, const Vec3& pos) {
  PrimitiveInstance part{definition, {}};
  part.keys.pos = pos;
  return part;
}

// An arch between two posts; the three parts each turn the figure, so it
// turns at three times its speed, 24 degrees a second.
FigureDescription TurningGate() {
  FigureDescription f;
  f.drotateVector = Vec3{0, 1, 0};
  f.drotateAngleVector = 8.0f;
  f.parts = {Part("gate_arch", {0, 0, 0}), Part("gate_post", {-700, 400, 0}),
             Part("gate_post", {700, 400, 0})};
  return f;
}

// Two rotors turning opposite ways on a tower, across the track.
FigureDescription SwingingBlades() {
  FigureDescription f;
  PrimitiveInstance hub = Part("blade_hub", {0, 900, 0});
  hub.keys.rotate = Vec4(1, 0, 0, 90);  // its axis along the track
  PrimitiveInstance back = Part("blade_rotor", {0, 900, 70});
  back.keys.rotateAngleVector = -70.0f;
  back.keys.rotate = Vec4(0, 0, 1, 45);
  f.parts = {Part("gate_post", {0, 400, 0}), hub, Part("blade_rotor", {0, 900, -70}), back};
  return f;
}

// Three hoops along the track, each pulsing to its own beat, the group
// rising and sinking.
FigureDescription PulsingRings() {
  FigureDescription f;
  f.dmove = Vec5(0, 1, 0, 100, 6);
  const float periods[] = {4, 3, 5};
  for (int i = 0; i < 3; ++i) {
    PrimitiveInstance ring = Part("pulse_ring", {0, 450, float(i - 1) * 700});
    ring.keys.pulse = Vec4(0.25f, 0.25f, 0.25f, periods[i]);
    f.parts.push_back(ring);
  }
  return f;
}

// Four posts sliding across the track, each the other way from the last.
FigureDescription MovingPosts() {
  FigureDescription f;
  for (int i = 0; i < 4; ++i) {
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    PrimitiveInstance post = Part("slide_post", {-300 * side, 320, float(i) * 300 - 450});
    post.keys.move = Vec5(side, 0, 0, 300, 4);
    f.parts.push_back(post);
  }
  return f;
}

// Bricks in 45 of the 72 cells of a wall 1200 wide and 600 high.
FigureDescription Wall() {
  FigureDescription f;
  f.type = 1;
  f.chaosBox = Vec3{1200, 600, 0};
  f.wallWidth = 12;
  f.wallHeight = 6;
  for (int i = 0; i < 45; ++i) f.parts.push_back(Part("wall_brick", {}));
  return f;
}

// Tumbling crates scattered through a box, the whole cloud turning slowly.
FigureDescription ChaosBox() {
  FigureDescription f;
  f.type = 2;
  f.chaosBox = Vec3{1400, 900, 1400};
  f.drotateVector = Vec3{0, 1, 0};
  f.drotateAngleVector = 1.0f;
  for (int i = 0; i < 14; ++i) f.parts.push_back(Part("chaos_crate", {}));
  return f;
}

FigureDescription Kind(int kind) {
  switch (kind) {
    case 0:
      return TurningGate();
    case 1:
      return SwingingBlades();
    case 2:
      return PulsingRings();
    case 3:
      return MovingPosts();
    case 4:
      return Wall();
    default:
      return ChaosBox();
  }
}

}  // namespace

std::vector<PrimitiveDefinition> ObstacleDefinitions() {
  PrimitiveDefinition arch = ScaledDefinition("gate_arch", "arch.x", 1.6f);
  arch.keys.collisionMove = Vec4(1.2f, 2, 0.6f, 1.2f);
  PrimitiveDefinition post = ScaledDefinition("gate_post", "post.x", 1.0f);
  post.keys.collisionMove = Vec4(1.5f, 2, 0.6f, 1.2f);
  PrimitiveDefinition rotor = ScaledDefinition("blade_rotor", "blade.x", 1.0f);
  rotor.keys.rotateVector = Vec3{0, 0, 1};
  rotor.keys.rotateAngleVector = 70.0f;
  rotor.keys.collisionMove = Vec4(0.8f, 3, 0.4f, 1);
  rotor.keys.collisionRotate = Vec3{4, 0.8f, 1.5f};
  PrimitiveDefinition hub = ScaledDefinition("blade_hub", "cylinder.x", 0.5f);
  PrimitiveDefinition ring = ScaledDefinition("pulse_ring", "ring.x", 1.2f);
  ring.keys.collisionMove = Vec4(0.6f, 2, 0.3f, 1);
  ring.keys.collisionRotate = Vec3{2, 1, 1};
  PrimitiveDefinition slider = ScaledDefinition("slide_post", "post.x", 0.8f);
  slider.keys.collisionMove = Vec4(1.2f, 2, 0.5f, 1);
  PrimitiveDefinition brick = ScaledDefinition("wall_brick", "box.x", 0.45f);
  brick.keys.collisionMove = Vec4(2.5f, 1.5f, 0.8f, 2.5f);
  brick.keys.collisionRotate = Vec3{3, 1, 1};
  PrimitiveDefinition crate = ScaledDefinition("chaos_crate", "box.x", 0.6f);
  crate.keys.rotateVector = Vec3{1, 1, 0};
  crate.keys.rotateAngleVector = 40.0f;
  crate.keys.collisionMove = Vec4(2, 1.5f, 1, 2);
  crate.keys.collisionRotate = Vec3{4, 1, 1};
  return {arch, post, rotor, hub, ring, slider, brick, crate};
}

std::vector<FigureDescription> TrackObstacles(int track) {
  // The six kinds in an order turned by the track; on even tracks the first
  // two come again at the end.
  std::vector<FigureDescription> figures;
  const int count = KIND_COUNT + (track % 2 == 0 ? 2 : 0);
  for (int i = 0; i < count; ++i) figures.push_back(Kind((i + track) % KIND_COUNT));
  return figures;
}

void WriteTrackObstacles(ConfigTreeWriter& writer, int track) {
  WriteFigureSet(writer, ObstacleDefinitions(), TrackObstacles(track));
}

}  // namespace content
