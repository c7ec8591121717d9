#pragma once

#include <cstdint>

#include "menus/widgets/Widget.h"

// A knob dragged along a horizontal track; its value runs from 0 with the
// knob's centre at minX to 1 at maxX. The knob's callback is the slider's
// hook, called with the slider in every update, before the value is worked
// out again, so it reads the value of the previous update.
class Slider {
 public:
  // Stores the range and the value; the knob does not move. A range whose
  // maxX is not above minX has no values and is refused (false, nothing
  // changed).
  bool SetRange(float newMinX, float newMaxX, float newValue);
  // Puts the knob's centre at the value's place; values outside 0..1 are
  // held at the ends.
  void SetValue(float newValue);
  void Update(int32_t mouseX, int32_t mouseY, float frameTime, uint8_t buttonDown,
              uint8_t buttonUp);
  // The track, then the knob over it.
  void Draw(platform::gfx::Device* device);
  void Release();

  Widget knob;  // WIDGET_SLIDER_KNOB: idle, hovered or (WIDGET_ON_CLICK) dragged
  float value = 0.0f;
  float minX = 0.0f;
  float maxX = 1.0f;
  Widget track;  // WIDGET_PICTURE
};
