/*
 * Lays out the device dialog and handles its messages. Opening it copies the shell's current
 * choice into `working` and `opening`; commands then change `working`, and Refill rebuilds the
 * controls from it. The shell's records stay untouched until OK, which stores `working` only if it
 * differs from `opening`. The dialog's result tells the caller which happened: IDOK for a stored
 * change, IDCANCEL for none.
 */
#include "shell/DeviceDialog.h"

#include <cstdio>
#include <string>

#include "shell/AppShell.h"

namespace gfx = platform::gfx;
namespace ui = platform::ui;
using ui::DialogControl;

// Built once, at the first call. The layout holds the address of the answers, not a copy, so an
// answer assigned later is still reached through it.
const ui::DialogTemplate& SelectDeviceDialog() {
  static const ui::DialogTemplate layout{
      DIALOG_SELECT_DEVICE,
      "Select Device",
      "MS Shell Dlg",
      8,
      267,
      138,
      {
          {DialogControl::GROUP_BOX, 0, "Rendering device", 5, 5, 200, 45},
          {DialogControl::LABEL, 0, "&Adapter:", 22, 17, 65, 10},
          {DialogControl::DROP_DOWN_LIST, IDC_ADAPTER_COMBO, "", 90, 15, 105, 100},
          {DialogControl::LABEL, 0, "&Device:", 22, 32, 65, 10},
          {DialogControl::DROP_DOWN_LIST, IDC_DEVICE_COMBO, "", 90, 30, 105, 100},
          {DialogControl::GROUP_BOX, 0, "Rendering mode", 5, 52, 200, 45},
          {DialogControl::RADIO_BUTTON, IDC_WINDOW, "Use desktop &window", 10, 62, 85, 15},
          {DialogControl::RADIO_BUTTON, IDC_FULLSCREEN, "&Fullscreen mode:", 10, 77, 78, 15},
          {DialogControl::DROP_DOWN_LIST, IDC_FULLSCREENMODES_COMBO, "", 90, 77, 105, 100},
          {DialogControl::GROUP_BOX, 0, "Multisample", 5, 101, 200, 28},
          {DialogControl::LABEL, 0, "&Multisample Type:", 22, 113, 62, 10},
          {DialogControl::DROP_DOWN_LIST, IDC_MULTISAMPLE_COMBO, "", 90, 111, 105, 100},
          {DialogControl::DEFAULT_BUTTON, uint32_t(ui::IDOK), "OK", 210, 10, 50, 14},
          {DialogControl::BUTTON, uint32_t(ui::IDCANCEL), "Cancel", 210, 30, 50, 14},
      },
      &DeviceDialogAnswers(),
  };
  return layout;
}

std::optional<std::string>& DeviceDialogAnswers() {
  static std::optional<std::string> answers;
  return answers;
}

namespace {

// One choice of the five parts the dialog sets.
struct DeviceChoice {
  uint32_t adapter = 0;
  uint32_t device = 0;
  uint32_t mode = 0;
  bool windowed = false;
  uint32_t multisampleType = 0;

  // Compares every member, so a part added to the choice counts as a change at OK without further
  // code.
  bool operator==(const DeviceChoice&) const = default;
};

// The choice being made and the one at opening; one dialog is open at a time.
DeviceChoice working;
DeviceChoice opening;

// The dialog has to be opened with the AppShell's address as its parameter, because the cast
// cannot check it.
AppShell& ShellOf(const ui::Dialog& dialog) {
  return *reinterpret_cast<AppShell*>(dialog.Param());
}

// Takes the device `index` of adapter `adapter` with its own mode and window flag.
void TakeDevice(const AppShell& app, uint32_t adapter, uint32_t index) {
  // The multisample type is left alone on purpose of the refill that follows: FillMultisampleTypes
  // keeps it if the new device offers it and replaces it otherwise.
  const DeviceRecord& record = app.adapters[adapter].devices[index];
  working.adapter = adapter;
  working.device = index;
  working.mode = record.currentMode;
  working.windowed = record.windowed;
}

// Used for the text of the mode list only: an X8R8G8B8 mode of 800 by 600 reads "800 x 600 x 32".
uint32_t FormatBits(gfx::Format format) {
  return format == gfx::FMT_X8R8G8B8 || format == gfx::FMT_A8R8G8B8 || format == gfx::FMT_R8G8B8
             ? 32
             : 16;
}

void FillMultisampleTypes(ui::Dialog& dialog, const AppShell& app) {
  const AdapterRecord& adapter = app.adapters[working.adapter];
  const DeviceRecord& record = adapter.devices[working.device];
  // A window shares the desktop's format. A device without modes takes it too, which keeps the
  // index below off an empty list.
  const gfx::Format format = working.windowed || record.modes.empty()
                                 ? adapter.desktopMode.format
                                 : record.modes[working.mode].format;
  dialog.SetCurSel(IDC_MULTISAMPLE_COMBO, 0);
  for (uint32_t type = 0; type <= 16; ++type) {
    // Direct3D 8 has 0 for none and 2 to 16 for sample counts; 1 is not a type.
    if (type == 1) continue;
    if (!app.direct3D || platform::Failed(app.direct3D->CheckDeviceMultiSampleType(
                             adapter.ordinal, record.type, format, working.windowed, type)))
      continue;
    char text[32];
    if (type == 0)
      std::snprintf(text, sizeof text, "none");
    else
      std::snprintf(text, sizeof text, "%d samples", int(type));
    const intptr_t index = dialog.AddString(IDC_MULTISAMPLE_COMBO, text);
    // The type travels as item data because refused types leave gaps: with 0, 2 and 4 offered, "4
    // samples" is entry 2.
    dialog.SetItemData(IDC_MULTISAMPLE_COMBO, index, intptr_t(type));
    // Types rise, so "none" is selected first and a later match takes over from it. If 4 is wanted
    // but not offered, "none" stays selected.
    if (type == 0 || type == working.multisampleType)
      dialog.SetCurSel(IDC_MULTISAMPLE_COMBO, index);
  }
  // A type no longer offered gives way to the entry selected.
  const intptr_t selected = dialog.GetCurSel(IDC_MULTISAMPLE_COMBO);
  // An empty list has no selection, and the type is then kept.
  if (selected >= 0)
    working.multisampleType = uint32_t(dialog.GetItemData(IDC_MULTISAMPLE_COMBO, selected));
}

// Rebuilds everything rather than one list, since another adapter changes the devices, the device
// changes the modes, and the mode or window flag changes the multisample types.
void Refill(ui::Dialog& dialog, const AppShell& app) {
  for (uint32_t id :
       {IDC_ADAPTER_COMBO, IDC_DEVICE_COMBO, IDC_FULLSCREENMODES_COMBO, IDC_MULTISAMPLE_COMBO})
    dialog.ResetContent(id);

  // DeviceDialogProc reads a selection back as an index into these records, so the adapters,
  // devices and modes must be added in record order.
  for (uint32_t a = 0; a < app.adapterCount; ++a)
    dialog.AddString(IDC_ADAPTER_COMBO, app.adapters[a].identifier.description);
  dialog.SetCurSel(IDC_ADAPTER_COMBO, working.adapter);

  const AdapterRecord& adapter = app.adapters[working.adapter];
  for (uint32_t d = 0; d < adapter.deviceCount; ++d)
    dialog.AddString(IDC_DEVICE_COMBO, adapter.devices[d].description);
  dialog.SetCurSel(IDC_DEVICE_COMBO, working.device);

  const DeviceRecord& record = adapter.devices[working.device];
  for (const ModeRecord& mode : record.modes) {
    char text[64];
    std::snprintf(text, sizeof text, "%ld x %ld x %ld", long(mode.width), long(mode.height),
                  long(FormatBits(mode.format)));
    dialog.AddString(IDC_FULLSCREENMODES_COMBO, text);
  }
  dialog.SetCurSel(IDC_FULLSCREENMODES_COMBO, working.mode);

  FillMultisampleTypes(dialog, app);

  // Depends on the list just filled: a single entry leaves nothing to choose.
  dialog.EnableControl(IDC_MULTISAMPLE_COMBO, dialog.GetCount(IDC_MULTISAMPLE_COMBO) > 1);
  dialog.EnableControl(IDC_WINDOW, record.canDoWindowed);
  dialog.EnableControl(IDC_FULLSCREENMODES_COMBO, !working.windowed);
  dialog.CheckButton(IDC_WINDOW, working.windowed);
  dialog.CheckButton(IDC_FULLSCREEN, !working.windowed);
}

// Stores the working choice in the shell's records.
void StoreChoice(AppShell& app) {
  // Only the chosen adapter and device are written; the others keep their own remembered device,
  // mode and window flag.
  app.currentAdapter = working.adapter;
  AdapterRecord& adapter = app.adapters[working.adapter];
  adapter.currentDevice = working.device;
  DeviceRecord& record = adapter.devices[working.device];
  record.currentMode = working.mode;
  record.windowed = working.windowed;
  record.multisampleType = working.multisampleType;
}

// The list's selection as an index below `count`, or `keep` without one.
uint32_t Selected(const ui::Dialog& dialog, uint32_t id, uint32_t count, uint32_t keep) {
  const intptr_t index = dialog.GetCurSel(id);
  return index >= 0 && uint32_t(index) < count ? uint32_t(index) : keep;
}

}  // namespace

// Returns 1 for a message handled here and 0 for any other.
intptr_t DeviceDialogProc(ui::Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  AppShell& app = ShellOf(dialog);
  switch (message) {
    case ui::WM_INITDIALOG: {
      const AdapterRecord& adapter = app.adapters[app.currentAdapter];
      TakeDevice(app, app.currentAdapter, adapter.currentDevice);
      working.multisampleType = adapter.devices[adapter.currentDevice].multisampleType;
      // Copied before Refill, which may replace a multisample type that is no longer offered. In
      // that case `working` already differs from `opening`, and OK counts as a change.
      opening = working;
      Refill(dialog, app);
      return 1;
    }
    case ui::WM_COMMAND: {
      // Read at every command, so a click on either radio button needs no case of its own. Taking
      // another adapter or device below overrides it with that record's flag.
      working.windowed = dialog.IsButtonChecked(IDC_WINDOW);
      const uint32_t id = wParam & 0xFFFF;
      // The low word is the control and the high word its notification: 0x000903E8 is notification
      // 9 from control 1000.
      const uint32_t notification = (wParam >> 16) & 0xFFFF;
      if (id == uint32_t(ui::IDOK)) {
        // An unchanged choice ends as a cancel, so the caller has no reason to re-create the
        // device.
        if (working == opening) {
          dialog.EndDialog(ui::IDCANCEL);
        } else {
          StoreChoice(app);
          dialog.EndDialog(ui::IDOK);
        }
        return 1;
      }
      if (id == uint32_t(ui::IDCANCEL)) {
        dialog.EndDialog(ui::IDCANCEL);
        return 1;
      }
      if (notification == ui::CBN_SELENDOK) {
        const AdapterRecord& adapter = app.adapters[working.adapter];
        switch (id) {
          case IDC_ADAPTER_COMBO: {
            const uint32_t a = Selected(dialog, id, app.adapterCount, working.adapter);
            // The new adapter comes with the device it last had current, as a device index from
            // the old adapter may not exist here.
            TakeDevice(app, a, app.adapters[a].currentDevice);
            break;
          }
          case IDC_DEVICE_COMBO:
            TakeDevice(app, working.adapter,
                       Selected(dialog, id, adapter.deviceCount, working.device));
            break;
          case IDC_FULLSCREENMODES_COMBO:
            working.mode = Selected(
                dialog, id, uint32_t(adapter.devices[working.device].modes.size()), working.mode);
            break;
          case IDC_MULTISAMPLE_COMBO: {
            // The entry's position is not the type, so the type is read from its item data.
            const intptr_t index = dialog.GetCurSel(id);
            if (index >= 0) working.multisampleType = uint32_t(dialog.GetItemData(id, index));
            break;
          }
        }
      }
      Refill(dialog, app);
      return 1;
    }
  }
  return 0;
}
