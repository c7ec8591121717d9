#include "platform/win/MessageBox.h"

#include <SDL.h>

#include <cstdio>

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
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  if (IsHeadless()) return;
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if (icon == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
  if (icon == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
  SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace platform::win
