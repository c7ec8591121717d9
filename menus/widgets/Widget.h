#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "menus/widgets/WidgetTypes.h"

namespace platform::gfx {
class Device;
}

// A colour of four floats 0..1.
struct WidgetColor {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  // Each byte of the ARGB value divided by 255.
  static WidgetColor FromArgb(uint32_t argb);
  // Each component c: 255 at c >= 1, 0 at c <= 0, else c x 255 + 0.5 truncated.
  uint32_t ToArgb() const;
};

// An image widget: a rectangle of the virtual 1000 x 750 screen that shows
// one picture of the list of its mouse state at a time and animates through
// that list. Its pictures come from an image-list file (ImageList.h) and are
// registered in widgetTextureNames. Creators call LoadImages, then Place,
// before the first Update or Draw.
class Widget {
 public:
  static constexpr size_t IMAGE_NAME_SIZE = 52;

  // Stores the kind, the blending and the three stage-0 filters (Direct3D
  // codes, 1 point, 2 linear), empties the three lists and fills them from
  // the image-list file `fileName` in the folder "int", registering each
  // picture once. Keeps the state, the frame index, the current picture and
  // the colours. A file that cannot be read leaves the lists empty; it and
  // the names skipped in a file are reported on stderr once per run.
  void LoadImages(const char* fileName, WidgetBlend newBlend, WidgetKind newKind, int32_t mip,
                  int32_t min, int32_t mag);
  // Stores the rectangle and the depth, shows the first onFree picture,
  // restarts the animation (0.1 s a picture) and sets both colours from the
  // ARGB value.
  void Place(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight, float newZ,
             uint32_t argb);
  void SetOnClick(WidgetCallback callback) { onClick = callback; }
  // One frame of the mouse state machine; `click` is the button event that
  // counts as a click (the screens pass the release of the left button).
  void Update(int32_t mouseX, int32_t mouseY, float frameTime, uint8_t click);
  void Draw(platform::gfx::Device* device);
  // Frees the three lists.
  void Release();

  // Strictly inside the rectangle on all four sides.
  bool Contains(int32_t px, int32_t py) const;
  // Beyond the rectangle on some side; a point on the border is neither
  // inside nor outside.
  bool IsOutside(int32_t px, int32_t py) const;
  // Switches to `newState`, whose list shows from the next animation step,
  // which comes at once.
  void EnterState(WidgetState newState);
  // The animation: counts the frame time down and, once below 0, restarts
  // the countdown and steps to the next picture of the current list.
  void Animate(float frameTime);

  int32_t x = 0, y = 0;
  int32_t width = 0, height = 0;
  float z = 0.0f;
  std::string imageList;  // the image-list file last loaded
  std::vector<std::string> onFreeImages;
  std::vector<std::string> onMouseImages;
  std::vector<std::string> onClickImages;
  char currentImage[IMAGE_NAME_SIZE] = {};
  uint32_t frameIndex = 0;
  uint8_t visible = 1;
  float framePeriod = 0.0f;
  float frameCountdown = 0.0f;
  WidgetColor baseColor;
  WidgetColor currentColor{0.0f, 0.0f, 0.0f, 0.0f};
  WidgetBlend blend = BLEND_OPAQUE;
  WidgetState state = WIDGET_ON_CLICK;
  WidgetKind kind = WIDGET_BUTTON;
  WidgetCallback onClick = nullptr;
  uint8_t checked = 0;
  uint8_t changed = 0;
  int32_t mipFilter = 0, minFilter = 0, magFilter = 0;

 private:
  const std::vector<std::string>& ListOf(WidgetState which) const;
  void ShowImage(const std::string& name);
  // Reloads the check box's or radio button's pictures for its checked state.
  void ReloadCheckedLook(const char* fileName);
};

// The mouse cursor: its x and y are the mouse position in virtual units.
extern Widget mouseCursor;
