/*
 * Pins the wording the shell shows for its error codes. ShellErrorText maps a status code to its
 * bare text, and ShellErrorMessage adds a closing paragraph chosen by the severity. Both are
 * compared with complete strings, so a change of wording, spacing or line breaks has to be made
 * here as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/ShellErrors.h"

namespace {

TEST(ShellErrorsTest, EveryCodeShowsItsTextAndUnknownCodesTheGenericOne) {
  struct Case {
    platform::Status code;
    const char* text;
  };
  // The line breaks are part of the texts, and one text even ends in a break. Codes of the
  // platform, such as E_OUTOFMEMORY, have texts beside the shell's own. The last row is a code
  // without a text, which must give the same answer as E_FAIL.
  const Case cases[] = {
      {SHELL_ERR_NO_DIRECT3D,
       "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
       "DirectX is correctly installed on your\nsystem.  Also make sure that this program\nwas "
       "compiled with header files that match\nthe installed DirectX DLLs."},
      {SHELL_ERR_NO_COMPATIBLE_DEVICES, "Could not find any compatible Direct3D\ndevices."},
      {SHELL_ERR_NO_WINDOWABLE_DEVICES,
       "This game cannot run with\nthe current display settings.\nPlease change your desktop "
       "settings to a\n16- or 32-bit display mode and re-run this\ngame."},
      {SHELL_ERR_NO_HARDWARE_DEVICE, "No hardware-accelerated Direct3D devices\nwere found."},
      {SHELL_ERR_HARDWARE_UNSUITABLE,
       "This game requires functionality that is\nnot available on your Direct3D "
       "hardware\naccelerator."},
      {SHELL_ERR_HARDWARE_NO_WINDOW,
       "Your Direct3D hardware accelerator cannot\nrender into a window.\n"},
      {SHELL_ERR_HARDWARE_NO_DESKTOP_WINDOW,
       "Your Direct3D hardware accelerator cannot\nrender into a window with the "
       "current\ndesktop display settings.\nPress F2 while the app is running to see a\nlist of "
       "available devices and modes."},
      {SHELL_ERR_HARDWARE_NO_DESKTOP_SUPPORT,
       "This sample requires functionality that is\nnot available on your Direct3D "
       "hardware\naccelerator with the current desktop display\nsettings.\nPress F2 while the "
       "app is running to see a\nlist of available devices and modes."},
      {SHELL_ERR_DEVICE_STILL_REFERENCED,
       "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned "
       "up)."},
      {SHELL_ERR_RESET_FAILED, "Could not reset the Direct3D device."},
      {platform::D3DERR_OUTOFVIDEOMEMORY, "Not enough video memory."},
      {platform::E_OUTOFMEMORY, "Not enough memory."},
      {platform::E_FAIL,
       "Generic application error. Enable\ndebug output for detailed information."},
      {platform::StatusFromBits(0x82000002u),
       "Generic application error. Enable\ndebug output for detailed information."},
  };
  // A mismatch does not stop the loop, so one run reports every wrong text, with its code in
  // hexadecimal.
  for (const Case& c : cases)
    EXPECT_STREQ(ShellErrorText(c.code), c.text) << "code 0x" << std::hex << c.code;
}

// The message is the code's text, an empty line and then the appendix, so the text itself must not
// be altered by the severity.
TEST(ShellErrorsTest, SeverityAddsItsAppendix) {
  EXPECT_EQ(ShellErrorMessage(SHELL_ERR_RESET_FAILED, ERROR_MUST_EXIT),
            "Could not reset the Direct3D device.\n\nThis sample will now exit.");
  // The same scheme with the other severity: its longer appendix carries line breaks of its own.
  EXPECT_EQ(ShellErrorMessage(SHELL_ERR_NO_HARDWARE_DEVICE, ERROR_SWITCH_TO_REFERENCE),
            "No hardware-accelerated Direct3D devices\nwere found.\n\nSwitching to the reference "
            "rasterizer,\na software device that implements the entire\nDirect3D feature set, "
            "but runs very slowly.");
}

}  // namespace
