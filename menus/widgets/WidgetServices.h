#pragma once

#include "shell/BoundTextureMemo.h"

namespace platform::gfx {
class Device;
}

// What the widget kit uses of the application above it: the device its
// pictures load on, the memo of the texture last bound, and the sound of a
// click. The menus fill it (MenuWidgetServices) and the table of global
// objects holds the one record, set at start-up; the kit reads it through
// the methods, which do nothing where a part was left unset.
struct WidgetServices {
  platform::gfx::Device* (*device)() = nullptr;
  BoundTextureMemo* boundTextureMemo = nullptr;
  void (*playClickSound)(const char* name) = nullptr;

  platform::gfx::Device* Device() const { return device ? device() : nullptr; }
  void RememberBoundTexture(const char* name) const {
    if (boundTextureMemo) boundTextureMemo->RememberBoundTexture(name);
  }
  void PlayClickSound(const char* name) const {
    if (playClickSound) playClickSound(name);
  }
};

extern WidgetServices widgetServices;
