#include "scene/Primitive.h"

void TickPeriod(float& timer, float period, float dt) {
  timer -= dt;
  if (timer <= 0.0f) timer = period;
}

void Primitive::TickTimers(float dt) {
  mesh.TickTimers(dt);
  TickPeriod(moveTimer, movePeriod, dt);
  TickPeriod(scaleTimer, scalePeriod, dt);
}

void Primitive::Knock(const Vec3& hitter, float pushSpeed) {
  if (pushFactor != 0.0f) mesh.attached = 0;
  const Vec3 away = mesh.frame.position.Minus(hitter);
  mesh.frame.StartMotion(away.x, away.y, away.z, pushSpeed * pushFactor, pushFriction);
  mesh.countdowns[PUSH_COUNTDOWN] = driftTime + returnTime;
  if (spinRate == 0.0f) return;
  localFrame.StartSpin(0.0f, 1.0f, 0.0f, spinRate, spinDamping);
  mesh.frame.StartSpin(0.0f, 1.0f, 0.0f, spinRate, spinDamping);
  mesh.countdowns[SPIN_COUNTDOWN] = spinTime;
  knocked = 1;
}

int FindCachedPrimitive(const std::string& name) {
  for (size_t i = 0; i < primitiveCache.size(); ++i)
    if (primitiveCache[i].name == name) return int(i);
  return primitiveCache.empty() ? 1 : int(primitiveCache.size());
}
