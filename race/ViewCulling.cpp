/*
 * Decides from the distance first, and from the angle only between the two limits, whether an
 * object is drawn.
 */
#include "race/ViewCulling.h"

#include "core/Geometry.h"

bool InView(const ObjectFrame& camera, const Vec3& at, float measure, const CullRange& range) {
  if (measure > range.farLimit) return false;
  // Written negated so that a NaN measure counts as near.
  if (!(measure > range.nearLimit)) return true;
  const Vec3 toObject{at.x - camera.position.x, 1.0f, at.z - camera.position.z};
  const Vec3 view{camera.forward.x, 1.0f, camera.forward.z};
  return !(AngleBetween(view, toObject) > CULL_ANGLE);
}
