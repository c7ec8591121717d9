#pragma once

// Factors that scale the race by skill level: the rivals' speed, the number
// of red rings (5 x factor) and a stunned rival's time (5 x factor seconds).
struct SkillFactors {
  // Sets the factors of levels 0, 1 and 2; any other level changes nothing.
  void SetLevel(int level);

  float rivalSpeedFactor = 1.0f;
  float redRingFactor = 1.0f;
  float stunTimeFactor = 1.0f;
};

extern SkillFactors skillFactors;
