/*
 * Moves a knob along a track and reads the value back from where the knob stands. Update drives
 * the knob's states itself instead of calling Widget::Update, so a drag lasts from press to
 * release even when the mouse leaves the knob. The knob's place decides the value at each visible
 * update, so a value stored by SetRange lasts only if SetValue then moves the knob, whose width
 * must already be set.
 */
#include "menus/widgets/Slider.h"

#include <algorithm>

bool Slider::SetRange(float newMinX, float newMaxX, float newValue) {
  // Written as a negation so that a NaN bound is refused too.
  if (!(newMaxX > newMinX)) return false;
  minX = newMinX;
  maxX = newMaxX;
  value = newValue;
  return true;
}

void Slider::SetValue(float newValue) {
  value = std::clamp(newValue, 0.0f, 1.0f);
  // With a range of 100 to 300, a knob 20 wide and value 0.25: 50 - 10 + 100 puts the left edge at
  // 140 and the centre at 150.
  knob.x = int32_t((maxX - minX) * value - float(knob.width / 2) + minX);
}

void Slider::Update(int32_t mouseX, int32_t mouseY, float frameTime, uint8_t buttonDown,
                    uint8_t buttonUp) {
  if (!knob.visible) return;
  if (knob.onClick) knob.onClick(this);

  const bool inside = knob.Contains(mouseX, mouseY);
  knob.currentColor = inside ? WidgetColor::FromArgb(HOVER_COLOR) : knob.baseColor;
  // A click of 0 lets the track animate and hover but never enter its click state.
  track.Update(mouseX, mouseY, frameTime, 0);

  if (inside && knob.state != WIDGET_ON_CLICK && knob.state != WIDGET_ON_MOUSE && !buttonDown)
    knob.EnterState(WIDGET_ON_MOUSE);
  if (inside && knob.state != WIDGET_ON_CLICK && buttonDown) knob.EnterState(WIDGET_ON_CLICK);
  if (knob.state == WIDGET_ON_CLICK && buttonUp) knob.EnterState(WIDGET_ON_FREE);
  if (knob.IsOutside(mouseX, mouseY) && knob.state == WIDGET_ON_MOUSE)
    knob.EnterState(WIDGET_ON_FREE);

  if (knob.state == WIDGET_ON_CLICK) {
    const float mx = float(mouseX);
    const int32_t half = knob.width / 2;
    if (minX < mx && mx < maxX) knob.x = mouseX - half;
    if (mx > maxX) knob.x = int32_t(maxX - float(half));
    if (mx < minX) knob.x = int32_t(minX - float(half));
  }
  // The inverse of SetValue: a left edge of 140 with width 20 gives (150 - 100) / 200 = 0.25.
  // SetRange keeps the divisor above zero.
  value = (float(knob.x + knob.width / 2) - minX) / (maxX - minX);
  knob.Animate(frameTime);
}

void Slider::Draw(platform::gfx::Device* device) {
  track.Draw(device);
  knob.Draw(device);
}

void Slider::Release() {
  track.Release();
  knob.Release();
}
