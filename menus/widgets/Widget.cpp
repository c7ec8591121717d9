/*
 * Loads a widget's pictures, steps them as an animation for the current mouse state and draws the
 * current one as a textured quad. LoadImages fills one name list per state, and Place then takes
 * the first onFree name, so it has to come after loading for a picture to show at once. From there
 * Update picks the state from the mouse, Animate copies a name from that state's list into
 * currentImage, and Draw looks the texture up by that name. The textures sit in a table shared by
 * the widgets, while each widget holds only names.
 */
#include "menus/widgets/Widget.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "menus/widgets/ImageList.h"
#include "menus/widgets/WidgetServices.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/emu/gfx/Device.h"
#include "scene/ScreenQuad.h"
#include "scene/ScreenSprite.h"
#include "shell/ScreenVertex.h"
#include "shell/TextureNameList.h"

namespace gfx = platform::gfx;

namespace {

// The folder of the image-list files and of the pictures they name.
const char* const IMAGE_FOLDER = "int";

// Screens are built again at every visit, so a fault in a file would be told
// at every visit: each is told once per run.
void ReportOnce(const std::string& fileName, const std::string& what) {
  platform::ReportOnce("Image list \"" + platform::ShownText(fileName) +
                       "\": " + platform::ShownText(what));
}

uint32_t ColorByte(float c) {
  if (c >= 1.0f) return 255;
  if (c <= 0.0f) return 0;
  // Adding a half rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. It also brings a byte
  // that FromArgb divided by 255 back to itself instead of one lower.
  return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

}  // namespace

WidgetColor WidgetColor::FromArgb(uint32_t argb) {
  auto component = [argb](int shift) { return float((argb >> shift) & 0xFF) / 255.0f; };
  return {component(16), component(8), component(0), component(24)};
}

uint32_t WidgetColor::ToArgb() const {
  return ColorByte(a) << 24 | ColorByte(r) << 16 | ColorByte(g) << 8 | ColorByte(b);
}

void Widget::LoadImages(const char* fileName, WidgetBlend newBlend, WidgetKind newKind, int32_t mip,
                        int32_t min, int32_t mag) {
  kind = newKind;
  blend = newBlend;
  mipFilter = mip;
  minFilter = min;
  magFilter = mag;
  // The old names go before the file is read, so a reload replaces the lists instead of appending
  // to them, and a failed read leaves them empty. currentImage is not changed here; the old
  // picture stays until Animate or Place sets another.
  Release();
  const std::string name = fileName ? fileName : "";
  imageList = name;
  std::vector<uint8_t> bytes;
  if (!platform::files::ReadAll(name, bytes, {IMAGE_LIST_MAX_SIZE, "an image list"},
                                IMAGE_FOLDER)) {
    ReportOnce(name, "cannot be read; the widget has no pictures");
    return;
  }
  const ImageList list = ParseImageList(bytes);
  for (const std::string& problem : list.problems) ReportOnce(name, problem + ": skipped");
  for (const ImageListEntry& entry : list.entries) {
    // Draw finds textures by name, so each accepted name is registered here, in file order,
    // whichever list it belongs to.
    widgetTextureNames.Register(entry.name, widgetTextureCount, widgetTextures,
                                widgetServices.Device(), IMAGE_FOLDER);
    switch (entry.list) {
      case WIDGET_ON_FREE:
        onFreeImages.push_back(entry.name);
        break;
      case WIDGET_ON_MOUSE:
        onMouseImages.push_back(entry.name);
        break;
      case WIDGET_ON_CLICK:
        onClickImages.push_back(entry.name);
        break;
    }
  }
}

void Widget::Place(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight, float newZ,
                   uint32_t argb) {
  x = newX;
  y = newY;
  width = newWidth;
  height = newHeight;
  z = newZ;
  state = WIDGET_ON_FREE;
  // A widget without onFree pictures shows none until its list has one.
  ShowImage(onFreeImages.empty() ? std::string() : onFreeImages.front());
  framePeriod = 0.1f;
  frameCountdown = 0.1f;
  frameIndex = 0;
  baseColor = WidgetColor::FromArgb(argb);
  currentColor = baseColor;
}

// Both tests are strict, so a point on the border is neither inside nor outside. With x 10 and
// width 20, 11 to 29 are inside across, while 10 and 30 count as neither; there Update changes no
// state and the widget keeps the one it had.
bool Widget::Contains(int32_t px, int32_t py) const {
  return x < px && px < x + width && y < py && py < y + height;
}

bool Widget::IsOutside(int32_t px, int32_t py) const {
  return px < x || px > x + width || py < y || py > y + height;
}

void Widget::EnterState(WidgetState newState) {
  state = newState;
  frameIndex = 0;
  // A negative countdown makes the next Animate change the picture at once instead of waiting out
  // the old state's period.
  frameCountdown = -1.0f;
}

// Returns a reference into the widget, so it must not be held across a LoadImages or Release,
// which change the lists.
const std::vector<std::string>& Widget::ListOf(WidgetState which) const {
  switch (which) {
    case WIDGET_ON_CLICK:
      return onClickImages;
    case WIDGET_ON_MOUSE:
      return onMouseImages;
    case WIDGET_ON_FREE:
      break;
  }
  return onFreeImages;
}

void Widget::ShowImage(const std::string& name) {
  std::strncpy(currentImage, name.c_str(), sizeof currentImage - 1);
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
  currentImage[sizeof currentImage - 1] = '\0';
}

void Widget::Animate(float frameTime) {
  frameCountdown -= frameTime;
  if (!(frameCountdown < 0.0f)) return;
  // The countdown restarts at a full period and the overshoot is dropped, so one call moves on by
  // at most one picture: with a period of 0.1, a frame of 0.35 s still advances by one.
  frameCountdown = framePeriod;
  const std::vector<std::string>& list = ListOf(state);
  // An empty list (a file without this state's pictures) keeps the picture
  // shown before.
  if (list.empty()) {
    frameIndex = 0;
    return;
  }
  frameIndex += 1;
  // The index steps before the picture is shown: after a state change a list of three runs 1, 2,
  // 0, and a list of one wraps straight back to 0. The return for an empty list above keeps the
  // unsigned size() - 1 from wrapping around.
  if (frameIndex > list.size() - 1) frameIndex = 0;
  ShowImage(list[frameIndex]);
}

void Widget::ReloadCheckedLook(const char* fileName) {
  // Passes the widget's own kind back in, since LoadImages overwrites it. The state is not
  // touched, so the Animate at the end of the same Update already picks from the new lists.
  LoadImages(fileName, BLEND_ALPHA, kind, gfx::TEXF_POINT, gfx::TEXF_LINEAR, gfx::TEXF_POINT);
}

void Widget::Update(int32_t mouseX, int32_t mouseY, float frameTime, uint8_t click) {
  if (!visible) return;
  // Holds for one update only; MenuScreen::UncheckOtherRadios has to read it before this button is
  // updated again.
  changed = 0;
  currentColor = baseColor;
  const bool inside = Contains(mouseX, mouseY);
  if (inside && !click) {
    if (kind != WIDGET_PICTURE) currentColor = WidgetColor::FromArgb(HOVER_COLOR);
    // Entered only on a change of state; entering it in every update would restart the hover
    // animation each time.
    if (state != WIDGET_ON_MOUSE) EnterState(WIDGET_ON_MOUSE);
  }
  if (inside && click) {
    EnterState(WIDGET_ON_CLICK);
    // The action sees the checked state from before the click.
    if (onClick) {
      widgetServices.PlayClickSound("push_arrow.wav");
      // The action may clear the screen that holds this widget. The lines after it still use the
      // members, which works because MenuScreen keeps cleared elements until its outermost update
      // ends.
      onClick(this);
    }
    if (kind == WIDGET_CHECK_BOX) {
      checked = !checked;
      changed = 1;
      ReloadCheckedLook(checked ? "check_full.int" : "check_free.int");
    } else if (kind == WIDGET_RADIO_BUTTON && !checked) {
      checked = 1;
      changed = 1;
      ReloadCheckedLook("radio_full.int");
    }
  }
  if (IsOutside(mouseX, mouseY) && state != WIDGET_ON_FREE) EnterState(WIDGET_ON_FREE);
  Animate(frameTime);
}

void Widget::Draw(gfx::Device* device) {
  if (!visible || !device) return;
  // A widget without any picture (its file was missing) draws nothing.
  if (currentImage[0] == '\0') return;
  // Positions are in virtual units and are scaled to pixels only here, while the mouse tests
  // compare unscaled values.
  const float left = float(x) * screenScaleX, right = float(x + width) * screenScaleX;
  const float top = float(y) * screenScaleY, bottom = float(y + height) * screenScaleY;
  const uint32_t color = currentColor.ToArgb();
  // Top-left, top-right, bottom-left, bottom-right: one strip of two triangles.
  const ScreenVertex quad[4] = {{left, top, z, 1.0f, color, 0.0f, 0.0f},
                                {right, top, z, 1.0f, color, 1.0f, 0.0f},
                                {left, bottom, z, 1.0f, color, 0.0f, 1.0f},
                                {right, bottom, z, 1.0f, color, 1.0f, 1.0f}};

  SetScreenQuadStates(*device);
  // Off first, so that an opaque widget covers what is drawn under it.
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  if (blend == BLEND_ALPHA) {
    BlendSourceAlphaOver(*device);
  } else if (blend == BLEND_ADDITIVE) {
    device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ONE);
    device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ONE);
  }
  SetStageZeroFilters(*device, uint32_t(mipFilter), uint32_t(minFilter), uint32_t(magFilter));
  widgetServices.RememberBoundTexture(currentImage);
  DrawScreenQuad(*device, quad, widgetTextureNames.FindTexture(currentImage, widgetTextures));
  EndScreenQuadStates(*device);
}

void Widget::Release() {
  // Drops the names only; the textures registered under them stay in the shared table.
  onFreeImages = {};
  onMouseImages = {};
  onClickImages = {};
}
