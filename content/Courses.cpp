#include "content/Courses.h"

#include <algorithm>
#include <cmath>

#include "content/HeightMaps.h"

namespace content {

namespace {

constexpr float PI = 3.14159265f;

// The tree kinds of the sample world; a track plants up to three of them.
constexpr TreeKind PINE{"pine", 110, 260};
constexpr TreeKind FIR{"fir", 130, 300};
constexpr TreeKind OAK{"oak", 190, 230};
constexpr TreeKind BIRCH{"birch", 120, 250};
constexpr TreeKind PALM{"palm", 150, 270};
constexpr TreeKind BUSH{"bush", 100, 80};
constexpr TreeKind NONE{"empty", 140, 200};

// The straight is level; the course leaves its height over this distance.
constexpr float LEVEL_BLEND = 4000.0f;
// The course's height follows the smoothed ground, from the lowest for the
// lowest ground to the highest for the highest (a rider is pulled down above
// 950); where the ground rises above it, the terrain carves a valley.
constexpr float LOWEST = 380.0f;
constexpr float HIGHEST = 820.0f;
// Half the length of ground averaged into the course's height, and of a lift.
constexpr float SMOOTHING = 3000.0f;
constexpr float LIFT_REACH = 4000.0f;
// Spacing of the fine line.
constexpr float LINE_STEP = 50.0f;
// The outline keeps this far inside the field's edge; the spline's swing
// stays within FIELD_MARGIN.
constexpr float OUTLINE_MARGIN = 2700.0f;

// clang-format off
const CourseDefinition COURSES[COURSE_COUNT] = {
    {"01-melburn", 300, 300, 5.0f, {0.15f, 0.12f}, 0.0f,
     {{0.86f, 0.2f}, {0.9f, 0.48f}, {0.72f, 0.62f}, {0.74f, 0.86f}, {0.5f, 0.92f}, {0.3f, 0.72f},
      {0.12f, 0.82f}, {0.04f, 0.5f}, {0.06f, 0.22f}},
     {OAK, BIRCH, BUSH}, 900, 1150, 2, 6},
    {"02-sepang", 300, 300, 5.0f, {0.1f, 0.3f}, 0.0f,
     {{0.8f, 0.25f}, {0.93f, 0.42f}, {0.85f, 0.62f}, {0.9f, 0.85f}, {0.65f, 0.9f}, {0.5f, 0.7f},
      {0.35f, 0.85f}, {0.1f, 0.78f}, {0.04f, 0.5f}},
     {PALM, BUSH, NONE}, 920, 1180, 3, 6},
    {"03-interlagos", 290, 290, 5.0f, {0.3f, 0.15f}, 0.0f,
     {{0.93f, 0.35f}, {0.82f, 0.55f}, {0.9f, 0.78f}, {0.65f, 0.9f}, {0.45f, 0.72f}, {0.22f, 0.88f},
      {0.06f, 0.6f}, {0.12f, 0.3f}},
     {PALM, OAK, BUSH}, 900, 1200, 2, 6},
    {"04-imola", 310, 310, 5.0f, {0.2f, 0.15f}, 45.0f,
     {{0.7f, 0.52f}, {0.9f, 0.5f}, {0.92f, 0.78f}, {0.7f, 0.92f}, {0.45f, 0.8f}, {0.22f, 0.92f},
      {0.05f, 0.72f}, {0.12f, 0.45f}, {0.04f, 0.2f}, {0.1f, 0.06f}},
     {OAK, PINE, BIRCH}, 940, 1200, 3, 6},
    {"05-barcelona", 300, 300, 5.0f, {0.2f, 0.1f}, 0.0f,
     {{0.88f, 0.18f}, {0.9f, 0.45f}, {0.72f, 0.55f}, {0.8f, 0.8f}, {0.55f, 0.88f}, {0.42f, 0.62f},
      {0.25f, 0.7f}, {0.08f, 0.55f}, {0.06f, 0.25f}},
     {PALM, PINE, BUSH}, 950, 1220, 2, 6},
    {"06-a_1_ring", 300, 300, 5.0f, {0.2f, 0.15f}, 90.0f,
     {{0.25f, 0.85f}, {0.5f, 0.9f}, {0.6f, 0.7f}, {0.85f, 0.75f}, {0.9f, 0.45f}, {0.65f, 0.3f},
      {0.5f, 0.08f}, {0.28f, 0.02f}},
     {BUSH, NONE, PALM}, 880, 1120, 2, 6},
    {"07-monte_carlo", 280, 280, 5.0f, {0.08f, 0.15f}, 90.0f,
     {{0.15f, 0.88f}, {0.38f, 0.92f}, {0.48f, 0.75f}, {0.68f, 0.85f}, {0.9f, 0.7f}, {0.75f, 0.5f},
      {0.88f, 0.28f}, {0.62f, 0.1f}, {0.42f, 0.3f}, {0.28f, 0.08f}},
     {PALM, PINE, NONE}, 860, 1100, 3, 6},
    {"08-montreal", 310, 310, 5.0f, {0.1f, 0.4f}, 0.0f,
     {{0.8f, 0.38f}, {0.95f, 0.5f}, {0.85f, 0.62f}, {0.6f, 0.6f}, {0.4f, 0.68f}, {0.15f, 0.62f},
      {0.03f, 0.5f}},
     {BIRCH, FIR, NONE}, 960, 1250, 2, 6},
    {"09-nurburgring", 300, 300, 5.0f, {0.1f, 0.08f}, 0.0f,
     {{0.9f, 0.2f}, {0.8f, 0.45f}, {0.92f, 0.7f}, {0.7f, 0.9f}, {0.45f, 0.75f}, {0.08f, 0.7f},
      {0.2f, 0.45f}, {0.06f, 0.3f}},
     {FIR, PINE, BIRCH}, 900, 1180, 4, 6},
    {"10-silverstone", 320, 320, 5.0f, {0.2f, 0.08f}, 0.0f,
     {{0.9f, 0.15f}, {0.85f, 0.4f}, {0.95f, 0.62f}, {0.75f, 0.9f}, {0.5f, 0.78f}, {0.3f, 0.92f},
      {0.08f, 0.7f}, {0.2f, 0.45f}, {0.05f, 0.2f}},
     {OAK, NONE, BUSH}, 980, 1260, 3, 6},
    {"11-magny-cours", 300, 300, 5.0f, {0.12f, 0.06f}, 0.0f,
     {{0.85f, 0.12f}, {0.95f, 0.35f}, {0.55f, 0.5f}, {0.45f, 0.75f}, {0.62f, 0.95f}, {0.35f, 0.95f},
      {0.1f, 0.85f}, {0.05f, 0.55f}, {0.1f, 0.25f}},
     {OAK, BIRCH, PINE}, 920, 1200, 2, 6},
    {"12-hockenheim", 340, 340, 5.0f, {0.15f, 0.2f}, 0.0f,
     {{0.8f, 0.25f}, {0.95f, 0.45f}, {0.9f, 0.7f}, {0.7f, 0.75f}, {0.45f, 0.6f}, {0.2f, 0.8f},
      {0.05f, 0.6f}, {0.06f, 0.35f}},
     {PINE, FIR, NONE}, 1000, 1280, 3, 6},
    {"13-hungaroring", 290, 290, 5.0f, {0.25f, 0.1f}, 0.0f,
     {{0.92f, 0.25f}, {0.85f, 0.48f}, {0.95f, 0.7f}, {0.78f, 0.9f}, {0.55f, 0.82f}, {0.4f, 0.95f},
      {0.15f, 0.85f}, {0.2f, 0.6f}, {0.05f, 0.4f}, {0.1f, 0.18f}},
     {OAK, BUSH, BIRCH}, 880, 1140, 2, 6},
    {"14-spa_francorchamps", 320, 320, 5.0f, {0.1f, 0.1f}, 30.0f,
     {{0.7f, 0.45f}, {0.95f, 0.5f}, {0.92f, 0.75f}, {0.75f, 0.92f}, {0.5f, 0.8f}, {0.3f, 0.9f},
      {0.12f, 0.75f}, {0.2f, 0.5f}, {0.05f, 0.35f}, {0.03f, 0.12f}},
     {FIR, PINE, OAK}, 940, 1240, 4, 6},
    {"15-monza", 330, 330, 5.0f, {0.15f, 0.1f}, 0.0f,
     {{0.85f, 0.12f}, {0.93f, 0.3f}, {0.9f, 0.7f}, {0.8f, 0.9f}, {0.55f, 0.93f}, {0.35f, 0.75f},
      {0.2f, 0.9f}, {0.06f, 0.7f}, {0.05f, 0.3f}},
     {OAK, NONE, BIRCH}, 1020, 1300, 3, 6},
    {"16-indianapolis", 300, 300, 5.0f, {0.3f, 0.22f}, 0.0f,
     {{0.9f, 0.35f}, {0.9f, 0.65f}, {0.77f, 0.78f}, {0.3f, 0.78f}, {0.15f, 0.65f}, {0.15f, 0.35f}},
     {NONE, BUSH, OAK}, 1050, 1300, 2, 6},
    {"17-suzuka", 300, 300, 5.0f, {0.12f, 0.1f}, 90.0f,
     {{0.2f, 0.82f}, {0.38f, 0.75f}, {0.5f, 0.5f, -250.0f}, {0.65f, 0.25f}, {0.85f, 0.2f},
      {0.94f, 0.45f}, {0.85f, 0.75f}, {0.65f, 0.78f}, {0.5f, 0.5f, 300.0f}, {0.38f, 0.3f},
      {0.3f, 0.1f}},
     {PINE, OAK, BUSH}, 960, 1240, 3, 6},
};
// clang-format on

struct Level {
  float x, z;
  Level operator+(Level o) const { return {x + o.x, z + o.z}; }
  Level operator-(Level o) const { return {x - o.x, z - o.z}; }
  Level operator*(float f) const { return {x * f, z * f}; }
  float Length() const { return std::hypot(x, z); }
  Level Unit() const {
    const float l = Length();
    return l > 0 ? Level{x / l, z / l} : Level{1, 0};
  }
};

// The outline's control points in world units: the straight's two ends, then
// the marks; and each one's lift.
struct Outline {
  std::vector<Level> at;
  std::vector<Level> heading;  // unit tangent at each
  std::vector<float> lift;
};

Outline MakeOutline(const CourseDefinition& c) {
  const float spanX = 127.0f * float(c.terraX) - 2 * OUTLINE_MARGIN;
  const float spanZ = 127.0f * float(c.terraZ) - 2 * OUTLINE_MARGIN;
  auto world = [&](const CourseMark& m) {
    return Level{OUTLINE_MARGIN + m.u * spanX, OUTLINE_MARGIN + m.v * spanZ};
  };
  const float a = c.headingDegrees * PI / 180.0f;
  const Level dir{std::cos(a), std::sin(a)};
  Outline o;
  o.at.push_back(world(c.start));
  o.at.push_back(o.at[0] + dir * START_STRAIGHT);
  o.lift = {c.start.lift, 0.0f};
  for (const CourseMark& m : c.marks) {
    o.at.push_back(world(m));
    o.lift.push_back(m.lift);
  }
  const size_t n = o.at.size();
  o.heading.resize(n);
  for (size_t i = 0; i < n; ++i) o.heading[i] = (o.at[(i + 1) % n] - o.at[(i + n - 1) % n]).Unit();
  o.heading[0] = o.heading[1] = dir;  // the straight is straight
  return o;
}

// The closed outline as a Hermite spline, each piece's tangents as long as
// its chord, sampled finely; and where each control point lies on it.
std::vector<Level> TraceOutline(const Outline& o, std::vector<size_t>& controlAt) {
  std::vector<Level> trace;
  const size_t n = o.at.size();
  constexpr int STEPS = 200;
  for (size_t i = 0; i < n; ++i) {
    const Level p0 = o.at[i], p1 = o.at[(i + 1) % n];
    const float chord = (p1 - p0).Length();
    const Level m0 = o.heading[i] * chord, m1 = o.heading[(i + 1) % n] * chord;
    controlAt.push_back(trace.size());
    for (int s = 0; s < STEPS; ++s) {
      const float t = float(s) / STEPS, t2 = t * t, t3 = t2 * t;
      trace.push_back(p0 * (2 * t3 - 3 * t2 + 1) + m0 * (t3 - 2 * t2 + t) +
                      p1 * (-2 * t3 + 3 * t2) + m1 * (t3 - t2));
    }
  }
  return trace;
}

// Resamples a closed trace every `step` along its length; `at` is carried
// along to the new indices.
std::vector<Level> Resample(const std::vector<Level>& trace, float step, std::vector<size_t>& at) {
  std::vector<float> length(trace.size() + 1, 0.0f);
  for (size_t i = 0; i < trace.size(); ++i)
    length[i + 1] = length[i] + (trace[(i + 1) % trace.size()] - trace[i]).Length();
  const float total = length.back();
  const auto count = static_cast<size_t>(std::lround(total / step));
  const float d = total / float(count);
  std::vector<Level> out;
  size_t j = 0;
  for (size_t k = 0; k < count; ++k) {
    const float s = float(k) * d;
    while (length[j + 1] < s) ++j;
    const float t = (s - length[j]) / std::max(length[j + 1] - length[j], 1e-6f);
    out.push_back(trace[j] + (trace[(j + 1) % trace.size()] - trace[j]) * t);
  }
  for (size_t& a : at) a = static_cast<size_t>(std::lround(length[a] / d)) % count;
  return out;
}

// The height of the unshaped landscape under a world position.
float GroundUnder(int track, const CourseDefinition& c, Level p) {
  const float row = std::clamp(p.x / float(c.terraX), 0.0f, 127.0f);
  const float column = std::clamp(p.z / float(c.terraZ), 0.0f, 127.0f);
  return LandscapeLevel(track, row, column) * 255.0f * c.terraHeight;
}

// The flying height along the fine line.
std::vector<float> FlyingHeights(int track, const CourseDefinition& c,
                                 const std::vector<Level>& line,
                                 const std::vector<size_t>& controlAt, const Outline& o) {
  const size_t n = line.size();
  const auto reach = [](float distance) { return static_cast<long>(distance / LINE_STEP); };
  std::vector<float> ground(n);
  for (size_t i = 0; i < n; ++i) ground[i] = GroundUnder(track, c, line[i]);
  std::vector<float> y(n);
  const long w = reach(SMOOTHING);
  for (size_t i = 0; i < n; ++i) {
    float sum = 0;
    for (long k = -w; k <= w; ++k) sum += ground[(long(i) + k + long(n)) % long(n)];
    const float smoothed = sum / float(2 * w + 1) / (255.0f * c.terraHeight);
    y[i] = LOWEST + (HIGHEST - LOWEST) * std::clamp(smoothed, 0.0f, 1.0f);
  }
  for (size_t m = 0; m < controlAt.size(); ++m) {
    if (o.lift[m] == 0.0f) continue;
    const long r = reach(LIFT_REACH);
    for (long k = -r; k <= r; ++k) {
      const size_t i = size_t((long(controlAt[m]) + k + long(n)) % long(n));
      y[i] += o.lift[m] * 0.5f * (1 + std::cos(PI * float(k) / float(r)));
    }
  }
  for (float& h : y) h = std::clamp(h, LOWEST, HIGHEST);
  // Level along the straight, at its highest, blending out on either side.
  const size_t straightEnd = controlAt[1];
  float level = 0;
  for (size_t i = 0; i <= straightEnd; ++i) level = std::max(level, y[i]);
  const long blend = reach(LEVEL_BLEND);
  std::vector<float> out = y;
  for (long i = -blend; i <= long(straightEnd) + blend; ++i) {
    const long distance = i < 0 ? -i : std::max(0L, i - long(straightEnd));
    const float t = 1.0f - float(distance) / float(blend);
    const size_t k = size_t((i + long(n)) % long(n));
    out[k] = level * t + y[k] * (1 - t);
  }
  return out;
}

}  // namespace

const CourseDefinition& Course(int track) {
  return COURSES[std::clamp(track, 1, COURSE_COUNT) - 1];
}

CourseLayout LayOutCourse(int track) {
  const CourseDefinition& c = Course(track);
  const Outline outline = MakeOutline(c);
  std::vector<size_t> controlAt;
  const std::vector<Level> trace = TraceOutline(outline, controlAt);
  const std::vector<Level> fine = Resample(trace, LINE_STEP, controlAt);
  const std::vector<float> heights = FlyingHeights(track, c, fine, controlAt, outline);

  CourseLayout layout;
  for (size_t i = 0; i < fine.size(); ++i)
    layout.line.push_back({fine[i].x, heights[i], fine[i].z});
  // The path points: every so many samples of the fine line, evenly.
  const float total = float(fine.size()) * LINE_STEP;
  const auto count =
      static_cast<size_t>(std::clamp(std::lround(total / COURSE_SPACING), long(40), long(80)));
  for (size_t k = 0; k < count; ++k) {
    const float s = float(k) * total / float(count) / LINE_STEP;
    const auto i = static_cast<size_t>(s);
    const float t = s - float(i);
    const Vec3& a = layout.line[i % fine.size()];
    const Vec3& b = layout.line[(i + 1) % fine.size()];
    layout.points.push_back(a.Plus(b.Minus(a).Times(t)));
  }
  // The inside of each point's turn: where the line bends to over a few
  // points either side; on a straight, the side of the whole loop's turn.
  const size_t n = layout.points.size();
  auto level = [&](size_t k) {
    const Vec3& p = layout.points[k % n];
    return Level{p.x, p.z};
  };
  float loopTurn = 0;
  for (size_t k = 0; k < n; ++k) {
    const Level a = level(k + 1) - level(k), b = level(k + 2) - level(k + 1);
    loopTurn += a.x * b.z - a.z * b.x;
  }
  for (size_t k = 0; k < n; ++k) {
    const Level t = (level(k + 1) - level(k + n - 1)).Unit();
    const Level across{-t.z, t.x};  // a quarter turn from the heading
    float bend = 0;
    for (size_t j = k + n - 3; j <= k + n + 3; ++j) {
      const Level curve = level(j + 1) - level(j) * 2 + level(j + n - 1);
      bend += curve.x * across.x + curve.z * across.z;
    }
    if (std::fabs(bend) < 1.0f) bend = loopTurn;
    const float side = bend >= 0 ? 1.0f : -1.0f;
    layout.inward.push_back({across.x * side, 0.0f, across.z * side});
  }
  return layout;
}

}  // namespace content
