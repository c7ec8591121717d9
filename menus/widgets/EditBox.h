#pragma once

#include <cstdint>
#include <string>

#include "menus/widgets/Widget.h"

// The one-line text entry of the menus: a frame picture with its text centred
// on it in font 1, a blinking underscore while it has the focus, and typing
// from the frame's key presses through a fixed table of US keyboard
// characters: every press types once, a held key repeating as the system
// repeats it. A click inside takes the focus; nothing here gives it up.
class EditBox : public Widget {
 public:
  static constexpr size_t TEXT_BUFFER_SIZE = 200;
  // The typed text is dark brown.
  static constexpr uint32_t TEXT_COLOR = 0xFF643C0F;

  EditBox() { visible = 1; }

  // Replaces the text, keeping at most TEXT_BUFFER_SIZE - 1 characters (what
  // the buffer can show); the focus, the timers and the buffer stay.
  void SetText(const char* newText);
  void Update(int32_t mouseX, int32_t mouseY, float frameTime, uint8_t click);
  void Draw(platform::gfx::Device* device);
  // Copies the text into textBuffer with its terminator.
  void SyncBuffer();
  // The underscore shows in the first half of every blink while focused.
  bool CursorShown() const { return focused && blinkCountdown > blinkPeriod / 2.0f; }
  // Virtual x the text is centred on: the box's middle, or 7.5 left of it
  // while the underscore is hidden, so typed characters stay where they are.
  float TextCentreX() const;
  void Release();

  uint8_t focused = 0;
  // Set only in the update of a click inside; the screen then takes the
  // focus from its other boxes.
  uint8_t clicked = 0;
  std::string text;
  float blinkCountdown = 1.0f;
  float blinkPeriod = 1.0f;
  char textBuffer[TEXT_BUFFER_SIZE] = {};
  float innerMargin = 20.0f;  // pixels kept free on each side by the width limit

 private:
  void TypeKeys();
  // Whether the text is narrower than the box less its margins.
  bool BelowWidthLimit();
};

// The character the key table gives for a virtual key with Shift up or down;
// 0 when that key types nothing.
char KeyTableCharacter(int virtualKey, bool shift);
