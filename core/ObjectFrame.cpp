#include "core/ObjectFrame.h"

#include <cmath>
#include <numbers>

void ObjectFrame::Reset() {
  forward.Set(0.0f, 0.0f, 1.0f);
  up.Set(0.0f, 1.0f, 0.0f);
  right.Set(1.0f, 0.0f, 0.0f);
  position.Set(0.0f, 0.0f, 0.0f);
  previousPosition.Set(0.0f, 0.0f, 0.0f);
  speed = 0.0f;
  friction = 0.0f;
  motionDirection.Set(0.0f, 0.0f, 0.0f);
  spinSpeed = 0.0f;
  spinDamping = 0.0f;
  spinAxis.Set(0.0f, 0.0f, 0.0f);
}

void ObjectFrame::NormalizeAxes() {
  forward.Normalize();
  up.Normalize();
  right.Normalize();
}

void ObjectFrame::ApplyRotation(const DoubleMatrix& m) {
  forward = m.TransformPoint(forward);
  up = m.TransformPoint(up);
  right = m.TransformPoint(right);
  NormalizeAxes();
}

void ObjectFrame::RotateAboutAxis(const Vec3& axis, float angle) {
  ApplyRotation(AxisRotationMatrix(axis, angle));
}

Vec3 ObjectFrame::PerpendicularTo(const Vec3& v) const {
  // The frame axis least aligned with v, up first: a forward turned about up
  // keeps the horizon, an up turned about forward keeps the line of sight.
  const Vec3* candidates[] = {&up, &forward, &right};
  const Vec3* best = candidates[0];
  for (const Vec3* c : candidates) {
    if (std::fabs(c->Dot(v)) < std::fabs(best->Dot(v))) best = c;
  }
  Vec3 w = best->Minus(v.Times(best->Dot(v) / v.Dot(v)));
  return w.Normalize();
}

bool ObjectFrame::CarryOnto(const Vec3& from, const Vec3& to, DoubleMatrix& out) const {
  Vec3 axis = to.Cross(from);
  const float dot = to.Dot(from);
  // Without this, a vanishing cross product would make the rotation the
  // negated identity: every axis reversed, the frame mirrored.
  if (axis.Length() < 0.0001f && dot < 0.0f) {
    out = AxisRotationMatrix(PerpendicularTo(from), std::numbers::pi);
    return true;
  }
  // Not clamped: a product pushed past +-1 by rounding gives not-a-number.
  const double angle = std::acos(static_cast<double>(dot));
  if (!(angle > -6.31 && angle < 6.31)) return false;
  out = AxisRotationMatrix(axis.Normalize(), angle);
  return true;
}

void ObjectFrame::TurnTowards(Vec3 reference, const Vec3& target) {
  Vec3 d = target.Minus(position);
  // A target on the position gives no direction to turn to.
  if (d.Length() < 0.0001f) return;
  d.Normalize();
  DoubleMatrix m;
  if (CarryOnto(reference, d, m)) ApplyRotation(m);
}

void ObjectFrame::OrientTo(const Vec3& referenceForward, const Vec3& referenceUp) {
  orientationWork = IdentityMatrix();
  const DoubleMatrix fallback = AxisRotationMatrix({0.0f, 1.0f, 0.0f}, 0.001);

  Vec3 q = forward;
  Vec3 p = referenceForward;
  DoubleMatrix m1;
  if (!CarryOnto(p.Normalize(), q.Normalize(), m1)) m1 = fallback;

  p = m1.TransformPoint(referenceUp);
  q = up;
  DoubleMatrix m2;
  if (!CarryOnto(p.Normalize(), q.Normalize(), m2)) m2 = fallback;

  orientationWork = orientationWork.Multiply(m1).Multiply(m2);
}

void ObjectFrame::ResetOrientation() {
  OrientTo({0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
  orientation = orientationWork;
}

void ObjectFrame::StartMotion(float x, float y, float z, float newSpeed, float newFriction) {
  motionDirection.Set(x, y, z).Normalize();
  motionSpeed = newSpeed;
  friction = newFriction;
}

void ObjectFrame::MoveStep(float dt) {
  if (motionSpeed < 5.0f) motionSpeed = 0.0f;
  position.Add(motionDirection.Times(motionSpeed).Times(dt));
  motionSpeed = motionSpeed - dt * motionSpeed * friction;
}

void ObjectFrame::StartSpin(float x, float y, float z, float angularSpeed, float damping) {
  spinAxis.Set(x, y, z);
  spinSpeed = angularSpeed;
  spinDamping = damping;
}

void ObjectFrame::SpinStep(float dt) {
  if (spinSpeed > -0.01f && spinSpeed < 0.01f) spinSpeed = 0.0f;
  if (spinSpeed == 0.0f) return;
  RotateAboutAxis(spinAxis, dt * spinSpeed);
  spinSpeed = spinSpeed - dt * spinSpeed * spinDamping;
}
