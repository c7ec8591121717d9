#include "data/SkillFactors.h"

void SkillFactors::SetLevel(int level) {
  struct Factors {
    float rivalSpeed, redRing, stunTime;
  };
  static constexpr Factors LEVELS[] = {
      {1.2f, 1.0f, 1.0f}, {1.4f, 0.75f, 0.75f}, {1.6f, 0.5f, 0.5f}};
  if (level < 0 || level > 2) return;
  rivalSpeedFactor = LEVELS[level].rivalSpeed;
  redRingFactor = LEVELS[level].redRing;
  stunTimeFactor = LEVELS[level].stunTime;
}
