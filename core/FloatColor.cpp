/*
 * Keeps colour components within a byte when adding and packing; clamping comes before the cast,
 * because converting a float such as -5 to unsigned is undefined.
 */
#include "core/FloatColor.h"

namespace {

float Clamp255(float v) {
  if (!(v >= 0.0f)) return 0.0f;  // also catches not-a-number
  return v > 255.0f ? 255.0f : v;
}

uint32_t Byte(float v) {
  return static_cast<uint32_t>(Clamp255(v));
}

}  // namespace

void FloatColor::AddClamped(float dr, float dg, float db, float da) {
  r = Clamp255(r + dr);
  g = Clamp255(g + dg);
  b = Clamp255(b + db);
  a = Clamp255(a + da);
}

uint32_t FloatColor::ToArgb() const {
  return Byte(a) << 24 | Byte(r) << 16 | Byte(g) << 8 | Byte(b);
}
