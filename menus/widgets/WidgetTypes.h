#pragma once

// The values every menu element and every screen's layout share.

#include <cstdint>

// What an image widget is; the numbers are stored and passed by the screens.
enum WidgetKind : int32_t {
  WIDGET_BUTTON = 0,        // plain clickable picture (arrows)
  WIDGET_CHECK_BOX = 1,     // a click toggles it and reloads its look
  WIDGET_EDIT_FRAME = 2,    // the frame of an edit box; behaves as a button
  WIDGET_RADIO_BUTTON = 3,  // a click checks it; its screen unchecks the rest of the group
  WIDGET_SLIDER_KNOB = 4,   // knob of a slider; the slider runs its logic
  WIDGET_PICTURE = 6,       // never takes the hover colour (backgrounds, frames, the cursor)
};

// Which picture list a widget shows.
enum WidgetState : int32_t {
  WIDGET_ON_CLICK = 0,
  WIDGET_ON_MOUSE = 1,
  WIDGET_ON_FREE = 2,
};

// How a widget's quad is blended.
enum WidgetBlend : int32_t {
  BLEND_OPAQUE = 0,    // blending off
  BLEND_ALPHA = 1,     // source alpha, inverse source alpha
  BLEND_ADDITIVE = 2,  // one, one
};

// An element's action: called with the element that was clicked (a Widget,
// TextLabel, EditBox or Slider); most actions ignore it.
using WidgetCallback = void (*)(void* element);

// Hovered widgets, slider knobs and text buttons take this ARGB colour.
constexpr uint32_t HOVER_COLOR = 0xFFFF1E1E;
