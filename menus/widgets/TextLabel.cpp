#include "menus/widgets/TextLabel.h"

#include <cstring>
#include <memory>

#include "core/Random.h"
#include "menus/widgets/WidgetServices.h"
#include "platform/emu/gfx/Device.h"
#include "scene/ScreenQuad.h"
#include "scene/ScreenSprite.h"
#include "shell/TextureFont.h"

namespace gfx = platform::gfx;

TextLabel::TextLabel(const char* newText, int32_t newX, int32_t newY, float newXScale,
                     float newYScale, uint32_t argb, int32_t newAlignment, TextureFont* newFont) {
  Init(newText, newX, newY, newXScale, newYScale, argb, newAlignment, newFont);
}

void TextLabel::Init(const char* newText, int32_t newX, int32_t newY, float newXScale,
                     float newYScale, uint32_t argb, int32_t newAlignment, TextureFont* newFont) {
  // Longer texts are cut; the screens' texts are shorter.
  std::strncpy(text, newText ? newText : "", sizeof text - 1);
  text[sizeof text - 1] = '\0';
  x = newX;
  y = newY;
  xScale = newXScale;
  yScale = newYScale;
  baseColor = argb;
  alignment = newAlignment;
  font = newFont;
  currentColor = baseColor;
  onClick = nullptr;
  measuredWidth = font ? font->TextWidth(text, xScale, yScale) : 0.0f;
  measuredHeight = font ? font->MinGlyphHeight(text, xScale, yScale) : 1000.0f;
  visible = 1;
}

bool TextLabel::HitBoxContains(int32_t mouseX, int32_t mouseY) const {
  // Pixel measures stay while virtual positions grow with the resolution.
  const float w = measuredWidth / screenScaleX, h = measuredHeight / screenScaleY;
  const float mx = float(mouseX), my = float(mouseY), left = float(x);
  bool across = false;
  switch (alignment) {
    case TEXT_ALIGN_LEFT:
      across = left < mx && mx < left + w;
      break;
    case TEXT_ALIGN_CENTER:
      across = left - w / 2.0f < mx && mx < left + w / 2.0f;
      break;
    case TEXT_ALIGN_RIGHT:
      across = left - w < mx && mx < left;
      break;
    default:
      return false;
  }
  const float top = float(y);
  return across && top + h / 5.0f < my && my < top + h - h / 5.0f;
}

void TextLabel::Update(int32_t mouseX, int32_t mouseY, float /*frameTime*/, uint8_t click) {
  if (!visible) return;
  currentColor = baseColor;
  if (!onClick || !HitBoxContains(mouseX, mouseY)) return;
  if (click) {
    widgetServices.PlayClickSound("push_button.wav");
    // Nothing of the label is touched after its action, which may rebuild
    // the screen that holds it.
    onClick(this);
    return;
  }
  currentColor = HOVER_COLOR;
  if (menuSparkles.empty()) StartSparkle(mouseX, mouseY);
}

void TextLabel::StartSparkle(int32_t mouseX, int32_t mouseY) {
  // Pixel measures used as virtual units: below the mouse, and to its right
  // (on both sides of it for centred text).
  const int rh = RandomInt(0, int(measuredHeight));
  const int rw = RandomInt(0, int(measuredWidth));
  const float centring = alignment == int32_t(TEXT_ALIGN_CENTER) ? measuredWidth / 2.0f : 0.0f;
  const float worldX = 4.0f * (float(mouseX + rw) - centring) - 2000.0f;
  const float worldY = 4.5f * float(400 - mouseY - rh);
  auto sparkle = std::make_unique<SpriteParticle>();
  // Eight pictures of 0.05 s played once; source alpha onto the screen, the
  // colour doubled and the alpha quadrupled; too slow to move.
  sparkle->Setup(worldX, worldY, 0.01f, 300.0f, 300.0f, "parti", "bmp", gfx::BLEND_SRCALPHA,
                 gfx::BLEND_ONE, gfx::TOP_MODULATE4X, gfx::TOP_MODULATE2X, 255.0f, 255.0f, 255.0f,
                 200.0f, 0.0f, 0.0f, 0.0f, 0.0f, 8, 0.05f, 1, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f,
                 widgetServices.Device());
  menuSparkles.push_back(std::move(sparkle));
}

void TextLabel::Draw(gfx::Device* device) {
  if (!visible || !device || !font) return;
  SetScreenQuadStates(*device);
  BlendSourceAlphaOver(*device);
  // No mip filter: the font draws with its own (its glyphs have one level)
  // and puts back the states it finds.
  device->SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
  font->DrawAligned(float(x) * screenScaleX, float(y) * screenScaleY, xScale, yScale, currentColor,
                    text, uint32_t(alignment), TEXT_FILTERED);
  EndScreenQuadStates(*device);
}
