#include "platform/ui/DrawnDialog.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/font/Font.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "platform/win/Window.h"

namespace platform::ui {

namespace gfx = platform::gfx;

namespace {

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

bool Contains(const gfx::Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

gfx::Rect Offset(gfx::Rect r, int32_t dx, int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

gfx::Rect Inset(gfx::Rect r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// A control's text as shown: "&" marks the mnemonic and is not drawn ("&&"
// is one "&").
std::string ShownText(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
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
constexpr StageValue DRAW_STAGE_STATES[] = {
    {0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1},  {0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE},
    {0, gfx::TSS_ALPHAOP, gfx::TOP_SELECTARG1},  {0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE},
    {0, gfx::TSS_MINFILTER, gfx::TEXF_POINT},    {0, gfx::TSS_MAGFILTER, gfx::TEXF_POINT},
    {0, gfx::TSS_MIPFILTER, gfx::TEXF_NONE},     {0, gfx::TSS_ADDRESSU, gfx::TADDRESS_CLAMP},
    {0, gfx::TSS_ADDRESSV, gfx::TADDRESS_CLAMP}, {0, gfx::TSS_TEXCOORDINDEX, 0},
    {0, gfx::TSS_TEXTURETRANSFORMFLAGS, 0},      {1, gfx::TSS_COLOROP, gfx::TOP_DISABLE},
    {1, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE},
};
constexpr uint32_t PICTURE_FVF = gfx::FVF_XYZRHW | gfx::FVF_TEX1;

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
  uint32_t token = 0;
  device.BeginStateBlock();
  SetDrawStates(device, texture, width, height);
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
  const bool scene = Succeeded(device.BeginScene());
  device.DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  if (scene) device.EndScene();
  device.ApplyStateBlock(token);
  device.DeleteStateBlock(token);
}

}  // namespace

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = int64_t{a} * b;
  const int64_t half = (c < 0 ? -c : c) / 2;
  const int64_t rounded = (product >= 0) == (c > 0) ? (product + (c > 0 ? half : -half)) / c
                                                    : (product - (c > 0 ? half : -half)) / c;
  return int32_t(rounded);
}

gfx::Rect MapDialogRect(const DialogUnits& units, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
  const int32_t left = MulDiv(x, units.baseX, 4), top = MulDiv(y, units.baseY, 8);
  return {left, top, left + MulDiv(width, units.baseX, 4), top + MulDiv(height, units.baseY, 8)};
}

// Paints into an RGB picture of the back buffer's size (top row first).
struct DrawnDialog::Painter {
  std::vector<uint8_t>& rgb;
  int32_t width, height;

  void Put(int32_t x, int32_t y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    p[0] = uint8_t(colour >> 16);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour);
  }
  void Fill(const gfx::Rect& r, uint32_t colour) {
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, height); ++y)
      for (int32_t x = std::max(r.left, 0); x < std::min(r.right, width); ++x) Put(x, y, colour);
  }
  // A one-pixel outline: top and left in `topLeft`, bottom and right in
  // `bottomRight`.
  void Edge(const gfx::Rect& r, uint32_t topLeft, uint32_t bottomRight) {
    Fill({r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill({r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  }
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
    if (extent.cx <= 0 || extent.cy <= 0) return;
    font::CoverageBitmap ink(extent.cx, extent.cy);
    face.DrawText(ink, 0, 0, text);
    for (int32_t row = 0; row < ink.height; ++row)
      for (int32_t column = 0; column < ink.width; ++column) {
        const uint32_t a = ink.At(column, row);
        const int32_t px = x + column, py = y + row;
        if (a == 0 || !Contains(clip, px, py) || px >= width || py >= height || px < 0 || py < 0)
          continue;
        uint8_t* p = &rgb[(size_t(py) * size_t(width) + size_t(px)) * 3];
        for (int channel = 0; channel < 3; ++channel) {
          const uint32_t ink8 = (colour >> (16 - 8 * channel)) & 0xFF;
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
      Text(face, x + 1, y + 1, text, LIGHT, Offset(clip, 1, 1));
      Text(face, x, y, text, GREY_TEXT, clip);
    }
  }
  // A small triangle pointing down, centred in `r`.
  void Arrow(const gfx::Rect& r, uint32_t colour) {
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2 - 2;
    for (int32_t row = 0; row < 4; ++row)
      Fill({cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, colour);
  }
};

std::unique_ptr<DrawnDialog> DrawnDialog::Create(Dialog& dialog, gfx::Device& device) {
  const DialogTemplate& layout = dialog.Layout();
  const int32_t pixels = -MulDiv(layout.pointSize, font::PIXELS_PER_INCH, 72);
  auto face = font::Font::Open(layout.face, pixels, false, false);
  if (!face) return nullptr;
  auto caption = font::Font::Open(layout.face, pixels, true, false);
  gfx::SurfaceDesc desc{};
  if (Failed(device.GetBackBufferDesc(&desc)) || desc.width == 0 || desc.height == 0)
    return nullptr;
  return std::unique_ptr<DrawnDialog>(
      new DrawnDialog(dialog, device, std::move(face), std::move(caption)));
}

DrawnDialog::DrawnDialog(Dialog& dialog, gfx::Device& device, std::unique_ptr<font::Font> face,
                         std::unique_ptr<font::Font> caption)
    : dialog_(dialog), device_(device), face_(std::move(face)), captionFace_(std::move(caption)) {
  // The base units as Windows takes them from a face: the average width of
  // the 52 letters, rounded, and the cell height.
  const font::Extent letters =
      face_->TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  units_.baseX = (letters.cx / 26 + 1) / 2;
  units_.baseY = face_->CellHeight();
  if (!device_.ReadBackBuffer(&background_, &backWidth_, &backHeight_)) {
    gfx::SurfaceDesc desc{};
    device_.GetBackBufferDesc(&desc);
    backWidth_ = desc.width;
    backHeight_ = desc.height;
    background_.assign(size_t{backWidth_} * backHeight_ * 3, 0);
  }
  Lay();
}

DrawnDialog::~DrawnDialog() {
  // What came after the end is the game's too; polling to the end also
  // takes SDL's marker of a finished poll out of the queue.
  SDL_Event event;
  while (SDL_PollEvent(&event)) kept_.push_back(std::make_unique<SDL_Event>(event));
  for (auto& kept : kept_) SDL_PushEvent(kept.get());
}

void DrawnDialog::Lay() {
  const DialogTemplate& layout = dialog_.Layout();
  const int32_t clientWidth = MulDiv(layout.width, units_.baseX, 4);
  const int32_t clientHeight = MulDiv(layout.height, units_.baseY, 8);
  const int32_t outerWidth = clientWidth + 2 * FRAME;
  const int32_t outerHeight = clientHeight + 2 * FRAME + CAPTION;
  const int32_t left = (int32_t(backWidth_) - outerWidth) / 2;
  const int32_t top = (int32_t(backHeight_) - outerHeight) / 2;
  frame_ = {left, top, left + outerWidth, top + outerHeight};
  client_ = {left + FRAME, top + FRAME + CAPTION, left + FRAME + clientWidth,
             top + FRAME + CAPTION + clientHeight};
  // A closed combo box is as high as its text and frame; its list rows are
  // as high as the text.
  itemHeight_ = units_.baseY;
  fieldHeight_ = units_.baseY + 8;
  boxes_.clear();
  for (const DialogControl& c : layout.controls) {
    gfx::Rect box =
        Offset(MapDialogRect(units_, c.x, c.y, c.width, c.height), client_.left, client_.top);
    if (c.kind == DialogControl::DROP_DOWN_LIST) box.bottom = box.top + fieldHeight_;
    boxes_.push_back(box);
  }
}

size_t DrawnDialog::IndexOf(uint32_t id) const {
  const auto& controls = dialog_.Layout().controls;
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].id == id && id != 0) return i;
  return controls.size();
}

int32_t DrawnDialog::VisibleRows() const {
  if (!openList_) return 0;
  const size_t at = IndexOf(openList_);
  const DialogControl& c = dialog_.Layout().controls[at];
  // The template's height is the box with its list dropped.
  const int32_t whole = MulDiv(c.height, units_.baseY, 8);
  const int32_t rows = std::max<int32_t>(1, (whole - fieldHeight_ - 2) / itemHeight_);
  return std::min<int32_t>(rows, int32_t(std::max<intptr_t>(1, dialog_.GetCount(openList_))));
}

gfx::Rect DrawnDialog::ListBox() const {
  if (!openList_) return {0, 0, 0, 0};
  const gfx::Rect box = boxes_[IndexOf(openList_)];
  const int32_t height = VisibleRows() * itemHeight_ + 2;
  // Below the box, or above it where the back buffer ends first.
  if (box.bottom + height > int32_t(backHeight_) && box.top - height >= 0)
    return {box.left, box.top - height, box.right, box.top};
  return {box.left, box.bottom, box.right, box.bottom + height};
}

namespace {

// The window's points per drawable pixel, across and down.
void PointsPerPixel(const gfx::Device& device, double* x, double* y) {
  uint32_t w = 0, h = 0;
  device.GetWindow()->GetDrawableSize(&w, &h);
  const gfx::Rect client = device.GetWindow()->GetClientRect();
  *x = w > 0 && client.right > 0 ? double(client.right) / w : 1.0;
  *y = h > 0 && client.bottom > 0 ? double(client.bottom) / h : 1.0;
}

}  // namespace

void DrawnDialog::WindowPoint(int32_t x, int32_t y, int32_t* windowX, int32_t* windowY) const {
  int32_t px = 0, py = 0;
  device_.PictureInWindow().WindowPoint(backWidth_, backHeight_, x, y, &px, &py);
  double sx = 1.0, sy = 1.0;
  PointsPerPixel(device_, &sx, &sy);
  *windowX = int32_t(std::floor((px + 0.5) * sx));
  *windowY = int32_t(std::floor((py + 0.5) * sy));
}

void DrawnDialog::BackBufferPoint(int32_t windowX, int32_t windowY, int32_t* x, int32_t* y) const {
  double sx = 1.0, sy = 1.0;
  PointsPerPixel(device_, &sx, &sy);
  const auto px = int32_t(std::floor((windowX + 0.5) / sx)),
             py = int32_t(std::floor((windowY + 0.5) / sy));
  device_.PictureInWindow().PicturePoint(backWidth_, backHeight_, px, py, x, y);
}

void DrawnDialog::Run() {
  if (dirty_) Show();
  while (!dialog_.Ended()) {
    HandleWaitingEvents();
    if (dialog_.Ended()) break;
    SDL_Event event;
    // Waking now and then keeps the dialog drawn should an exposure go unseen.
    if (SDL_WaitEventTimeout(&event, 250)) {
      Handle(event);
    } else {
      dirty_ = true;
    }
  }
}

void DrawnDialog::HandleWaitingEvents() {
  if (!shown_) Show();
  SDL_Event event;
  while (!dialog_.Ended() && SDL_PollEvent(&event)) Handle(event);
  if (!dialog_.Ended() && dirty_) Show();
}

void DrawnDialog::Handle(const SDL_Event& event) {
  const uint32_t ours = device_.GetWindow()->Id();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.windowID != ours || event.button.button != SDL_BUTTON_LEFT) return;
      int32_t x = 0, y = 0;
      BackBufferPoint(event.button.x, event.button.y, &x, &y);
      if (event.type == SDL_MOUSEBUTTONDOWN)
        MouseDown(x, y);
      else
        MouseUp(x, y);
      return;
    }
    case SDL_MOUSEWHEEL:
      if (openList_)
        Scroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y);
      return;
    case SDL_KEYDOWN:
      if (event.key.windowID == ours) Key(event.key.keysym.sym);
      return;
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return;
    case SDL_QUIT:
      Cancel();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) Cancel();
      dirty_ = true;
      break;
    default:
      break;
  }
  // The rest is the game's, once the dialog is gone: closing the window,
  // focus, sizes.
  kept_.push_back(std::make_unique<SDL_Event>(event));
}

void DrawnDialog::Cancel() {
  CloseList();
  if (!dialog_.Click(uint32_t(IDCANCEL)))
    dialog_.Send(WM_COMMAND, MakeCommand(uint32_t(IDCANCEL), BN_CLICKED), 0);
  if (!dialog_.Ended()) dialog_.EndDialog(IDCANCEL);
}

void DrawnDialog::OpenListOf(uint32_t id) {
  openList_ = id;
  highlight_ = dialog_.GetCurSel(id);
  if (highlight_ < 0 && dialog_.GetCount(id) > 0) highlight_ = 0;
  top_ = 0;
  KeepHighlightVisible();
  dirty_ = true;
}

void DrawnDialog::CloseList() {
  if (openList_) dirty_ = true;
  openList_ = 0;
  highlight_ = CB_ERR;
  pressedItem_ = -1;
}

void DrawnDialog::Scroll(int32_t rows) {
  const int32_t count = int32_t(dialog_.GetCount(openList_));
  top_ = std::clamp(top_ + rows, 0, std::max(0, count - VisibleRows()));
  dirty_ = true;
}

void DrawnDialog::KeepHighlightVisible() {
  if (highlight_ < 0) return;
  const int32_t rows = VisibleRows();
  if (highlight_ < top_) top_ = int32_t(highlight_);
  if (highlight_ >= top_ + rows) top_ = int32_t(highlight_) - rows + 1;
}

void DrawnDialog::MouseDown(int32_t x, int32_t y) {
  if (openList_) {
    const gfx::Rect list = ListBox();
    const int32_t count = int32_t(dialog_.GetCount(openList_));
    const bool scrolls = count > VisibleRows();
    const gfx::Rect rows{list.left + 1, list.top + 1, list.right - 1 - (scrolls ? ARROW_WIDTH : 0),
                         list.bottom - 1};
    if (Contains(rows, x, y)) {
      pressedItem_ = top_ + (y - rows.top) / itemHeight_;
      if (pressedItem_ >= count) pressedItem_ = -1;
      if (pressedItem_ >= 0) highlight_ = pressedItem_;
      dirty_ = true;
      return;
    }
    if (Contains(list, x, y)) {
      // The scroll bar: a page up or down by the half it was pressed in.
      const int32_t page = VisibleRows();
      Scroll(y < (list.top + list.bottom) / 2 ? -page : page);
      return;
    }
    // Anywhere else only closes the list.
    CloseList();
    return;
  }
  const auto& controls = dialog_.Layout().controls;
  for (size_t i = 0; i < controls.size(); ++i) {
    const DialogControl& c = controls[i];
    if (c.id == 0 || !Contains(boxes_[i], x, y) || !dialog_.IsControlEnabled(c.id)) continue;
    switch (c.kind) {
      case DialogControl::DROP_DOWN_LIST:
        OpenListOf(c.id);
        return;
      case DialogControl::RADIO_BUTTON:
      case DialogControl::BUTTON:
      case DialogControl::DEFAULT_BUTTON:
        pressed_ = c.id;
        dirty_ = true;
        return;
      default:
        break;
    }
  }
}

void DrawnDialog::MouseUp(int32_t x, int32_t y) {
  if (openList_ && pressedItem_ >= 0) {
    const gfx::Rect list = ListBox();
    const intptr_t item = pressedItem_;
    const bool onIt = Contains(list, x, y) && top_ + (y - list.top - 1) / itemHeight_ == item;
    pressedItem_ = -1;
    if (onIt) {
      const uint32_t id = openList_;
      CloseList();
      dialog_.PickItem(id, item);
    }
    return;
  }
  const uint32_t id = std::exchange(pressed_, 0);
  if (!id) return;
  dirty_ = true;
  // A click counts where the button comes up over the control it went down on.
  if (Contains(boxes_[IndexOf(id)], x, y)) dialog_.Click(id);
}

void DrawnDialog::Key(int32_t key) {
  const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  if (openList_) {
    const intptr_t count = dialog_.GetCount(openList_);
    if (key == SDLK_UP || key == SDLK_DOWN) {
      highlight_ = std::clamp<intptr_t>(highlight_ + (key == SDLK_UP ? -1 : 1), 0,
                                        std::max<intptr_t>(0, count - 1));
      KeepHighlightVisible();
      dirty_ = true;
    } else if (enter) {
      const uint32_t id = openList_;
      const intptr_t item = highlight_;
      CloseList();
      if (item >= 0) dialog_.PickItem(id, item);
    } else if (key == SDLK_ESCAPE) {
      CloseList();
    }
    return;
  }
  if (enter) {
    // Enter is the default button's click.
    uint32_t id = uint32_t(IDOK);
    for (const DialogControl& c : dialog_.Layout().controls)
      if (c.kind == DialogControl::DEFAULT_BUTTON) id = c.id;
    if (!dialog_.Click(id) && !dialog_.Ended() && IndexOf(id) == dialog_.Layout().controls.size())
      dialog_.Send(WM_COMMAND, MakeCommand(id, BN_CLICKED), 0);
  } else if (key == SDLK_ESCAPE) {
    Cancel();
  }
}

void DrawnDialog::Show() {
  dirty_ = false;
  shown_ = true;
  std::vector<uint8_t> picture = background_;
  Painter paint{picture, int32_t(backWidth_), int32_t(backHeight_)};
  const font::Font& face = *face_;
  const font::Font& captionFace = captionFace_ ? *captionFace_ : *face_;
  const int32_t cell = face.CellHeight();

  // The frame and its caption.
  paint.Fill(frame_, FACE);
  paint.Raised(frame_);
  const gfx::Rect bar{frame_.left + FRAME, frame_.top + FRAME, frame_.right - FRAME,
                      frame_.top + FRAME + CAPTION - 1};
  for (int32_t x = bar.left; x < bar.right; ++x) {
    const int32_t t =
        bar.right - bar.left > 1 ? (x - bar.left) * 255 / (bar.right - bar.left - 1) : 0;
    uint32_t colour = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int32_t a = (CAPTION_LEFT >> shift) & 0xFF, b = (CAPTION_RIGHT >> shift) & 0xFF;
      colour |= uint32_t(a + (b - a) * t / 255) << shift;
    }
    paint.Fill({x, bar.top, x + 1, bar.bottom}, colour);
  }
  const gfx::Rect captionClip{bar.left + 2, bar.top, bar.right - 2, bar.bottom};
  paint.Text(captionFace, bar.left + 3, bar.top + (bar.bottom - bar.top - cell) / 2,
             dialog_.Layout().caption, LIGHT, captionClip);

  const auto& controls = dialog_.Layout().controls;
  for (size_t i = 0; i < controls.size(); ++i) {
    const DialogControl& c = controls[i];
    const gfx::Rect box = boxes_[i];
    const bool enabled = c.id == 0 || dialog_.IsControlEnabled(c.id);
    const std::string text = ShownText(c.text);
    const int32_t middle = box.top + (box.bottom - box.top - cell) / 2;
    switch (c.kind) {
      case DialogControl::GROUP_BOX: {
        const gfx::Rect line{box.left, box.top + cell / 2, box.right, box.bottom};
        paint.Edge({line.left + 1, line.top + 1, line.right, line.bottom}, LIGHT, LIGHT);
        paint.Edge({line.left, line.top, line.right - 1, line.bottom - 1}, SHADOW, SHADOW);
        const int32_t x = box.left + units_.baseX;
        const int32_t width = face.TextExtent(text).cx;
        paint.Fill({x - 2, box.top, x + width + 2, box.top + cell}, FACE);
        paint.ControlText(face, x, box.top, text, enabled, box);
        break;
      }
      case DialogControl::LABEL:
        paint.ControlText(face, box.left, box.top, text, enabled, box);
        break;
      case DialogControl::RADIO_BUTTON: {
        const int32_t cx = box.left, cy = (box.top + box.bottom - RADIO_SIZE) / 2;
        const bool pressed = pressed_ == c.id;
        for (int32_t y = 0; y < RADIO_SIZE; ++y)
          for (int32_t x = 0; x < RADIO_SIZE; ++x) {
            const float dx = x - 5.5f, dy = y - 5.5f;
            const float d2 = dx * dx + dy * dy;
            const bool upperLeft = x + y < RADIO_SIZE - 1;
            uint32_t colour;
            if (d2 > 6.0f * 6.0f) continue;
            if (d2 > 5.0f * 5.0f)
              colour = upperLeft ? SHADOW : LIGHT;
            else if (d2 > 4.0f * 4.0f)
              colour = upperLeft ? DARK_SHADOW : FACE;
            else
              colour = enabled && !pressed ? WINDOW : FACE;
            paint.Put(cx + x, cy + y, colour);
          }
        if (dialog_.IsButtonChecked(c.id))
          paint.Fill({cx + 4, cy + 4, cx + 8, cy + 8}, enabled ? TEXT : GREY_TEXT);
        paint.ControlText(face, box.left + RADIO_SIZE + 4, middle, text, enabled, box);
        break;
      }
      case DialogControl::BUTTON:
      case DialogControl::DEFAULT_BUTTON: {
        gfx::Rect face3d = box;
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
        const int32_t shift = pressed ? 1 : 0;
        paint.ControlText(face, (box.left + box.right - width) / 2 + shift, middle + shift, text,
                          enabled, Inset(box, 2));
        break;
      }
      case DialogControl::DROP_DOWN_LIST: {
        paint.Sunken(box);
        const gfx::Rect field = Inset(box, 2);
        paint.Fill(field, enabled ? WINDOW : FACE);
        const gfx::Rect arrow{field.right - ARROW_WIDTH, field.top, field.right, field.bottom};
        paint.Fill(arrow, FACE);
        paint.Raised(arrow);
        if (!enabled) paint.Arrow(Offset(arrow, 1, 1), LIGHT);
        paint.Arrow(arrow, enabled ? TEXT : GREY_TEXT);
        const intptr_t selection = dialog_.GetCurSel(c.id);
        if (selection >= 0) {
          const gfx::Rect textClip{field.left + 1, field.top, arrow.left - 1, field.bottom};
          const bool open = openList_ == c.id;
          if (open)
            paint.Fill({field.left + 1, field.top + 1, arrow.left - 1, field.bottom - 1},
                       SELECTION);
          const int32_t y = field.top + (field.bottom - field.top - cell) / 2;
          if (open)
            paint.Text(face, field.left + 3, y, dialog_.GetItemText(c.id, selection), SELECTED_TEXT,
                       textClip);
          else
            paint.Text(face, field.left + 3, y, dialog_.GetItemText(c.id, selection),
                       enabled ? TEXT : GREY_TEXT, textClip);
        }
        break;
      }
    }
  }

  // The open list lies over everything else.
  if (openList_) {
    const gfx::Rect list = ListBox();
    paint.Fill(list, WINDOW);
    paint.Edge(list, TEXT, TEXT);
    const int32_t count = int32_t(dialog_.GetCount(openList_));
    const int32_t rows = VisibleRows();
    const bool scrolls = count > rows;
    const int32_t right = list.right - 1 - (scrolls ? ARROW_WIDTH : 0);
    for (int32_t row = 0; row < rows && top_ + row < count; ++row) {
      const intptr_t item = top_ + row;
      const gfx::Rect line{list.left + 1, list.top + 1 + row * itemHeight_, right,
                           list.top + 1 + (row + 1) * itemHeight_};
      const bool lit = item == highlight_;
      if (lit) paint.Fill(line, SELECTION);
      // Ink past the row's cell (a tall accent, a descender) still shows.
      paint.Text(face, line.left + 2, line.top, dialog_.GetItemText(openList_, item),
                 lit ? SELECTED_TEXT : TEXT,
                 {line.left, list.top + 1, line.right, list.bottom - 1});
    }
    if (scrolls) {
      const gfx::Rect track{right, list.top + 1, list.right - 1, list.bottom - 1};
      paint.Fill(track, 0xE0DED8);
      const int32_t length = track.bottom - track.top;
      const int32_t thumbTop = track.top + length * top_ / count;
      const int32_t thumbBottom = track.top + length * (top_ + rows) / count;
      gfx::Rect thumb{track.left, thumbTop, track.right, std::max(thumbBottom, thumbTop + 8)};
      paint.Fill(thumb, FACE);
      paint.Raised(thumb);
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
    auto* row = static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch);
    const uint8_t* from = &picture[size_t(y) * backWidth_ * 3];
    for (uint32_t x = 0; x < backWidth_; ++x) {
      row[x * 4 + 0] = from[x * 3 + 2];
      row[x * 4 + 1] = from[x * 3 + 1];
      row[x * 4 + 2] = from[x * 3 + 0];
      row[x * 4 + 3] = 0xFF;
    }
  }
  texture->UnlockRect(0);

  DrawPicture(device_, texture.get(), backWidth_, backHeight_);
  device_.Present();
}

}  // namespace platform::ui
