/*
 * Turns a status code into the text of the error box. ShellErrorText searches a fixed table and
 * falls back to a generic text; ShellErrorMessage appends what happens next, the exit or the
 * switch to the reference device. The texts carry their own line breaks, since nothing here wraps
 * them.
 */
#include "shell/ShellErrors.h"

namespace {

// The text points at a string literal, so the pointer that ShellErrorText hands out stays valid
// for the whole run.
struct ErrorText {
  platform::Status code;
  const char* text;
};

// Searched from the top, and the first matching code wins: a second entry for the same code would
// never be reached. The last two entries are platform codes, not the shell's own.
const ErrorText ERROR_TEXTS[] = {
    {SHELL_ERR_NO_DIRECT3D,
     "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
     "DirectX is correctly installed on your\nsystem.  Also make sure that this program\n"
     "was compiled with header files that match\nthe installed DirectX DLLs."},
    {SHELL_ERR_NO_COMPATIBLE_DEVICES, "Could not find any compatible Direct3D\ndevices."},
    {SHELL_ERR_NO_WINDOWABLE_DEVICES,
     "This game cannot run with\nthe current display settings.\nPlease change your desktop "
     "settings to a\n16- or 32-bit display mode and re-run this\ngame."},
    {SHELL_ERR_NO_HARDWARE_DEVICE, "No hardware-accelerated Direct3D devices\nwere found."},
    {SHELL_ERR_HARDWARE_UNSUITABLE,
     "This game requires functionality that is\nnot available on your Direct3D hardware\n"
     "accelerator."},
    {SHELL_ERR_HARDWARE_NO_WINDOW,
     "Your Direct3D hardware accelerator cannot\nrender into a window.\n"},
    {SHELL_ERR_HARDWARE_NO_DESKTOP_WINDOW,
     "Your Direct3D hardware accelerator cannot\nrender into a window with the current\n"
     "desktop display settings.\nPress F2 while the app is running to see a\nlist of available "
     "devices and modes."},
    {SHELL_ERR_HARDWARE_NO_DESKTOP_SUPPORT,
     "This sample requires functionality that is\nnot available on your Direct3D hardware\n"
     "accelerator with the current desktop display\nsettings.\nPress F2 while the app is "
     "running to see a\nlist of available devices and modes."},
    {SHELL_ERR_DEVICE_STILL_REFERENCED,
     "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned "
     "up)."},
    {SHELL_ERR_RESET_FAILED, "Could not reset the Direct3D device."},
    {platform::D3DERR_OUTOFVIDEOMEMORY, "Not enough video memory."},
    {platform::E_OUTOFMEMORY, "Not enough memory."},
};

// A success code would get this text too, as the table holds failures only.
const char GENERIC_TEXT[] =
    "Generic application error. Enable\ndebug output for detailed information.";

}  // namespace

const char* ShellErrorText(platform::Status code) {
  for (const ErrorText& entry : ERROR_TEXTS)
    if (entry.code == code) return entry.text;
  return GENERIC_TEXT;
}

std::string ShellErrorMessage(platform::Status code, ErrorSeverity severity) {
  std::string text = ShellErrorText(code);
  // Each severity but ERROR_MUST_EXIT takes the second branch, so a new one would need its own.
  if (severity == ERROR_MUST_EXIT)
    text += "\n\nThis sample will now exit.";
  else
    text +=
        "\n\nSwitching to the reference rasterizer,\na software device that implements the "
        "entire\nDirect3D feature set, but runs very slowly.";
  return text;
}
