#include "scene/Figure.h"

#include <algorithm>
#include <cmath>

#include "core/Geometry.h"
#include "core/NoIndex.h"
#include "platform/emu/gfx/Device.h"

namespace gfx = platform::gfx;

namespace {

// How far into its period a motion that goes out for half the period and
// back is: P - T in the first half, T in the second.
float OutAndBack(float period, float timer) {
  return timer > period / 2.0f ? period - timer : timer;
}

// A pose relative to the figure carried into the world.
Vec3 ToWorld(const ObjectFrame& figure, const Vec3& local) {
  return figure.position.Plus(figure.right.Times(local.x))
      .Plus(figure.up.Times(local.y))
      .Plus(figure.forward.Times(local.z));
}

Vec3 TurnToWorld(const ObjectFrame& figure, const Vec3& axis) {
  return figure.right.Times(axis.x)
      .Plus(figure.up.Times(axis.y))
      .Plus(figure.forward.Times(axis.z));
}

// The own turning, the scale pulse, the figure's pulse and the periodic
// move of a part's local pose (items 3 to 8 of the update).
void AnimateLocalPose(Primitive& p, const Figure& figure, float dt) {
  ObjectFrame& local = p.localFrame;
  local.SpinStep(dt);
  if (p.knocked == 0 && local.spinSpeed == 0.0f && p.rotateVectorSpeed != 0.0f) {
    const Vec3 axis = local.right.Times(p.rotateVector.x)
                          .Plus(local.up.Times(p.rotateVector.y))
                          .Plus(local.forward.Times(p.rotateVector.z));
    local.RotateAboutAxis(axis, dt * p.rotateVectorSpeed);
  }
  if (p.scalePeriod != 0.0f)
    p.mesh.scale =
        p.mesh.baseScale.Plus(p.scaleDelta.Times(OutAndBack(p.scalePeriod, p.scaleTimer)));
  // The pulse runs always: with a period of 0 its factor is 1.
  const float f = 1.0f + OutAndBack(figure.dscalePeriod, figure.dscaleTimer);
  const Vec3& d = figure.dscaleVector;
  local.position = p.homeFrame.position.ComponentProduct(d.x, d.y, d.z).Times(f);
  p.mesh.frame.MoveStep(dt);
  local.MoveStep(dt);
  if (p.movePeriod != 0.0f)
    local.position = p.homeFrame.position.Plus(
        p.moveDirection.Times(p.moveSpeed).Times(OutAndBack(p.movePeriod, p.moveTimer)));
}

// A spun part's local frame is turned back toward its home pose a little
// every update; it settles once near it and the spin time has passed.
void SettleSpin(Primitive& p, float dt) {
  if (p.knocked != 1) return;
  ObjectFrame& local = p.localFrame;
  const ObjectFrame& home = p.homeFrame;
  if (AngleBetween(home.forward, local.forward) < 0.1f && AngleBetween(home.up, local.up) < 0.1f &&
      p.mesh.countdowns[SPIN_COUNTDOWN] <= 0.0f)
    p.knocked = 0;
  local.TurnTowards(local.forward, local.position.Plus(local.forward).Plus(home.forward.Times(dt)));
  local.TurnTowards(local.up, local.position.Plus(local.up).Plus(home.up.Times(dt)));
}

// A pushed part re-attaches once its countdown is over at the start of a
// move period (always the case without a periodic move); until then, in
// the return time, it walks home at 1000 units a second.
void ReturnHome(Primitive& p, const ObjectFrame& figure, float dt) {
  StaticMesh& mesh = p.mesh;
  if (mesh.attached == 0 && mesh.countdowns[PUSH_COUNTDOWN] == 0.0f && p.moveTimer == p.movePeriod)
    mesh.attached = 1;
  if (mesh.attached != 0 || !(mesh.countdowns[PUSH_COUNTDOWN] < p.returnTime)) return;
  const Vec3 home = ToWorld(figure, p.homeFrame.position);
  const float step = 1000.0f * dt;
  if (DistanceSquared(mesh.frame.position, home) > step * step) {
    Vec3 way = home.Minus(mesh.frame.position);
    mesh.frame.position.Add(way.Normalize().Times(step));
  } else {
    mesh.frame.position = home;
  }
}

// An attached part's mesh takes the local frame whole (its motion and spin
// state too), carried into the world by the figure's axes and position.
// The axes are composed directly rather than by two turns, which would pick
// their half-turn axis from the part's own axes when the figure's right axis
// is exactly (-1, 0, 0) and could then turn a turning part wrongly.
void FollowLocalPose(Primitive& p, const ObjectFrame& figure) {
  if (p.mesh.attached != 1) return;
  ObjectFrame& mesh = p.mesh.frame;
  mesh = p.localFrame;
  mesh.forward = TurnToWorld(figure, p.localFrame.forward);
  mesh.up = TurnToWorld(figure, p.localFrame.up);
  mesh.right = TurnToWorld(figure, p.localFrame.right);
  mesh.NormalizeAxes();
  mesh.position = ToWorld(figure, p.localFrame.position);
}

}  // namespace

void Figure::TickTimers(float dt) {
  for (Primitive& p : primitives) p.TickTimers(dt);
  TickPeriod(dmoveTimer, dmovePeriod, dt);
  TickPeriod(dscaleTimer, dscalePeriod, dt);
}

void Figure::Update(float dt, const ObjectFrame* player) {
  TickTimers(dt);
  for (RepeatTimer& timer : timers) timer.Tick(dt);
  for (Primitive& p : primitives) {
    p.mesh.frame.SpinStep(dt);
    // Once for every part: a figure of n parts turns n times an update, and
    // each part sees the figure as turned so far.
    frame.RotateAboutAxis(drotateVector, dt * drotateSpeed);
    AnimateLocalPose(p, *this, dt);
    const Vec3 move = TurnToWorld(frame, dmoveVector);
    frame.position =
        restFrame.position.Plus(move.Times(dmoveSpeed).Times(OutAndBack(dmovePeriod, dmoveTimer)));
    SettleSpin(p, dt);
    ReturnHome(p, frame, dt);
    FollowLocalPose(p, frame);
  }
  // Harmful again once the harmless time is over and the player is clear of
  // every part; while inside one, asked again a second later.
  if (timers[FIGURE_HARMLESS_TIMER].remaining != 0.0f || harmful != 0) return;
  const bool inside =
      player && std::any_of(primitives.begin(), primitives.end(), [player](const Primitive& p) {
        return DistanceSquared(p.mesh.frame.position, player->position) <
               p.mesh.radius * p.mesh.radius;
      });
  if (inside)
    timers[FIGURE_HARMLESS_TIMER].Start(1.0f, 0.0f);
  else
    harmful = 1;
}

void Figure::Draw(gfx::Device* device, BoundTextureMemo& memo, const gfx::Light* light,
                  const TranslucentStates& translucent) {
  if (!device) return;
  // Without a lights file there is no light to move to the figure.
  if (light) {
    gfx::Light moved = *light;
    moved.position.x += frame.position.x;
    moved.position.y += frame.position.y;
    moved.position.z += frame.position.z;
    device->SetLight(0, moved);
  }
  const bool harmless = timers[FIGURE_HARMLESS_TIMER].remaining > 0.0f;
  for (Primitive& p : primitives) {
    if (harmless) {
      device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
      device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
      device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ONE);
      device->SetTextureStageState(0, gfx::TSS_COLOROP, translucent.colorOp);
      device->SetTextureStageState(0, gfx::TSS_ALPHAOP, translucent.alphaOp);
    }
    p.mesh.Draw(device, memo, translucent);
  }
  if (light) device->SetLight(0, *light);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
}

void Figure::ComputeBounds() {
  boundsMax = boundsMin = Vec3{};
  radius = 0.0f;
  if (primitives.empty()) return;
  for (size_t i = 0; i < primitives.size(); ++i) {
    const Primitive& p = primitives[i];
    const Vec3 upper = p.homeFrame.position.Plus(p.mesh.boundsMax);
    const Vec3 lower = p.homeFrame.position.Plus(p.mesh.boundsMin);
    if (i == 0) {
      boundsMax = upper;
      boundsMin = lower;
      continue;
    }
    if (upper.x > boundsMax.x) boundsMax.x = upper.x;
    if (upper.y > boundsMax.y) boundsMax.y = upper.y;
    if (upper.z > boundsMax.z) boundsMax.z = upper.z;
    if (lower.x < boundsMin.x) boundsMin.x = lower.x;
    if (lower.y < boundsMin.y) boundsMin.y = lower.y;
    if (lower.z < boundsMin.z) boundsMin.z = lower.z;
  }
  auto extent = [](float low, float high) {
    return float(
        std::max(std::abs(int64_t{TruncateToInt(low)}), std::abs(int64_t{TruncateToInt(high)})));
  };
  radius = Vec3{extent(boundsMin.x, boundsMax.x), extent(boundsMin.y, boundsMax.y),
                extent(boundsMin.z, boundsMax.z)}
               .Length();
}

void Figure::AttachToPathPoint(std::span<const ObjectFrame> pathPoints) {
  pathPoint = 0;
  if (pathPoints.empty()) return;
  float best = Distance(pathPoints[0].position, frame.position);
  for (size_t i = 1; i < pathPoints.size(); ++i) {
    const float d = Distance(pathPoints[i].position, frame.position);
    if (d < best) {
      best = d;
      pathPoint = int32_t(i);
    }
  }
}

int TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  constexpr float LIMIT = 2147483520.0f;  // the largest float below 2^31
  return static_cast<int>(std::clamp(value, -LIMIT, LIMIT));
}

int FindFigureAfterPathPoint(int start, std::span<const Figure> figures,
                             std::span<const ObjectFrame> pathPoints) {
  const int count = int(pathPoints.size());
  if (start < 0) start = 0;
  auto figureAt = [figures](int point) {
    for (size_t f = 0; f < figures.size(); ++f)
      if (figures[f].pathPoint == point) return int(f);
    return NO_INDEX;
  };
  for (int i = start; i < count; ++i)
    if (int f = figureAt(i); f != NO_INDEX) return f;
  // On from the start of the track; a start beyond the last point searches
  // every point.
  for (int i = 0; i < std::min(start, count); ++i)
    if (int f = figureAt(i); f != NO_INDEX) return f;
  return NO_INDEX;
}
