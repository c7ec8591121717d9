#pragma once

// A dialog drawn in the game's window, modal, with its own loop: the
// template's controls laid out in dialog units of its face, painted in the
// classic look of the desktop's dialogs over the game's last frame and
// answered with the mouse and the keyboard read straight from SDL's queue.
// While it shows, the mouse reports the pointer's own place (full screen or
// not) and the dialog draws the pointer. The keyboard works as in any dialog
// box: Tab and Shift+Tab move the focus, the arrow keys change the focused
// list's or radio group's choice, F4 or Alt+Down opens a list, Space presses
// the focused button, Enter the focused push button or else the default one,
// and Esc is Cancel. What the user does reaches the procedure through
// Dialog::PickItem and Dialog::Click, as a script's steps do.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/emu/gfx/Types.h"
#include "platform/emu/ui/Dialog.h"

union SDL_Event;

namespace platform::gfx {
class Device;
}
namespace platform::font {
class Font;
}

namespace platform::ui {

// The dialog's base units: the face's average character width and its
// height, in pixels. A dialog unit is a quarter of the first across and an
// eighth of the second down.
struct DialogUnits {
  int32_t baseX = 0;
  int32_t baseY = 0;
};

// a * b / c rounded to the nearest whole number, as Windows' MulDiv.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// A rectangle of dialog units in pixels, relative to the same origin.
gfx::Rect MapDialogRect(const DialogUnits& units, int32_t x, int32_t y, int32_t width,
                        int32_t height);

class DrawnDialog {
 public:
  // Opens the template's face at its point size; null when no face can be
  // opened. The device's back buffer holds the frame the dialog covers.
  static std::unique_ptr<DrawnDialog> Create(Dialog& dialog, gfx::Device& device);
  // Gives the window's events the dialog kept back (closing, focus, sizes)
  // to the game's queue, and the mouse and the cursor back as they were.
  ~DrawnDialog();
  DrawnDialog(const DrawnDialog&) = delete;
  DrawnDialog& operator=(const DrawnDialog&) = delete;

  // Shows the dialog and handles events until the procedure ends it.
  void Run();
  // Handles every event waiting in SDL's queue, then shows the dialog again
  // when it changed (or was never shown).
  void HandleWaitingEvents();

  // The layout, in back-buffer pixels.
  const DialogUnits& Units() const { return units_; }
  gfx::Rect Frame() const { return frame_; }    // the whole dialog, caption included
  gfx::Rect Client() const { return client_; }  // where the controls are placed
  // The control's box; for a drop-down list, its closed box.
  gfx::Rect ControlBox(size_t index) const { return boxes_[index]; }
  // The open list's box (empty when no list is open) and what it shows.
  gfx::Rect ListBox() const;
  uint32_t OpenList() const { return openList_; }  // 0 for none
  intptr_t Highlight() const { return highlight_; }
  // The control with the keyboard's focus (its id; 0 for none).
  uint32_t Focus() const { return focus_; }
  // Where the pointer is drawn, in back-buffer pixels (its tip).
  int32_t PointerX() const { return pointerX_; }
  int32_t PointerY() const { return pointerY_; }

  // The window's point (client coordinates) that shows the back buffer's
  // point (x, y), and back.
  void WindowPoint(int32_t x, int32_t y, int32_t* windowX, int32_t* windowY) const;
  void BackBufferPoint(int32_t windowX, int32_t windowY, int32_t* x, int32_t* y) const;

  struct Painter;

 private:
  DrawnDialog(Dialog& dialog, gfx::Device& device, std::unique_ptr<font::Font> face,
              std::unique_ptr<font::Font> caption);
  void Lay();
  void Handle(const SDL_Event& event);
  void MouseDown(int32_t x, int32_t y);
  void MouseUp(int32_t x, int32_t y);
  void MouseMove(int32_t windowX, int32_t windowY);
  void Key(int32_t key, uint16_t modifiers);
  void ListKey(int32_t key);
  // The focus to the next (or previous) control that Tab stops at.
  void Tab(bool backwards);
  bool IsTabStop(size_t index) const;
  // The focused list's or radio group's choice one step on (back for -1).
  void Step(int32_t by);
  void Cancel();
  void OpenListOf(uint32_t id);
  void CloseList();
  int32_t VisibleRows() const;
  void Scroll(int32_t rows);
  void KeepHighlightVisible();
  size_t IndexOf(uint32_t id) const;
  void PaintCaption(Painter& paint) const;
  void PaintControl(Painter& paint, size_t index) const;
  void PaintOpenList(Painter& paint) const;
  void Show();

  Dialog& dialog_;
  gfx::Device& device_;
  std::unique_ptr<font::Font> face_, captionFace_;
  DialogUnits units_;
  uint32_t backWidth_ = 0, backHeight_ = 0;
  std::vector<uint8_t> background_;  // the covered frame, RGB, top row first
  gfx::Rect frame_{}, client_{};
  std::vector<gfx::Rect> boxes_;
  int32_t fieldHeight_ = 0, itemHeight_ = 0;

  uint32_t openList_ = 0;
  intptr_t highlight_ = CB_ERR;
  int32_t top_ = 0;            // the open list's first row shown
  intptr_t pressedItem_ = -1;  // the row the button went down on
  uint32_t pressed_ = 0;       // the button or radio button the button went down on
  uint32_t focus_ = 0;
  int32_t pointerX_ = -1, pointerY_ = -1;
  bool cursorWasShown_ = false;
  bool dirty_ = true;
  bool shown_ = false;
  std::vector<std::unique_ptr<SDL_Event>> kept_;
};

}  // namespace platform::ui
