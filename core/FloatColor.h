#pragma once

#include <cstdint>

// A colour of four floats meant to lie in 0 .. 255.
struct FloatColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // Stores the values as given, in range or not.
  void Set(float nr, float ng, float nb, float na) {
    r = nr;
    g = ng;
    b = nb;
    a = na;
  }
  void Clear() { Set(0.0f, 0.0f, 0.0f, 0.0f); }
  // Adds the deltas, then clamps each component to 0 .. 255 (not a number: 0).
  void AddClamped(float dr, float dg, float db, float da);
  // The components truncated to integers, packed alpha, red, green, blue from
  // the top byte down; components out of range are clamped first so that a
  // stray value cannot spill into its neighbour's byte.
  uint32_t ToArgb() const;
};
