#pragma once

// The look the drawn dialogs share: the classic desktop's colours and sizes.

#include <cstdint>

#include "platform/emu/gfx/Types.h"

namespace platform::ui::look {

namespace gfx = platform::gfx;

// The classic desktop colours (0xRRGGBB).
constexpr uint32_t FACE = 0xD4D0C8;
constexpr uint32_t LIGHT = 0xFFFFFF;
constexpr uint32_t SHADOW = 0x808080;
constexpr uint32_t DARK_SHADOW = 0x404040;
constexpr uint32_t WINDOW = 0xFFFFFF;
constexpr uint32_t TEXT = 0x000000;
constexpr uint32_t GREY_TEXT = 0x808080;
constexpr uint32_t SELECTION = 0x0A246A;
constexpr uint32_t SELECTED_TEXT = 0xFFFFFF;
constexpr uint32_t CAPTION_LEFT = 0x0A246A;
constexpr uint32_t CAPTION_RIGHT = 0xA6CAF0;

// The frame around a dialog's client area, its caption, a combo box's arrow
// and a radio button's circle, in pixels.
constexpr int32_t FRAME = 3;
constexpr int32_t CAPTION = 19;
constexpr int32_t ARROW_WIDTH = 16;
constexpr int32_t RADIO_SIZE = 12;

inline bool Contains(const gfx::Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

inline gfx::Rect Offset(gfx::Rect r, int32_t dx, int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

inline gfx::Rect Inset(gfx::Rect r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

}  // namespace platform::ui::look
