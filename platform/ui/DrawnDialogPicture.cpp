// The drawn dialog's picture: painted in the classic look into a copy of the
// covered frame, then drawn into the back buffer and presented.

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/emu/gfx/Device.h"
#include "platform/emu/gfx/Texture.h"
#include "platform/emu/win/Window.h"
#include "platform/font/Font.h"
#include "platform/ui/DrawnDialog.h"
#include "platform/ui/DrawnDialogLook.h"
#include "platform/win/SdlVideo.h"

namespace platform::ui {

namespace gfx = platform::gfx;
using namespace look;

namespace {

// A control's text as shown: "&" marks the mnemonic and is not drawn ("&&"
// is one "&").
std::string ShownText(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // The skip lands on the character after the mark, which is then copied whatever it is: "&OK"
    // gives "OK" and "A&&B" gives "A&B". An "&" that ends the text has nothing to mark and stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// What drawing the dialog's picture sets; a state block of the same states
// gives the game's values back afterwards.
struct RenderValue {
  gfx::RenderState state;
  uint32_t value;
};
// Whatever the game left on here could hide, tint or discard part of the picture, so tests,
// blending, fog, lighting and culling go off and all four channels are written.
constexpr RenderValue DRAW_RENDER_STATES[] = {
    {gfx::RS_ZENABLE, 0},
    {gfx::RS_ZWRITEENABLE, 0},
    {gfx::RS_ALPHATESTENABLE, 0},
    {gfx::RS_ALPHABLENDENABLE, 0},
    {gfx::RS_FOGENABLE, 0},
    {gfx::RS_STENCILENABLE, 0},
    {gfx::RS_LIGHTING, 0},
    {gfx::RS_SPECULARENABLE, 0},
    {gfx::RS_CLIPPLANEENABLE, 0},
    {gfx::RS_WRAP0, 0},
    {gfx::RS_CULLMODE, gfx::CULL_NONE},
    {gfx::RS_FILLMODE, gfx::FILL_SOLID},
    {gfx::RS_COLORWRITEENABLE, 0xF},
};
struct StageValue {
  uint32_t stage;
  gfx::TextureStageState state;
  uint32_t value;
};
// Stage 0 hands the texel through unchanged and stage 1 ends the chain. Point filtering and
// clamping keep neighbouring texels from bleeding into a pixel.
constexpr StageValue DRAW_STAGE_STATES[] = {
    {0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1},  {0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE},
    {0, gfx::TSS_ALPHAOP, gfx::TOP_SELECTARG1},  {0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE},
    {0, gfx::TSS_MINFILTER, gfx::TEXF_POINT},    {0, gfx::TSS_MAGFILTER, gfx::TEXF_POINT},
    {0, gfx::TSS_MIPFILTER, gfx::TEXF_NONE},     {0, gfx::TSS_ADDRESSU, gfx::TADDRESS_CLAMP},
    {0, gfx::TSS_ADDRESSV, gfx::TADDRESS_CLAMP}, {0, gfx::TSS_TEXCOORDINDEX, 0},
    {0, gfx::TSS_TEXTURETRANSFORMFLAGS, 0},      {1, gfx::TSS_COLOROP, gfx::TOP_DISABLE},
    {1, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE},
};
// Positions are already in screen pixels, so no transform applies. The format must match the six
// floats of the Vertex in DrawPicture.
constexpr uint32_t PICTURE_FVF = gfx::FVF_XYZRHW | gfx::FVF_TEX1;

// Runs twice for each picture, first to record which states are touched and then to set them. A
// state added here is therefore also given back to the game.
void SetDrawStates(gfx::Device& device, gfx::Texture* texture, uint32_t width, uint32_t height) {
  for (const RenderValue& r : DRAW_RENDER_STATES) device.SetRenderState(r.state, r.value);
  for (const StageValue& s : DRAW_STAGE_STATES)
    device.SetTextureStageState(s.stage, s.state, s.value);
  device.SetTexture(0, texture);
  device.SetTexture(1, nullptr);
  device.SetVertexShader(PICTURE_FVF);
  device.SetViewport({0, 0, width, height, 0.0f, 1.0f});
  device.SetStreamSource(0, nullptr, 0);
  device.SetIndices(nullptr, 0);
}

// Draws the texture over the whole back buffer, texel for pixel.
void DrawPicture(gfx::Device& device, gfx::Texture* texture, uint32_t width, uint32_t height) {
  // The first SetDrawStates only records into the block. The capture then replaces the recorded
  // values with the game's current ones, so it has to come before the second call, which really
  // sets the states.
  uint32_t token = 0;
  device.BeginStateBlock();
  SetDrawStates(device, texture, width, height);
  // Without a block the game's states could not be put back, so nothing is drawn.
  if (Failed(device.EndStateBlock(&token))) return;
  device.CaptureStateBlock(token);
  SetDrawStates(device, texture, width, height);
  struct Vertex {
    float x, y, z, rhw, u, v;
  };
  // Pixel centres lie on whole coordinates: half a pixel up and to the left
  // puts each texel's centre on its pixel's.
  const float l = -0.5f, t = -0.5f, r = float(width) - 0.5f, b = float(height) - 0.5f;
  const Vertex quad[4] = {
      {l, t, 0, 1, 0, 0}, {r, t, 0, 1, 1, 0}, {l, b, 0, 1, 0, 1}, {r, b, 0, 1, 1, 1}};
  // EndScene answers only a scene begun here; one that was already open stays open.
  const bool scene = Succeeded(device.BeginScene());
  device.DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  if (scene) device.EndScene();
  device.ApplyStateBlock(token);
  device.DeleteStateBlock(token);
}

}  // namespace

// Paints into the caller's buffer, held by reference: three bytes a pixel, rows packed without
// padding. Rectangles exclude their right and bottom edges, so {0, 0, 2, 1} is two pixels.
struct DrawnDialog::Painter {
  std::vector<uint8_t>& rgb;
  int32_t width, height;

  void Put(int32_t x, int32_t y, uint32_t colour) {
    // Pixels outside the picture are dropped, which lets the pointer hang over the window's edge.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    p[0] = uint8_t(colour >> 16);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour);
  }
  void Fill(const gfx::Rect& r, uint32_t colour) {
    // Clipped before looping, so a rectangle partly off the picture costs only its visible part;
    // an empty or inverted one paints nothing.
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, height); ++y)
      for (int32_t x = std::max(r.left, 0); x < std::min(r.right, width); ++x) Put(x, y, colour);
  }
  // A one-pixel outline: top and left in `topLeft`, bottom and right in
  // `bottomRight`.
  void Edge(const gfx::Rect& r, uint32_t topLeft, uint32_t bottomRight) {
    // The order decides the corners: bottom and right come last and so own the bottom-left and
    // top-right pixels.
    Fill({r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill({r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  }
  // Takes two pixels on each side and leaves the inside as it was, so callers fill the face
  // themselves.
  void Raised(const gfx::Rect& r) {
    Edge(r, LIGHT, DARK_SHADOW);
    Edge(Inset(r, 1), FACE, SHADOW);
  }
  void Sunken(const gfx::Rect& r) {
    Edge(r, SHADOW, LIGHT);
    Edge(Inset(r, 1), DARK_SHADOW, FACE);
  }
  // Text with its box's top-left at (x, y), inked within `clip`.
  void Text(const font::Font& face, int32_t x, int32_t y, std::string_view text, uint32_t colour,
            const gfx::Rect& clip) {
    const font::Extent extent = face.TextExtent(text);
    // Empty text has no extent and needs no bitmap.
    if (extent.cx <= 0 || extent.cy <= 0) return;
    font::CoverageBitmap ink(extent.cx, extent.cy);
    face.DrawText(ink, 0, 0, text);
    for (int32_t row = 0; row < ink.height; ++row)
      for (int32_t column = 0; column < ink.width; ++column) {
        const uint32_t a = ink.At(column, row);
        const int32_t px = x + column, py = y + row;
        // This loop writes to the buffer directly rather than through Put, so it must check the
        // picture's bounds as well as the clip.
        if (a == 0 || !Contains(clip, px, py) || px >= width || py >= height || px < 0 || py < 0)
          continue;
        uint8_t* p = &rgb[(size_t(py) * size_t(width) + size_t(px)) * 3];
        for (int channel = 0; channel < 3; ++channel) {
          const uint32_t ink8 = (colour >> (16 - 8 * channel)) & 0xFF;
          // Blends by coverage, with 127 added to round to nearest. Black ink at coverage 64 over
          // 212 gives (0 + 212 * 191 + 127) / 255 = 159; coverage 255 gives the ink's colour
          // exactly.
          p[channel] = uint8_t((ink8 * a + p[channel] * (255 - a) + 127) / 255);
        }
      }
  }
  // Greyed text is grey with a white shadow below and to the right.
  void ControlText(const font::Font& face, int32_t x, int32_t y, std::string_view text,
                   bool enabled, const gfx::Rect& clip) {
    if (enabled) {
      Text(face, x, y, text, TEXT, clip);
    } else {
      // The white copy goes first so that the grey covers it where they overlap. Its clip moves
      // along with it, so both copies are cut at the same part of a letter.
      Text(face, x + 1, y + 1, text, LIGHT, Offset(clip, 1, 1));
      Text(face, x, y, text, GREY_TEXT, clip);
    }
  }
  // Every other pixel of the outline: the focus.
  void Dotted(const gfx::Rect& r) {
    for (int32_t x = r.left; x < r.right; x += 2) {
      Put(x, r.top, TEXT);
      Put(x, r.bottom - 1, TEXT);
    }
    for (int32_t y = r.top; y < r.bottom; y += 2) {
      Put(r.left, y, TEXT);
      Put(r.right - 1, y, TEXT);
    }
  }
  // A radio button's circle with its top-left at (x, y), its dot when checked.
  void Radio(int32_t left, int32_t top, bool checked, bool enabled, bool pressed) {
    for (int32_t y = 0; y < RADIO_SIZE; ++y)
      for (int32_t x = 0; x < RADIO_SIZE; ++x) {
        // The centre of a 12-pixel square lies between pixels 5 and 6. Pixel (0, 0) has d2 = 60.5
        // and is left unpainted, (0, 5) has 30.5 and is in the outer ring, (1, 5) has 20.5 and is
        // in the inner one.
        const float dx = x - 5.5f, dy = y - 5.5f;
        const float d2 = dx * dx + dy * dy;
        // Splits the rings along the diagonal from bottom-left to top-right; pixels on the
        // diagonal itself count as lower right.
        const bool upperLeft = x + y < RADIO_SIZE - 1;
        uint32_t colour;
        if (d2 > 6.0f * 6.0f) continue;
        if (d2 > 5.0f * 5.0f)
          colour = upperLeft ? SHADOW : LIGHT;
        else if (d2 > 4.0f * 4.0f)
          colour = upperLeft ? DARK_SHADOW : FACE;
        else
          colour = enabled && !pressed ? WINDOW : FACE;
        Put(left + x, top + y, colour);
      }
    // Four pixels square, from 4 to 7, which centres it on 5.5 like the circle.
    if (checked) Fill({left + 4, top + 4, left + 8, top + 8}, enabled ? TEXT : GREY_TEXT);
  }
  // A small triangle pointing down, centred in `r`.
  void Arrow(const gfx::Rect& r, uint32_t colour) {
    // The rows are 7, 5, 3 and 1 pixels wide; taking 2 from the middle centres the four of them.
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2 - 2;
    for (int32_t row = 0; row < 4; ++row)
      Fill({cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, colour);
  }
};

namespace {

// The pointer: an arrow 12 pixels wide and 19 high, its tip at the top-left.
// 'X' is the black outline, '.' the white inside.
constexpr const char* POINTER[] = {
    "X",         "XX",        "X.X",        "X..X",        "X...X",        "X....X",   "X.....X",
    "X......X",  "X.......X", "X........X", "X.........X", "X......XXXXX", "X...X..X", "X..XX..X",
    "X.X  X..X", "XX   X..X", "X     X..X", "       X..X", "       XX",
};

}  // namespace

// Also lays the whole dialog's face and raised frame, so it must run before the controls are
// painted.
void DrawnDialog::PaintCaption(Painter& paint) const {
  const font::Font& face = captionFace_ ? *captionFace_ : *face_;
  paint.Fill(frame_, FACE);
  paint.Raised(frame_);
  const gfx::Rect bar{frame_.left + FRAME, frame_.top + FRAME, frame_.right - FRAME,
                      frame_.top + FRAME + CAPTION - 1};
  for (int32_t x = bar.left; x < bar.right; ++x) {
    // Runs from 0 at the left edge to 255 at the last column; in a bar 101 wide, column 50 gets
    // 127. A bar one pixel wide would divide by zero and takes 0.
    const int32_t t =
        bar.right - bar.left > 1 ? (x - bar.left) * 255 / (bar.right - bar.left - 1) : 0;
    uint32_t colour = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      // Each channel is mixed separately. At t = 127 red goes from 10 towards 166 and comes to 10
      // + 156 * 127 / 255 = 87.
      const int32_t a = (CAPTION_LEFT >> shift) & 0xFF, b = (CAPTION_RIGHT >> shift) & 0xFF;
      colour |= uint32_t(a + (b - a) * t / 255) << shift;
    }
    paint.Fill({x, bar.top, x + 1, bar.bottom}, colour);
  }
  const gfx::Rect captionClip{bar.left + 2, bar.top, bar.right - 2, bar.bottom};
  paint.Text(face, bar.left + 3, bar.top + (bar.bottom - bar.top - face_->CellHeight()) / 2,
             dialog_.Layout().caption, LIGHT, captionClip);
}

void DrawnDialog::PaintControl(Painter& paint, size_t index) const {
  const font::Font& face = *face_;
  const int32_t cell = face.CellHeight();
  const DialogControl& c = dialog_.Layout().controls[index];
  const gfx::Rect box = boxes_[index];
  // A control with id 0 cannot be asked about and counts as enabled. It must not match focus_
  // either, where 0 means that nothing has the focus.
  const bool enabled = c.id == 0 || dialog_.IsControlEnabled(c.id);
  const bool focused = enabled && c.id != 0 && focus_ == c.id;
  const std::string text = ShownText(c.text);
  const int32_t middle = box.top + (box.bottom - box.top - cell) / 2;
  switch (c.kind) {
    case DialogControl::GROUP_BOX: {
      // The line starts half a text cell down, so the title sits across it.
      const gfx::Rect line{box.left, box.top + cell / 2, box.right, box.bottom};
      // The white outline lies one pixel right and down of the grey one, and together they look
      // like an etched groove.
      paint.Edge({line.left + 1, line.top + 1, line.right, line.bottom}, LIGHT, LIGHT);
      paint.Edge({line.left, line.top, line.right - 1, line.bottom - 1}, SHADOW, SHADOW);
      const int32_t x = box.left + units_.baseX;
      const int32_t width = face.TextExtent(text).cx;
      // The face colour wipes the groove behind the title, with two pixels to spare on each side.
      paint.Fill({x - 2, box.top, x + width + 2, box.top + cell}, FACE);
      paint.ControlText(face, x, box.top, text, enabled, box);
      break;
    }
    case DialogControl::LABEL:
      paint.ControlText(face, box.left, box.top, text, enabled, box);
      break;
    case DialogControl::RADIO_BUTTON: {
      const int32_t cx = box.left, cy = (box.top + box.bottom - RADIO_SIZE) / 2;
      paint.Radio(cx, cy, dialog_.IsButtonChecked(c.id), enabled, pressed_ == c.id);
      const int32_t x = box.left + RADIO_SIZE + 4;
      paint.ControlText(face, x, middle, text, enabled, box);
      if (focused) {
        const int32_t width = face.TextExtent(text).cx;
        // The focus goes round the text, not the circle, and stops at the box's right edge when
        // the text is too long.
        paint.Dotted({x - 2, middle, std::min(x + width + 2, box.right), middle + cell});
      }
      break;
    }
    case DialogControl::BUTTON:
    case DialogControl::DEFAULT_BUTTON: {
      gfx::Rect face3d = box;
      // The black outline takes the box's outermost pixel, so the button's own edges move in by
      // one.
      if (c.kind == DialogControl::DEFAULT_BUTTON) {
        paint.Edge(box, TEXT, TEXT);
        face3d = Inset(box, 1);
      }
      paint.Fill(face3d, FACE);
      const bool pressed = pressed_ == c.id;
      if (pressed)
        paint.Edge(face3d, SHADOW, SHADOW);
      else
        paint.Raised(face3d);
      const int32_t width = face.TextExtent(text).cx;
      // A pressed button gets a flat grey edge, and its text moves one pixel right and down.
      const int32_t shift = pressed ? 1 : 0;
      paint.ControlText(face, (box.left + box.right - width) / 2 + shift, middle + shift, text,
                        enabled, Inset(box, 2));
      if (focused) paint.Dotted(Inset(face3d, 3));
      break;
    }
    case DialogControl::DROP_DOWN_LIST: {
      paint.Sunken(box);
      const gfx::Rect field = Inset(box, 2);
      paint.Fill(field, enabled ? WINDOW : FACE);
      const gfx::Rect arrow{field.right - ARROW_WIDTH, field.top, field.right, field.bottom};
      paint.Fill(arrow, FACE);
      paint.Raised(arrow);
      // The white copy goes under the grey arrow, as with greyed text.
      if (!enabled) paint.Arrow(Offset(arrow, 1, 1), LIGHT);
      paint.Arrow(arrow, enabled ? TEXT : GREY_TEXT);
      // The selection is lit while the list is open or has the focus.
      const bool lit = openList_ == c.id || focused;
      const gfx::Rect shown{field.left + 1, field.top + 1, arrow.left - 1, field.bottom - 1};
      if (lit) paint.Fill(shown, SELECTION);
      const intptr_t selection = dialog_.GetCurSel(c.id);
      // A negative selection means none is chosen, and the field stays empty.
      if (selection >= 0) {
        const gfx::Rect textClip{field.left + 1, field.top, arrow.left - 1, field.bottom};
        const int32_t y = field.top + (field.bottom - field.top - cell) / 2;
        paint.Text(face, field.left + 3, y, dialog_.GetItemText(c.id, selection),
                   lit       ? SELECTED_TEXT
                   : enabled ? TEXT
                             : GREY_TEXT,
                   textClip);
      }
      // While the list is open its highlighted row shows where the keyboard is, so the closed box
      // has no dots.
      if (focused && openList_ != c.id) paint.Dotted(shown);
      break;
    }
  }
}

// Needs an open list: openList_ must not be 0.
void DrawnDialog::PaintOpenList(Painter& paint) const {
  const font::Font& face = *face_;
  const gfx::Rect list = ListBox();
  paint.Fill(list, WINDOW);
  paint.Edge(list, TEXT, TEXT);
  const int32_t count = int32_t(dialog_.GetCount(openList_));
  const int32_t rows = VisibleRows();
  const bool scrolls = count > rows;
  // Rows end inside the one-pixel outline and, when the list scrolls, before the scroll bar.
  const int32_t right = list.right - 1 - (scrolls ? ARROW_WIDTH : 0);
  for (int32_t row = 0; row < rows && top_ + row < count; ++row) {
    const intptr_t item = top_ + row;
    const gfx::Rect line{list.left + 1, list.top + 1 + row * itemHeight_, right,
                         list.top + 1 + (row + 1) * itemHeight_};
    const bool lit = item == highlight_;
    if (lit) paint.Fill(line, SELECTION);
    // Ink past the row's cell (a tall accent, a descender) still shows.
    paint.Text(face, line.left + 2, line.top, dialog_.GetItemText(openList_, item),
               lit ? SELECTED_TEXT : TEXT, {line.left, list.top + 1, line.right, list.bottom - 1});
  }
  if (scrolls) {
    const gfx::Rect track{right, list.top + 1, list.right - 1, list.bottom - 1};
    paint.Fill(track, 0xE0DED8);
    const int32_t length = track.bottom - track.top;
    // The thumb covers the same share of the track as the visible rows do of the list. With a
    // track of 100 pixels, 40 items, 10 rows and top_ at 20 it runs from 50 to 75. A long list
    // would shrink it to nothing, hence the minimum of eight pixels.
    const int32_t thumbTop = track.top + length * top_ / count;
    const int32_t thumbBottom = track.top + length * (top_ + rows) / count;
    gfx::Rect thumb{track.left, thumbTop, track.right, std::max(thumbBottom, thumbTop + 8)};
    paint.Fill(thumb, FACE);
    paint.Raised(thumb);
  }
}

void DrawnDialog::Show() {
  dirty_ = false;
  shown_ = true;
  // Starting from the covered frame each time removes what the last picture showed, such as a
  // closed list or the pointer's old place.
  std::vector<uint8_t> picture = background_;
  Painter paint{picture, int32_t(backWidth_), int32_t(backHeight_)};
  PaintCaption(paint);
  for (size_t i = 0; i < dialog_.Layout().controls.size(); ++i) PaintControl(paint, i);
  // The open list lies over everything else, and the pointer, while it is
  // over the window, over that.
  if (openList_) PaintOpenList(paint);
  if (SDL_GetMouseFocus() == win::SdlWindowOf(*device_.GetWindow())) {
    // Rows differ in length and end at their terminating zero; spaces let the picture show
    // through.
    for (int32_t row = 0; row < int32_t(std::size(POINTER)); ++row)
      for (int32_t column = 0; POINTER[row][column]; ++column) {
        const char ink = POINTER[row][column];
        if (ink != ' ') paint.Put(pointerX_ + column, pointerY_ + row, ink == 'X' ? TEXT : LIGHT);
      }
  }

  // The picture goes to the back buffer through a texture, with the game's
  // states given back afterwards: the device keeps them from frame to frame.
  std::unique_ptr<gfx::Texture> texture;
  if (Failed(device_.CreateTexture(backWidth_, backHeight_, 1, 0, gfx::FMT_X8R8G8B8,
                                   gfx::POOL_MANAGED, &texture)))
    return;
  gfx::LockedRect locked{};
  if (Failed(texture->LockRect(0, &locked, nullptr, 0))) return;
  for (uint32_t y = 0; y < backHeight_; ++y) {
    // Rows are stepped by the texture's pitch, which may be wider than four bytes a pixel.
    auto* row = static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch);
    const uint8_t* from = &picture[size_t(y) * backWidth_ * 3];
    for (uint32_t x = 0; x < backWidth_; ++x) {
      // The texture's format keeps blue in the lowest byte, so red and blue change places on the
      // way.
      row[x * 4 + 0] = from[x * 3 + 2];
      row[x * 4 + 1] = from[x * 3 + 1];
      row[x * 4 + 2] = from[x * 3 + 0];
      row[x * 4 + 3] = 0xFF;
    }
  }
  texture->UnlockRect(0);

  // DrawPicture gives the game's own texture back to stage 0 before returning, so the device no
  // longer draws from this one when it is freed below.
  DrawPicture(device_, texture.get(), backWidth_, backHeight_);
  device_.Present();
}

}  // namespace platform::ui
