/*
 * Holds the state of a Windows-style dialog box apart from any picture of it, and runs the dialog
 * until it ends. DialogBoxParam builds the Dialog and sends WM_INITDIALOG; input then comes from a
 * script or from a DrawnDialog, and both act mainly through Click and PickItem, which update the
 * state before they send WM_COMMAND to the procedure. The procedure works on the same object and
 * calls EndDialog, which only records the result and sets a flag that the running loop tests. The
 * getters answer an unknown control id with CB_ERR, false or empty text.
 */
#include "platform/emu/ui/Dialog.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "platform/Report.h"
#include "platform/emu/gfx/Device.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/ui/DrawnDialog.h"
#include "platform/win/SdlVideo.h"

namespace platform::ui {

// A control and its state share an index, so layout_.controls must keep its count and order while
// the dialog exists.
Dialog::Dialog(const DialogTemplate& layout, DialogProc proc, intptr_t param)
    : layout_(layout), proc_(proc), param_(param), states_(layout.controls.size()) {}

const DialogControl* Dialog::Control(uint32_t id) const {
  // Id 0 is never found, even if controls carry it. Of several controls with one id, the first in
  // the layout is found.
  if (id == 0) return nullptr;
  for (const DialogControl& control : layout_.controls)
    if (control.id == id) return &control;
  return nullptr;
}

const Dialog::State* Dialog::Find(uint32_t id) const {
  const DialogControl* control = Control(id);
  // The control's offset in the layout's array is its index into states_: the third control gives
  // 2. This needs Control to return a pointer into that array, not to a copy.
  return control ? &states_[size_t(control - layout_.controls.data())] : nullptr;
}

Dialog::State* Dialog::Find(uint32_t id) {
  return const_cast<State*>(static_cast<const Dialog*>(this)->Find(id));
}

void Dialog::ResetContent(uint32_t id) {
  if (State* s = Find(id)) {
    // Both lists are emptied together because one index serves both, and a selection left over
    // could point past the end.
    s->items.clear();
    s->data.clear();
    s->selection = CB_ERR;
  }
}

intptr_t Dialog::AddString(uint32_t id, const std::string& text) {
  State* s = Find(id);
  if (!s) return CB_ERR;
  s->items.push_back(text);
  s->data.push_back(0);
  return intptr_t(s->items.size()) - 1;
}

intptr_t Dialog::SetItemData(uint32_t id, intptr_t index, intptr_t data) {
  State* s = Find(id);
  if (!s || index < 0 || size_t(index) >= s->data.size()) return CB_ERR;
  s->data[size_t(index)] = data;
  return 0;
}

intptr_t Dialog::GetItemData(uint32_t id, intptr_t index) const {
  const State* s = Find(id);
  // Stored data equal to CB_ERR cannot be told from a failure by the result alone.
  if (!s || index < 0 || size_t(index) >= s->data.size()) return CB_ERR;
  return s->data[size_t(index)];
}

intptr_t Dialog::SetCurSel(uint32_t id, intptr_t index) {
  State* s = Find(id);
  if (!s) return CB_ERR;
  // An index outside the list, such as -1, clears the selection and still returns CB_ERR. Unlike
  // PickItem, this sends the procedure no message.
  if (index < 0 || size_t(index) >= s->items.size()) {
    s->selection = CB_ERR;
    return CB_ERR;
  }
  s->selection = index;
  return index;
}

intptr_t Dialog::GetCurSel(uint32_t id) const {
  const State* s = Find(id);
  return s ? s->selection : CB_ERR;
}

intptr_t Dialog::GetCount(uint32_t id) const {
  const State* s = Find(id);
  return s ? intptr_t(s->items.size()) : CB_ERR;
}

std::string Dialog::GetItemText(uint32_t id, intptr_t index) const {
  const State* s = Find(id);
  if (!s || index < 0 || size_t(index) >= s->items.size()) return "";
  return s->items[size_t(index)];
}

void Dialog::CheckButton(uint32_t id, bool checked) {
  if (State* s = Find(id)) s->checked = checked;
}

bool Dialog::IsButtonChecked(uint32_t id) const {
  const State* s = Find(id);
  return s && s->checked;
}

void Dialog::EnableControl(uint32_t id, bool enabled) {
  if (State* s = Find(id)) s->enabled = enabled;
}

bool Dialog::IsControlEnabled(uint32_t id) const {
  const State* s = Find(id);
  return s && s->enabled;
}

void Dialog::EndDialog(intptr_t result) {
  ended_ = true;
  result_ = result;
}

intptr_t Dialog::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return proc_(*this, message, wParam, lParam);
}

bool Dialog::PickItem(uint32_t id, intptr_t index) {
  const DialogControl* control = Control(id);
  State* s = Find(id);
  if (!control || control->kind != DialogControl::DROP_DOWN_LIST || !s->enabled || index < 0 ||
      size_t(index) >= s->items.size())
    return false;
  // The selection is stored first, because the procedure may ask for it while handling the
  // message. Picking the item already selected sends the message again.
  s->selection = index;
  Send(WM_COMMAND, MakeCommand(id, CBN_SELENDOK), 0);
  return true;
}

bool Dialog::Click(uint32_t id) {
  const DialogControl* control = Control(id);
  if (!control || !Find(id)->enabled) return false;
  switch (control->kind) {
    case DialogControl::RADIO_BUTTON: {
      // The radio buttons next to each other in the layout are one group.
      const size_t at = size_t(control - layout_.controls.data());
      // With a label at 0, radio buttons at 1 to 3 and a push button at 4, a click on 2 gives
      // first 1 and last 3, and only 2 ends up checked.
      size_t first = at, last = at;
      while (first > 0 && layout_.controls[first - 1].kind == DialogControl::RADIO_BUTTON) --first;
      while (last + 1 < layout_.controls.size() &&
             layout_.controls[last + 1].kind == DialogControl::RADIO_BUTTON)
        ++last;
      for (size_t i = first; i <= last; ++i) states_[i].checked = i == at;
      break;
    }
    case DialogControl::BUTTON:
    case DialogControl::DEFAULT_BUTTON:
      break;
    default:
      return false;
  }
  Send(WM_COMMAND, MakeCommand(id, BN_CLICKED), 0);
  return true;
}

void RunScriptedDialog(Dialog& dialog, const std::string& script) {
  std::istringstream steps(script);
  std::string step;
  while (!dialog.Ended() && steps >> step) {
    bool done = false;
    if (step == "OK") {
      done = dialog.Click(uint32_t(IDOK));
    } else if (step == "Cancel") {
      done = dialog.Click(uint32_t(IDCANCEL));
    } else {
      char* end = nullptr;
      const unsigned long id = std::strtoul(step.c_str(), &end, 10);
      // A bare number clicks that control. "12=3" stops the first parse at "=", so it picks item 3
      // of control 12; "12=" and "12=x" are reported and skipped.
      if (end != step.c_str() && *end == '\0') {
        done = dialog.Click(uint32_t(id));
      } else if (end != step.c_str() && *end == '=' && end[1] != '\0') {
        char* indexEnd = nullptr;
        const long index = std::strtol(end + 1, &indexEnd, 10);
        done = *indexEnd == '\0' && dialog.PickItem(uint32_t(id), intptr_t(index));
      }
    }
    if (!done)
      std::fprintf(stderr, "%s: the step \"%s\" cannot be done; skipped\n",
                   dialog.Layout().caption.c_str(), ShownText(step).c_str());
  }
  // A script that runs out cancels the dialog. EndDialog covers a missing or disabled cancel
  // button, or a procedure that ignores the click, so the dialog has ended on return.
  if (!dialog.Ended()) dialog.Click(uint32_t(IDCANCEL));
  if (!dialog.Ended()) dialog.EndDialog(IDCANCEL);
}

intptr_t DialogBoxParam(win::Window* owner, gfx::Device* device, const DialogTemplate& layout,
                        DialogProc proc, intptr_t param) {
  if (!proc) return -1;
  Dialog dialog(layout, proc, param);
  dialog.Send(WM_INITDIALOG, 0, param);
  // The procedure may end the dialog while it is being set up; it is then neither drawn nor
  // scripted.
  if (dialog.Ended()) return dialog.Result();
  const char* script = layout.answers && *layout.answers ? (*layout.answers)->c_str() : nullptr;
  // A script goes before drawing, even an empty one. Without a script, a headless run passes ""
  // on, which cancels at once.
  if (!script && !win::IsHeadless()) {
    std::unique_ptr<DrawnDialog> drawn;
    if (device && owner && device->GetWindow() == owner && win::IsLiveWindow(owner))
      drawn = DrawnDialog::Create(dialog, *device);
    if (drawn) {
      drawn->Run();
      return dialog.Result();
    }
    // No way to answer the dialog here: it is left as Esc leaves it.
    std::fprintf(stderr, "%s: the dialog cannot be drawn (%s); cancelled\n", layout.caption.c_str(),
                 device ? "no face for its text" : "no device");
  }
  RunScriptedDialog(dialog, script ? script : "");
  return dialog.Result();
}

}  // namespace platform::ui
