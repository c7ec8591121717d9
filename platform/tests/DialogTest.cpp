/*
 * Runs a dialog without drawing it, in two ways, over one template and one procedure that records
 * what it is sent. The first test puts a script in a shared optional string that the template
 * points to, runs the dialog to its end and compares the result and the recorded messages. The
 * second builds the dialog itself, sends the init message by hand and checks the state of the
 * controls after each call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/emu/ui/Dialog.h"

namespace ui = platform::ui;
using ui::DialogControl;

namespace {

// The answers of the test's dialog, when it has them.
std::optional<std::string> answers;

// The template is built once and holds the address of the answers, not their text, so a test can
// change the script between runs.
const ui::DialogTemplate& Layout() {
  static const ui::DialogTemplate layout{
      7,
      "Test",
      "MS Shell Dlg",
      8,
      100,
      60,
      {{DialogControl::DROP_DOWN_LIST, 10, "", 5, 5, 50, 40},
       {DialogControl::RADIO_BUTTON, 20, "One", 5, 20, 40, 10},
       {DialogControl::RADIO_BUTTON, 21, "Two", 5, 30, 40, 10},
       {DialogControl::DEFAULT_BUTTON, 1, "OK", 60, 5, 30, 12},
       {DialogControl::BUTTON, 2, "Cancel", 60, 20, 30, 12}},
      &answers,
  };
  return layout;
}

// Every message the procedure got, as "init", "id/notification".
std::vector<std::string> received;

// The low 16 bits of wParam are the control's id and the rest its notification: 9 * 65536 + 10 is
// recorded as "10/9". Ids 1 and 2 end the dialog with the id as its result.
intptr_t RecordingProc(ui::Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == ui::WM_INITDIALOG) {
    received.push_back("init");
    dialog.AddString(10, "a");
    dialog.AddString(10, "b");
    dialog.SetItemData(10, 1, 42);
    dialog.CheckButton(20, true);
    return 1;
  }
  if (message != ui::WM_COMMAND) return 0;
  const uint32_t id = wParam & 0xFFFF;
  received.push_back(std::to_string(id) + "/" + std::to_string(wParam >> 16));
  if (id == 1 || id == 2) dialog.EndDialog(intptr_t(id));
  return 1;
}

TEST(DialogTest, AScriptPicksClicksAndEndsThroughTheProcedure) {
  struct Case {
    const char* script;
    intptr_t result;
    std::vector<std::string> messages;
  };
  // In the first case "10=1" picks "b", the second of the list's two items, "21" clicks the radio
  // button "Two" and "OK" ends the dialog.
  const Case cases[] = {
      {"10=1 21 OK", ui::IDOK, {"init", "10/9", "21/0", "1/0"}},
      {"Cancel", ui::IDCANCEL, {"init", "2/0"}},
      // Past the list's end, an unknown control or a bad step: skipped.
      {"10=2 99 x=1 10= OK", ui::IDOK, {"init", "1/0"}},
      // A script that ends first is Esc; nothing after the end is done.
      {"10=0", ui::IDCANCEL, {"init", "10/9", "2/0"}},
      {"", ui::IDCANCEL, {"init", "2/0"}},
  };
  for (const Case& c : cases) {
    // The record is shared by all runs, so it is emptied before each one.
    received.clear();
    answers = c.script;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ui::DialogBoxParam(nullptr, nullptr, Layout(), RecordingProc, 0), c.result)
        << c.script;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(received, c.messages) << c.script;
  }
  answers.reset();
}

TEST(DialogTest, ControlsKeepWhatTheProcedureSetsAndRadioGroupsStayExclusive) {
  ui::Dialog dialog(Layout(), RecordingProc, 5);
  // The procedure fills the list and checks button 20 only on this message, so it must come before
  // the checks below.
  dialog.Send(ui::WM_INITDIALOG, 0, 5);
  EXPECT_EQ(dialog.Param(), 5);
  EXPECT_EQ(dialog.GetCount(10), 2);
  EXPECT_EQ(dialog.GetCurSel(10), ui::CB_ERR);
  EXPECT_EQ(dialog.GetItemData(10, 1), 42);
  EXPECT_EQ(dialog.GetItemData(10, 2), ui::CB_ERR);
  EXPECT_EQ(dialog.SetCurSel(10, 5), ui::CB_ERR) << "an index past the end clears the selection";
  EXPECT_EQ(dialog.GetCurSel(10), ui::CB_ERR);
  EXPECT_EQ(dialog.GetItemText(10, 1), "b");

  ASSERT_TRUE(dialog.Click(21));
  EXPECT_FALSE(dialog.IsButtonChecked(20));
  EXPECT_TRUE(dialog.IsButtonChecked(21));

  // A disabled control takes no click and no pick.
  dialog.EnableControl(20, false);
  dialog.EnableControl(10, false);
  EXPECT_FALSE(dialog.Click(20));
  EXPECT_FALSE(dialog.PickItem(10, 0));
  EXPECT_TRUE(dialog.IsButtonChecked(21));

  dialog.ResetContent(10);
  EXPECT_EQ(dialog.GetCount(10), 0);
  EXPECT_EQ(dialog.AddString(99, "x"), ui::CB_ERR) << "no such control";
}

}  // namespace
