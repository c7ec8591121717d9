#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::win {
class Window;
}
namespace platform::gfx {
class Device;
}

namespace platform::ui {

// Dialog messages and notifications, with the numbers Windows gives them.
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t BN_CLICKED = 0;
constexpr uint32_t CBN_SELENDOK = 9;
constexpr intptr_t IDOK = 1;
constexpr intptr_t IDCANCEL = 2;
constexpr intptr_t CB_ERR = -1;

constexpr uintptr_t MakeCommand(uint32_t id, uint32_t notification) {
  return (uintptr_t(notification & 0xFFFF) << 16) | (id & 0xFFFF);
}

// One control of a dialog, placed in dialog units.
struct DialogControl {
  enum Kind { GROUP_BOX, LABEL, DROP_DOWN_LIST, RADIO_BUTTON, BUTTON, DEFAULT_BUTTON };
  Kind kind;
  uint32_t id;  // 0 for controls the procedure never names
  std::string text;
  int x, y, width, height;
};

// A dialog as the program's resources describe it. Dialog units are a
// quarter of the face's average character width across and an eighth of its
// height down.
struct DialogTemplate {
  uint32_t id;
  std::string caption;
  std::string face;
  int pointSize;
  int width, height;
  std::vector<DialogControl> controls;
  // The setting whose text, when it holds one, answers the dialog in place
  // of the user (see RunScriptedDialog); nullptr for none.
  const std::optional<std::string>* answers;
};

class Dialog;
// The dialog's procedure: true when it handled the message.
using DialogProc = intptr_t (*)(Dialog& dialog, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);

// The live dialog: what a procedure fills, selects, checks and enables.
// Every call naming an id the dialog lacks does nothing and answers CB_ERR
// or false.
class Dialog {
 public:
  Dialog(const DialogTemplate& layout, DialogProc proc, intptr_t param);

  const DialogTemplate& Layout() const { return layout_; }
  // The value given when the dialog was opened (WM_INITDIALOG's lParam).
  intptr_t Param() const { return param_; }

  // Drop-down lists.
  void ResetContent(uint32_t id);
  intptr_t AddString(uint32_t id, const std::string& text);  // the new item's index
  intptr_t SetItemData(uint32_t id, intptr_t index, intptr_t data);
  intptr_t GetItemData(uint32_t id, intptr_t index) const;
  intptr_t SetCurSel(uint32_t id, intptr_t index);  // -1 clears the selection
  intptr_t GetCurSel(uint32_t id) const;
  intptr_t GetCount(uint32_t id) const;
  std::string GetItemText(uint32_t id, intptr_t index) const;

  // Radio buttons.
  void CheckButton(uint32_t id, bool checked);
  bool IsButtonChecked(uint32_t id) const;

  void EnableControl(uint32_t id, bool enabled);
  bool IsControlEnabled(uint32_t id) const;

  // Ends the dialog with `result` once the current message is handled.
  void EndDialog(intptr_t result);
  bool Ended() const { return ended_; }
  intptr_t Result() const { return result_; }

  // Sends a message to the procedure, as the dialog's loop does.
  intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // What the user does, each followed by the command the procedure gets:
  // picking an item of a list (CBN_SELENDOK), clicking a radio button
  // (checked, its group's others cleared) or a button. False, with nothing
  // sent, for a missing or disabled control or an item out of range.
  bool PickItem(uint32_t id, intptr_t index);
  bool Click(uint32_t id);

 private:
  struct State {
    std::vector<std::string> items;
    std::vector<intptr_t> data;
    intptr_t selection = CB_ERR;
    bool checked = false;
    bool enabled = true;
  };
  State* Find(uint32_t id);
  const State* Find(uint32_t id) const;
  const DialogControl* Control(uint32_t id) const;

  const DialogTemplate& layout_;
  DialogProc proc_;
  intptr_t param_;
  std::vector<State> states_;  // one for each control of the layout
  bool ended_ = false;
  intptr_t result_ = IDCANCEL;
};

// Answers an opened dialog (WM_INITDIALOG already sent) from a script of
// steps separated by spaces: "ID=N" picks item N of list ID, "ID" clicks
// control ID, "OK" is Enter and "Cancel" is Esc. A step that cannot be done
// is reported on stderr and skipped; a script that ends before the dialog
// does ends it as Esc would.
void RunScriptedDialog(Dialog& dialog, const std::string& script);

// Shows the dialog over `owner`, modal, with its own loop, drawn by
// `device` in the owner's window (see DrawnDialog), and answers the result
// the procedure ended it with (IDCANCEL for Esc or a closed window), or -1
// when it could not be shown. When the template's script variable is set,
// or the run is headless, the script answers instead of the user (an empty
// script is Esc at once); so it does where the dialog cannot be drawn (no
// device, no face), said on stderr.
intptr_t DialogBoxParam(win::Window* owner, gfx::Device* device, const DialogTemplate& layout,
                        DialogProc proc, intptr_t param);

}  // namespace platform::ui
