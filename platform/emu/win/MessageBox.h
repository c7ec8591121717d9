#pragma once

#include <cstdint>
#include <string>

namespace platform::win {

// Icons with the values of Windows' message-box flags.
enum MessageBoxIcon : uint32_t {
  MB_ICONNONE = 0x00,
  MB_ICONERROR = 0x10,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};

// Writes the caption and text to stderr, then shows them in a box and waits
// for it to be closed, except when headless, where nothing may block. Both
// places show them through ShownLines (platform/Report.h).
void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon);

// The headless setting: no box may be shown. Off by default.
void SetHeadless(bool headless);
bool IsHeadless();

}  // namespace platform::win
