/*
 * Draws a Dialog over a picture of the game's back buffer and turns SDL input into clicks, picks
 * and focus moves on it. Create checks that a face and a back buffer exist; the constructor then
 * takes the background, lays out the controls and takes over the pointer, and the destructor gives
 * the pointer back. Run handles events until the dialog has ended, redrawing when dirty_ is set.
 * Layout, hit tests and pointer share back buffer coordinates, and boxes_ runs parallel to the
 * layout's controls. Events that belong to the game are kept and put back into SDL's queue at the
 * end.
 */
#include "platform/ui/DrawnDialog.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/emu/gfx/Device.h"
#include "platform/emu/win/Window.h"
#include "platform/font/Font.h"
#include "platform/ui/DrawnDialogLook.h"
#include "platform/win/SdlVideo.h"

namespace platform::ui {

namespace gfx = platform::gfx;

using namespace look;

// Rounds halves away from zero: 7 * 6 / 4 is 10.5 and gives 11, from (42 + 2) / 4, while -7 gives
// -11. The product is taken in 64 bits so that it cannot overflow; a zero divisor gives -1.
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
  // Size and position are rounded apart, so equal widths stay equal wherever they stand. With
  // baseX 6, x 3 and width 3 both give 5, so the right edge is 10, though mapping 6 directly would
  // give 9.
  const int32_t left = MulDiv(x, units.baseX, 4), top = MulDiv(y, units.baseY, 8);
  return {left, top, left + MulDiv(width, units.baseX, 4), top + MulDiv(height, units.baseY, 8)};
}

// Paints into an RGB picture of the back buffer's size (top row first).

std::unique_ptr<DrawnDialog> DrawnDialog::Create(Dialog& dialog, gfx::Device& device) {
  const DialogTemplate& layout = dialog.Layout();
  // A point is 1/72 inch: at 96 pixels per inch, 8 points are 10.67 pixels, rounded to 11 and
  // passed on as -11.
  const int32_t pixels = -MulDiv(layout.pointSize, font::PIXELS_PER_INCH, 72);
  auto face = font::Font::Open(layout.face, pixels, false, false);
  if (!face) return nullptr;
  // This result is not tested, so captionFace_ can be null although face_ cannot.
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
  // Dividing by 26 gives twice the average, so adding 1 before halving rounds it: a width of 340
  // gives 13, then 14 / 2 = 7, for an average of 6.54.
  units_.baseX = (letters.cx / 26 + 1) / 2;
  units_.baseY = face_->CellHeight();
  if (!device_.ReadBackBuffer(&background_, &backWidth_, &backHeight_)) {
    gfx::SurfaceDesc desc{};
    device_.GetBackBufferDesc(&desc);
    backWidth_ = desc.width;
    backHeight_ = desc.height;
    // Without a readable back buffer the dialog stands on black, at three bytes a pixel.
    background_.assign(size_t{backWidth_} * backHeight_ * 3, 0);
  }
  // Lay needs the base units and the back buffer's size, so it comes after both are set.
  Lay();
  // The pointer is the dialog's to draw and to follow where it really is.
  win::Window& window = *device_.GetWindow();
  window.SetPointerFree(true);
  // The cursor's state is read before it is hidden, so that the destructor can restore it.
  cursorWasShown_ = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
  SDL_ShowCursor(SDL_DISABLE);
  int32_t x = 0, y = 0;
  window.GetPointer(&x, &y);
  BackBufferPoint(x, y, &pointerX_, &pointerY_);
  // The first control Tab stops at has the focus.
  Tab(false);
}

DrawnDialog::~DrawnDialog() {
  // What came after the end is the game's too; polling to the end also
  // takes SDL's marker of a finished poll out of the queue.
  SDL_Event event;
  while (SDL_PollEvent(&event)) kept_.push_back(std::make_unique<SDL_Event>(event));
  // The kept events are older than those that were still waiting. Draining the queue first and
  // then pushing everything back keeps their order; SDL copies each event, so kept_ may be freed
  // afterwards.
  for (auto& kept : kept_) SDL_PushEvent(kept.get());
  win::Window* window = device_.GetWindow();
  if (win::IsLiveWindow(window)) window->SetPointerFree(false);
  SDL_ShowCursor(cursorWasShown_ ? SDL_ENABLE : SDL_DISABLE);
}

void DrawnDialog::Lay() {
  const DialogTemplate& layout = dialog_.Layout();
  const int32_t clientWidth = MulDiv(layout.width, units_.baseX, 4);
  const int32_t clientHeight = MulDiv(layout.height, units_.baseY, 8);
  const int32_t outerWidth = clientWidth + 2 * FRAME;
  const int32_t outerHeight = clientHeight + 2 * FRAME + CAPTION;
  // The dialog is centred with its frame and caption. One larger than the back buffer gets a
  // negative left or top and is cut off on both sides.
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
    // The template's height for a drop-down list includes the dropped list, so only the closed
    // field is kept here; VisibleRows uses the full height.
    if (c.kind == DialogControl::DROP_DOWN_LIST) box.bottom = box.top + fieldHeight_;
    boxes_.push_back(box);
  }
}

size_t DrawnDialog::IndexOf(uint32_t id) const {
  const auto& controls = dialog_.Layout().controls;
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].id == id && id != 0) return i;
  // The count of controls means "not found". Callers that may hold an unknown id must test for it
  // before indexing.
  return controls.size();
}

int32_t DrawnDialog::VisibleRows() const {
  if (!openList_) return 0;
  const size_t at = IndexOf(openList_);
  const DialogControl& c = dialog_.Layout().controls[at];
  // The template's height is the box with its list dropped.
  const int32_t whole = MulDiv(c.height, units_.baseY, 8);
  // The 2 is the list's border, one pixel above and one below. With baseY 13 and a template height
  // of 60, the whole is 98 and the field 21, so (98 - 21 - 2) / 13 gives 5 rows. Three items cut
  // that to 3, and an empty list still shows one blank row.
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
  // This is also the answer when the list fits neither below nor above; it then runs past the
  // bottom.
  return {box.left, box.bottom, box.right, box.bottom + height};
}

namespace {

// The window's points per drawable pixel, across and down.
void PointsPerPixel(const gfx::Device& device, double* x, double* y) {
  // On a high-density display a client 1280 points wide can have 2560 pixels, which gives 0.5. An
  // empty size gives 1.0, so BackBufferPoint never divides by zero.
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
  // Adding 0.5 converts from a pixel's centre, not its edge. At 0.5 points per pixel, pixel 3
  // becomes 1.75 and so point 1, and BackBufferPoint takes point 1 back to pixel 3.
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
  // The picture is up before the first wait, which may last a quarter of a second.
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
  // The waiting events are all handled before one redraw, so a burst of pointer moves does not
  // cost a picture each.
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
      if (event.button.windowID != ours) return;
      // The pointer is brought to the place of the press first, since pointerX_ and pointerY_ are
      // then used for the hit test.
      MouseMove(event.button.x, event.button.y);
      if (event.button.button != SDL_BUTTON_LEFT) return;
      const int32_t x = pointerX_, y = pointerY_;
      if (event.type == SDL_MOUSEBUTTONDOWN)
        MouseDown(x, y);
      else
        MouseUp(x, y);
      return;
    }
    case SDL_MOUSEWHEEL:
      // SDL counts turning the wheel away from the user as positive, while Scroll counts rows
      // downwards, hence the minus. A flipped wheel already reports the opposite sign.
      if (openList_)
        Scroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y);
      return;
    case SDL_KEYDOWN:
      if (event.key.windowID == ours) Key(event.key.keysym.sym, event.key.keysym.mod);
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.windowID == ours) MouseMove(event.motion.x, event.motion.y);
      return;
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      // Returning drops the event, so the game does not later see key releases or text from typing
      // in the dialog.
      return;
    case SDL_QUIT:
      // The request to quit cancels the dialog and is also kept, so the game still gets it
      // afterwards.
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
  // Click fails when the cancel button is missing or disabled; the procedure is then told
  // directly. If it still does not end the dialog, EndDialog does, so Cancel ends it in every
  // case.
  if (!dialog_.Click(uint32_t(IDCANCEL)))
    dialog_.Send(WM_COMMAND, MakeCommand(uint32_t(IDCANCEL), BN_CLICKED), 0);
  if (!dialog_.Ended()) dialog_.EndDialog(IDCANCEL);
}

void DrawnDialog::OpenListOf(uint32_t id) {
  // openList_ is set first because VisibleRows, used to bring the highlight into view, reads it.
  // The highlight is apart from the dialog's selection, so closing the list without a pick changes
  // nothing.
  openList_ = id;
  highlight_ = dialog_.GetCurSel(id);
  if (highlight_ < 0 && dialog_.GetCount(id) > 0) highlight_ = 0;
  top_ = 0;
  KeepHighlightVisible();
  dirty_ = true;
}

void DrawnDialog::CloseList() {
  if (openList_) dirty_ = true;
  // Callers that mean to pick an item copy openList_ and the item before calling, because both are
  // reset here.
  openList_ = 0;
  highlight_ = CB_ERR;
  pressedItem_ = -1;
}

void DrawnDialog::Scroll(int32_t rows) {
  const int32_t count = int32_t(dialog_.GetCount(openList_));
  // With 10 items and 4 visible rows, top_ stays within 0 to 6, so the last page is full. The
  // highlight does not move and may scroll out of view.
  top_ = std::clamp(top_ + rows, 0, std::max(0, count - VisibleRows()));
  dirty_ = true;
}

void DrawnDialog::KeepHighlightVisible() {
  if (highlight_ < 0) return;
  const int32_t rows = VisibleRows();
  if (highlight_ < top_) top_ = int32_t(highlight_);
  // The list moves just far enough: with 4 rows from top 0, a highlight on 6 gives top 3, showing
  // items 3 to 6.
  if (highlight_ >= top_ + rows) top_ = int32_t(highlight_) - rows + 1;
}

void DrawnDialog::MouseDown(int32_t x, int32_t y) {
  if (openList_) {
    const gfx::Rect list = ListBox();
    const int32_t count = int32_t(dialog_.GetCount(openList_));
    const bool scrolls = count > VisibleRows();
    // The rows lie inside the one-pixel border and, when there are more items than rows, left of
    // the scroll bar.
    const gfx::Rect rows{list.left + 1, list.top + 1, list.right - 1 - (scrolls ? ARROW_WIDTH : 0),
                         list.bottom - 1};
    if (Contains(rows, x, y)) {
      // With top_ 2 and rows 13 high, a press 30 pixels down is in row 2, so item 4. The blank row
      // of an empty list gives no item. Nothing is picked until the button comes up.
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
    // The press is used up here, so a control under it is not clicked as well.
    return;
  }
  const auto& controls = dialog_.Layout().controls;
  for (size_t i = 0; i < controls.size(); ++i) {
    const DialogControl& c = controls[i];
    // Labels and group boxes do not end the search, so a button inside a group box is reached even
    // if the box comes first in the layout.
    if (c.id == 0 || !Contains(boxes_[i], x, y) || !dialog_.IsControlEnabled(c.id)) continue;
    switch (c.kind) {
      case DialogControl::DROP_DOWN_LIST:
        focus_ = c.id;
        OpenListOf(c.id);
        return;
      case DialogControl::RADIO_BUTTON:
      case DialogControl::BUTTON:
      case DialogControl::DEFAULT_BUTTON:
        focus_ = pressed_ = c.id;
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
    // This is the row formula of MouseDown, with list.top + 1 as the top of the rows. Letting go
    // over another row picks nothing and leaves the list open.
    const bool onIt = Contains(list, x, y) && top_ + (y - list.top - 1) / itemHeight_ == item;
    pressedItem_ = -1;
    if (onIt) {
      const uint32_t id = openList_;
      CloseList();
      dialog_.PickItem(id, item);
    }
    return;
  }
  // The click that opened a list sets no pressed_, so its release ends here and the list stays
  // open.
  const uint32_t id = std::exchange(pressed_, 0);
  if (!id) return;
  dirty_ = true;
  // A click counts where the button comes up over the control it went down on.
  if (Contains(boxes_[IndexOf(id)], x, y)) dialog_.Click(id);
}

void DrawnDialog::MouseMove(int32_t windowX, int32_t windowY) {
  int32_t x = 0, y = 0;
  BackBufferPoint(windowX, windowY, &x, &y);
  // Moves within one back buffer pixel need no new picture.
  if (x == pointerX_ && y == pointerY_) return;
  pointerX_ = x;
  pointerY_ = y;
  dirty_ = true;
}

namespace {

bool IsEnter(int32_t key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// The radio buttons next to each other in the layout are one group.
void RadioGroup(const std::vector<DialogControl>& controls, size_t at, size_t* first,
                size_t* last) {
  *first = *last = at;
  while (*first > 0 && controls[*first - 1].kind == DialogControl::RADIO_BUTTON) --*first;
  while (*last + 1 < controls.size() && controls[*last + 1].kind == DialogControl::RADIO_BUTTON)
    ++*last;
}

}  // namespace

void DrawnDialog::ListKey(int32_t key) {
  const intptr_t count = dialog_.GetCount(openList_);
  if (key == SDLK_UP || key == SDLK_DOWN) {
    // Only the highlight moves, and the procedure hears nothing until the item is picked. In an
    // empty list the highlight becomes 0, which PickItem later refuses.
    highlight_ = std::clamp<intptr_t>(highlight_ + (key == SDLK_UP ? -1 : 1), 0,
                                      std::max<intptr_t>(0, count - 1));
    KeepHighlightVisible();
    dirty_ = true;
  } else if (IsEnter(key) || key == SDLK_F4) {
    const uint32_t id = openList_;
    const intptr_t item = highlight_;
    CloseList();
    if (item >= 0) dialog_.PickItem(id, item);
  } else if (key == SDLK_ESCAPE) {
    CloseList();
  }
}

void DrawnDialog::Key(int32_t key, uint16_t modifiers) {
  const bool alt = modifiers & KMOD_ALT, shift = modifiers & KMOD_SHIFT;
  const bool arrow = key == SDLK_UP || key == SDLK_DOWN || key == SDLK_LEFT || key == SDLK_RIGHT;
  if (openList_) {
    // Tab leaves an open list as it was; the rest of the keys are the list's.
    if (key != SDLK_TAB) {
      // Alt with an arrow acts as F4, which closes the list and takes the highlighted item.
      ListKey(alt && arrow ? SDLK_F4 : key);
      return;
    }
    CloseList();
  }
  const auto& controls = dialog_.Layout().controls;
  const size_t at = IndexOf(focus_);
  const DialogControl* focused =
      at < controls.size() && dialog_.IsControlEnabled(focus_) ? &controls[at] : nullptr;
  // Without a focused, enabled control the kind falls back to LABEL, which matches none of the
  // control branches below; Tab, Enter and Esc still work.
  const DialogControl::Kind kind = focused ? focused->kind : DialogControl::LABEL;
  if (key == SDLK_TAB) {
    Tab(shift);
  } else if (kind == DialogControl::DROP_DOWN_LIST &&
             (key == SDLK_F4 || (alt && (key == SDLK_DOWN || key == SDLK_UP)))) {
    OpenListOf(focus_);
  } else if (arrow) {
    Step(key == SDLK_UP || key == SDLK_LEFT ? -1 : 1);
  } else if (key == SDLK_SPACE) {
    if (kind == DialogControl::BUTTON || kind == DialogControl::DEFAULT_BUTTON ||
        kind == DialogControl::RADIO_BUTTON)
      dialog_.Click(focus_);
  } else if (IsEnter(key) && kind == DialogControl::BUTTON) {
    // A push button with the focus takes Enter from the default one.
    dialog_.Click(focus_);
  } else if (IsEnter(key)) {
    // Enter goes to the last default button in the layout, or to IDOK if there is none. The
    // message is sent directly only when no control has that id, so a disabled default button
    // blocks Enter.
    uint32_t id = uint32_t(IDOK);
    for (const DialogControl& c : controls)
      if (c.kind == DialogControl::DEFAULT_BUTTON) id = c.id;
    if (!dialog_.Click(id) && !dialog_.Ended() && IndexOf(id) == controls.size())
      dialog_.Send(WM_COMMAND, MakeCommand(id, BN_CLICKED), 0);
  } else if (key == SDLK_ESCAPE) {
    Cancel();
  }
}

bool DrawnDialog::IsTabStop(size_t index) const {
  const auto& controls = dialog_.Layout().controls;
  const DialogControl& c = controls[index];
  if (c.id == 0 || !dialog_.IsControlEnabled(c.id)) return false;
  if (c.kind == DialogControl::GROUP_BOX || c.kind == DialogControl::LABEL) return false;
  if (c.kind != DialogControl::RADIO_BUTTON) return true;
  // A radio group is one stop: its checked button, or its first one that
  // can be pressed when none that can is checked.
  size_t first = 0, last = 0;
  RadioGroup(controls, index, &first, &last);
  // With buttons at 3 to 5 and 4 checked, only index 4 is a stop. If 4 is disabled, the first
  // enabled one takes its place.
  for (size_t i = first; i <= last; ++i)
    if (dialog_.IsButtonChecked(controls[i].id) && dialog_.IsControlEnabled(controls[i].id))
      return i == index;
  for (size_t i = first; i <= last; ++i)
    if (dialog_.IsControlEnabled(controls[i].id)) return i == index;
  return false;
}

void DrawnDialog::Tab(bool backwards) {
  const size_t count = dialog_.Layout().controls.size();
  if (count == 0) return;
  const size_t from = IndexOf(focus_);
  // With no focus yet, forwards starts at the first control, backwards at the last.
  const size_t start = from < count ? from : backwards ? 0 : count - 1;
  for (size_t step = 1; step <= count; ++step) {
    // Adding count - step goes backwards without taking an unsigned index below zero: from 1 of 5
    // the order is 0, 4, 3, 2, 1. The last step returns to the start, so a lone stop keeps the
    // focus.
    const size_t i = (start + (backwards ? count - step : step)) % count;
    if (IsTabStop(i)) {
      focus_ = dialog_.Layout().controls[i].id;
      dirty_ = true;
      return;
    }
  }
}

void DrawnDialog::Step(int32_t by) {
  const auto& controls = dialog_.Layout().controls;
  const size_t at = IndexOf(focus_);
  if (at == controls.size() || !dialog_.IsControlEnabled(focus_)) return;
  if (controls[at].kind == DialogControl::DROP_DOWN_LIST) {
    const intptr_t count = dialog_.GetCount(focus_), selection = dialog_.GetCurSel(focus_);
    if (count == 0) return;
    // With nothing selected, either direction picks the first item. At the ends the clamped index
    // equals the selection and no message is sent. Unlike in an open list, each step here is a
    // pick.
    const intptr_t next = std::clamp<intptr_t>(selection < 0 ? 0 : selection + by, 0, count - 1);
    if (next != selection) dialog_.PickItem(focus_, next);
  } else if (controls[at].kind == DialogControl::RADIO_BUTTON) {
    // The group's next button that can be pressed, round from the last to the first.
    size_t first = 0, last = 0;
    RadioGroup(controls, at, &first, &last);
    const size_t size = last - first + 1;
    for (size_t step = 1; step < size; ++step) {
      // In a group at 3 to 5, going on from 5 gives 3 + (2 + 1) % 3 = 3, and going back from 3
      // gives 3 + (0 + 2) % 3 = 5.
      const size_t i = first + (at - first + (by < 0 ? size - step : step)) % size;
      if (!dialog_.IsControlEnabled(controls[i].id)) continue;
      // Focus and check move together, so the checked button stays the group's tab stop.
      focus_ = controls[i].id;
      dialog_.Click(focus_);
      break;
    }
  }
  dirty_ = true;
}

}  // namespace platform::ui
