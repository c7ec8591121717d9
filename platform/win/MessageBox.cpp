#include "platform/emu/win/MessageBox.h"

#include <SDL.h>

#include <cstdio>

#include "platform/Report.h"

namespace platform::win {

namespace {
bool headlessSetting = false;
}

void SetHeadless(bool headless) {
  headlessSetting = headless;
}

bool IsHeadless() {
  return headlessSetting;
}

void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
  // A text may quote a name from a data file: it is shown escaped, in the box
  // as on stderr.
  const std::string shownCaption = ShownLines(caption);
  const std::string shownText = ShownLines(text);
  std::fprintf(stderr, "%s: %s\n", shownCaption.c_str(), shownText.c_str());
  std::fflush(stderr);
  if (IsHeadless()) return;
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if (icon == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
  if (icon == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
  SDL_ShowSimpleMessageBox(flags, shownCaption.c_str(), shownText.c_str(), nullptr);
}

}  // namespace platform::win
