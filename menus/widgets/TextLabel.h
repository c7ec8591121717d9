#pragma once

#include <cstddef>
#include <cstdint>

#include "menus/widgets/WidgetTypes.h"
#include "scene/SpriteParticle.h"

class TextureFont;
namespace platform::gfx {
class Device;
}

// A line of menu text in one of the two fonts, anchored at x by its
// alignment with y the top of the text. With a callback it is a text button:
// hovered it takes the hover colour and starts a sparkle, clicked it plays a
// click and runs the callback.
class TextLabel {
 public:
  static constexpr size_t TEXT_SIZE = 103;

  TextLabel(const char* newText, int32_t newX, int32_t newY, float newXScale, float newYScale,
            uint32_t argb, int32_t newAlignment, TextureFont* newFont);

  // Copies the text (cut at 102 characters), keeps the rest, measures the
  // text in the font and makes the label visible, without a callback.
  void Init(const char* newText, int32_t newX, int32_t newY, float newXScale, float newYScale,
            uint32_t argb, int32_t newAlignment, TextureFont* newFont);
  void SetOnClick(WidgetCallback callback) { onClick = callback; }
  // The frame time is not used. A click runs the callback and returns at
  // once: the callback may have destroyed the label.
  void Update(int32_t mouseX, int32_t mouseY, float frameTime, uint8_t click);
  void Draw(platform::gfx::Device* device);

  // Strictly inside the drawn extent of the text across, and the middle
  // three fifths of its glyph height down. Any other alignment has no box.
  bool HitBoxContains(int32_t mouseX, int32_t mouseY) const;

  uint8_t visible = 0;
  char text[TEXT_SIZE] = {};
  int32_t x = 0;
  int32_t y = 0;
  float xScale = 1.0f, yScale = 1.0f;
  float measuredWidth = 0.0f;   // pixels, at xScale
  float measuredHeight = 0.0f;  // smallest glyph height in pixels, at yScale
  uint32_t currentColor = 0;
  uint32_t baseColor = 0;
  int32_t alignment = 0;
  TextureFont* font = nullptr;  // not owned: an entry of fontList
  WidgetCallback onClick = nullptr;

 private:
  // A sparkle of 0.4 s near the mouse, on the sheet just in front of the
  // menu camera, spread over the text's measured size.
  void StartSparkle(int32_t mouseX, int32_t mouseY);
};

// The sparkles of hovered text buttons, at most one alive at a time; the
// menu frame updates, draws and drops them once dead.
extern ParticleList menuSparkles;
