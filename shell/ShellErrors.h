#pragma once

#include <string>

#include "platform/emu/Status.h"

// The shell's own failure codes. The enumeration raises the hardware ones when
// it has to fall back to the reference device.
constexpr platform::Status SHELL_ERR_NO_DIRECT3D = platform::StatusFromBits(0x82000001u);
constexpr platform::Status SHELL_ERR_NO_COMPATIBLE_DEVICES = platform::StatusFromBits(0x82000003u);
constexpr platform::Status SHELL_ERR_NO_WINDOWABLE_DEVICES = platform::StatusFromBits(0x82000004u);
constexpr platform::Status SHELL_ERR_NO_HARDWARE_DEVICE = platform::StatusFromBits(0x82000005u);
constexpr platform::Status SHELL_ERR_HARDWARE_UNSUITABLE = platform::StatusFromBits(0x82000006u);
constexpr platform::Status SHELL_ERR_HARDWARE_NO_WINDOW = platform::StatusFromBits(0x82000007u);
constexpr platform::Status SHELL_ERR_HARDWARE_NO_DESKTOP_WINDOW =
    platform::StatusFromBits(0x82000008u);
constexpr platform::Status SHELL_ERR_HARDWARE_NO_DESKTOP_SUPPORT =
    platform::StatusFromBits(0x82000009u);
constexpr platform::Status SHELL_ERR_DEVICE_STILL_REFERENCED =
    platform::StatusFromBits(0x8200000Au);
constexpr platform::Status SHELL_ERR_RESET_FAILED = platform::StatusFromBits(0x8200000Cu);

// How bad a failure is: a must-exit error closes the window; the other one
// announces the switch to the slow reference device and the program goes on.
enum ErrorSeverity { ERROR_MUST_EXIT, ERROR_SWITCH_TO_REFERENCE };

// The text of a failure code; codes the shell does not know get the generic text.
const char* ShellErrorText(platform::Status code);

// The whole text of the error box: the code's text and the severity's appendix.
std::string ShellErrorMessage(platform::Status code, ErrorSeverity severity);
