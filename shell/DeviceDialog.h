#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/emu/ui/Dialog.h"

// The "Select Device" dialog (F2): adapter, device, window or full-screen
// mode and multisample type, chosen among the shell's device records.

constexpr uint32_t DIALOG_SELECT_DEVICE = 144;
constexpr uint32_t IDC_DEVICE_COMBO = 1000;
constexpr uint32_t IDC_ADAPTER_COMBO = 1002;
constexpr uint32_t IDC_FULLSCREENMODES_COMBO = 1003;
constexpr uint32_t IDC_MULTISAMPLE_COMBO = 1005;
constexpr uint32_t IDC_WINDOW = 1016;
constexpr uint32_t IDC_FULLSCREEN = 1018;

// The dialog's layout in the program's resources.
const platform::ui::DialogTemplate& SelectDeviceDialog();

// The setting that answers the dialog in place of the player (for example
// "1018 1003=2 OK"); none by default.
std::optional<std::string>& DeviceDialogAnswers();

// Its procedure; the dialog's parameter is the AppShell whose records it
// shows and, on OK with a changed choice, stores the choice in.
intptr_t DeviceDialogProc(platform::ui::Dialog& dialog, uint32_t message, uintptr_t wParam,
                          intptr_t lParam);
