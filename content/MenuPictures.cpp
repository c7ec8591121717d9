#include "content/MenuPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "content/TrackViews.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/image/Codecs.h"

namespace content {

namespace {

using platform::image::Image;

// A colour of 0..255 channels with a coverage 0..1.
struct Paint {
  float r = 0, g = 0, b = 0, a = 0;
};

Paint Grey(float v, float a = 1) {
  return {v, v, v, a};
}

// `top` laid over `bottom`.
Paint Over(const Paint& top, const Paint& bottom) {
  const float a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return {};
  auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

Paint WithCoverage(Paint p, float coverage) {
  p.a *= std::clamp(coverage, 0.0f, 1.0f);
  return p;
}

// How much of a pixel lies inside a shape, from the signed distance (in
// pixels, negative inside) of the pixel's centre to its edge.
float Inside(float distance) {
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float CircleDistance(float x, float y, float cx, float cy, float radius) {
  return std::hypot(x - cx, y - cy) - radius;
}

float RoundedBoxDistance(float x, float y, float cx, float cy, float halfWidth, float halfHeight,
                         float radius) {
  const float qx = std::abs(x - cx) - halfWidth + radius;
  const float qy = std::abs(y - cy) - halfHeight + radius;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
         radius;
}

struct Point {
  float x, y;
};

// Signed distance to a closed polygon: the nearest edge, negative inside
// (even-odd rule).
float PolygonDistance(float x, float y, const std::vector<Point>& polygon) {
  float nearest = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[j], b = polygon[i];
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float t = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    nearest = std::min(nearest, std::hypot(x - a.x - t * ex, y - a.y - t * ey));
    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) / (b.y - a.y) * ex) inside = !inside;
  }
  return inside ? -nearest : nearest;
}

// A picture painted pixel by pixel: `paint` gives the colour at a pixel's centre.
Image Painted(uint32_t width, uint32_t height, bool alpha,
              const std::function<Paint(float x, float y)>& paint) {
  Image img;
  img.width = width;
  img.height = height;
  img.hasAlpha = alpha;
  img.pixels.reserve(size_t(width) * height);
  auto q = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  for (uint32_t py = 0; py < height; ++py)
    for (uint32_t px = 0; px < width; ++px) {
      const Paint p = paint(px + 0.5f, py + 0.5f);
      const uint32_t a = alpha ? q(p.a * 255) : 255;
      img.pixels.push_back(a << 24 | q(p.r) << 16 | q(p.g) << 8 | q(p.b));
    }
  return img;
}

// ---- Buttons, tinted by the screens: drawn in greys so the tint shows ----

constexpr uint32_t BUTTON_SIZE = 64;

// The arrow pointing up, in a 64 x 64 picture.
const std::vector<Point>& ArrowShape() {
  static const std::vector<Point> shape = {{32, 5},  {59, 32}, {43, 32}, {43, 59},
                                           {21, 59}, {21, 32}, {5, 32}};
  return shape;
}

enum class Direction { UP, DOWN, LEFT, RIGHT };

// Where a pixel of an arrow of `direction` lies on the upward arrow.
Point OnUpwardArrow(Direction direction, float x, float y) {
  const float size = float(BUTTON_SIZE);
  switch (direction) {
    case Direction::UP:
      return {x, y};
    case Direction::DOWN:
      return {x, size - y};
    case Direction::LEFT:
      return {y, x};
    case Direction::RIGHT:
      break;
  }
  return {y, size - x};
}

// The arrow: a white body with a bevel and a dark outline; `glow` 0..1 adds
// a halo, `pressed` sinks it.
Image ArrowPicture(Direction direction, float glow, bool pressed) {
  return Painted(BUTTON_SIZE, BUTTON_SIZE, true, [=](float x, float y) {
    const Point p = OnUpwardArrow(direction, x, y);
    const float shrink = pressed ? 2.5f : 0.0f;
    const float d = PolygonDistance(p.x, p.y, ArrowShape()) + shrink;
    const float depth = std::clamp(-d / 7.0f, 0.0f, 1.0f);  // 0 at the edge, 1 deep inside
    const float lit = 1.0f - 0.25f * (y / BUTTON_SIZE) - (pressed ? 0.2f : 0.0f);
    Paint body = Grey((150 + 105 * std::sqrt(depth)) * lit);
    Paint result = WithCoverage(body, Inside(d + 1.5f));
    result = Over(result, WithCoverage(Grey(40), Inside(d)));  // the outline
    if (glow > 0) {
      const Paint halo = Grey(255, glow * 0.8f * std::exp(-std::max(d, 0.0f) / 4.0f));
      result = Over(result, WithCoverage(halo, d > 0 ? 1.0f : 0.0f));
    }
    return result;
  });
}

// A check box: a rounded square with a tick when checked.
Image CheckPicture(bool checked, bool lit) {
  return Painted(BUTTON_SIZE, BUTTON_SIZE, true, [=](float x, float y) {
    const float box = RoundedBoxDistance(x, y, 32, 32, 26, 26, 8);
    Paint result = WithCoverage(Grey(lit ? 255 : 215), Inside(box));
    result = Over(WithCoverage(Grey(lit ? 250 : 235, 0.35f), Inside(box + 6)), result);
    result = Over(WithCoverage(Grey(50), Inside(std::abs(box + 3) - 3)), result);  // the rim
    if (checked) {
      static const std::vector<Point> tick = {{14, 32}, {22, 24}, {29, 33},
                                              {47, 11}, {55, 19}, {29, 50}};
      const float d = PolygonDistance(x, y, tick);
      result = Over(WithCoverage(Grey(30), Inside(d)), result);
    }
    return result;
  });
}

// A radio button: a ring, with a dot in its middle when checked.
Image RadioPicture(bool checked, bool lit) {
  return Painted(BUTTON_SIZE, BUTTON_SIZE, true, [=](float x, float y) {
    const float ring = CircleDistance(x, y, 32, 32, 27);
    const float shine = 1.0f - 0.3f * std::hypot(x - 24, y - 22) / 40.0f;
    Paint result = WithCoverage(Grey((lit ? 255 : 225) * shine), Inside(ring));
    result = Over(WithCoverage(Grey(50), Inside(std::abs(ring + 3) - 3)), result);
    if (checked) {
      const float dot = CircleDistance(x, y, 32, 32, 13);
      result = Over(WithCoverage(Grey(35), Inside(dot)), result);
      result = Over(WithCoverage(Grey(200, 0.7f), Inside(CircleDistance(x, y, 28, 27, 4))), result);
    }
    return result;
  });
}

// The slider's knob: a gem, cut into facets by its light.
Image KnobPicture(float light, bool pressed) {
  return Painted(32, 48, true, [=](float x, float y) {
    static const std::vector<Point> gem = {{16, 2}, {30, 16}, {30, 32}, {16, 46}, {2, 32}, {2, 16}};
    const float d = PolygonDistance(x, y, gem) + (pressed ? 1.5f : 0.0f);
    const float facet = x < 16 ? (y < 24 ? 1.0f : 0.75f) : (y < 24 ? 0.85f : 0.6f);
    Paint result = WithCoverage(Grey(255 * facet * light), Inside(d + 1.2f));
    return Over(result, WithCoverage(Grey(45), Inside(d)));
  });
}

// The slider's track: a groove with a light lower lip.
Image SliderTrackPicture() {
  return Painted(256, 16, true, [](float x, float y) {
    const float groove = RoundedBoxDistance(x, y, 128, 8, 125, 5, 5);
    Paint result = WithCoverage(Grey(120 + 90 * (y / 16)), Inside(groove));
    return Over(WithCoverage(Grey(40), Inside(std::abs(groove + 1) - 1)), result);
  });
}

// ---- Frames, edit boxes and the cursor, drawn in their own colours ----

struct Colour {
  float r, g, b;
};

Paint Of(Colour c, float a = 1) {
  return {c.r, c.g, c.b, a};
}

Colour Blend(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

const Colour GOLD{224, 184, 92}, DARK_GOLD{110, 76, 28};

// A gilded rim round a clear centre.
Image GiltFramePicture() {
  return Painted(256, 208, true, [](float x, float y) {
    const float outer = RoundedBoxDistance(x, y, 128, 104, 126, 102, 14);
    const float rim = std::abs(outer + 5) - 5;  // a band 10 pixels wide inside the edge
    const float ridge = std::clamp(1.0f - std::abs(outer + 5) / 5.0f, 0.0f, 1.0f);
    const Colour c = Blend(DARK_GOLD, GOLD, 0.3f + 0.7f * ridge * (1.0f - 0.4f * y / 208));
    Paint result = WithCoverage(Of(c), Inside(rim));
    return Over(result, WithCoverage(Grey(10, 0.5f), Inside(std::abs(outer + 11) - 1)));
  });
}

// A night-black panel inside a silver rim: the broom's status, in orange
// red, stands on it.
Image PanelPicture() {
  return Painted(256, 72, true, [](float x, float y) {
    const float outer = RoundedBoxDistance(x, y, 128, 36, 126, 34, 10);
    Paint result = WithCoverage(Of(Blend({6, 8, 22}, {2, 3, 10}, y / 72)), Inside(outer));
    const Colour silver = Blend({235, 238, 250}, {120, 126, 150}, y / 72);
    return Over(WithCoverage(Of(silver), Inside(std::abs(outer + 2) - 2)), result);
  });
}

// A parchment field for typed text (which is dark brown), or, `empty`, the
// greyed field of a row that takes no typing.
Image EditPicture(bool empty) {
  return Painted(256, 40, true, [=](float x, float y) {
    const float outer = RoundedBoxDistance(x, y, 128, 20, 126, 18, 8);
    const float grain = 6 * std::sin(x * 0.21f + std::sin(y * 0.5f) * 2) * std::sin(y * 0.37f);
    const Colour parchment = Blend({246, 232, 196}, {222, 198, 150}, y / 40);
    const Colour fill = empty ? Blend(parchment, {150, 150, 160}, 0.6f) : parchment;
    Paint result = WithCoverage(
        Of({fill.r + grain, fill.g + grain, fill.b + grain}, empty ? 0.55f : 1), Inside(outer));
    // A thin rim, clear of the text's ascenders.
    const Colour rim = empty ? Colour{90, 90, 100} : DARK_GOLD;
    return Over(WithCoverage(Of(rim), Inside(std::abs(outer + 0.75f) - 0.75f)), result);
  });
}

// The mouse pointer: its tip is the top-left pixel, where the menus take the
// mouse position; a star sits near the tip, as on a wand.
Image CursorPicture() {
  return Painted(64, 64, true, [](float x, float y) {
    static const std::vector<Point> pointer = {{0.5f, 0.5f}, {0.5f, 34}, {9, 26}, {15, 40},
                                               {21, 37},     {15, 24},   {26, 24}};
    const float d = PolygonDistance(x, y, pointer);
    Paint result =
        WithCoverage(Of(Blend({255, 255, 255}, {200, 210, 255}, y / 40)), Inside(d + 1.5f));
    result = Over(result, WithCoverage(Grey(20), Inside(d)));
    // A soft glint beside the tip.
    const float star = std::min(std::abs(x - 30) * 0.25f + std::abs(y - 8),
                                std::abs(x - 30) + std::abs(y - 8) * 0.25f);
    return Over(result, WithCoverage(Of({255, 240, 170}), Inside(star - 1.5f)));
  });
}

// ---- The background ----

// Where the texts of the screens stand, in pixels of the 800 x 600 picture:
// the dark brown of the help pages, the track and broom figures and the
// player's school on a light parchment page in the middle; the titles, the
// player box and the bright buttons of the bottom row on a night sky so dark
// that their colours stand out. The page's top-right corner stays sky, for
// the player box. Across its middle the page widens, so that the questions
// (the longest, "Do you want to start new championship ?", runs from 73 to
// 728) stand on it from end to end.
constexpr float PAGE_LEFT = 108, PAGE_TOP = 94, PAGE_RIGHT = 606, PAGE_BOTTOM = 476;
constexpr float PAGE_TAB_RIGHT = 500, PAGE_BODY_TOP = 146;
constexpr float PAGE_WIDE_LEFT = 60, PAGE_WIDE_TOP = 190, PAGE_WIDE_RIGHT = 740,
                PAGE_WIDE_BOTTOM = 330;
// The moon, low on the right, away from every text.
constexpr float MOON_X = 712, MOON_Y = 400;
// The ground the school stands on; the bottom row's buttons lie on it.
constexpr float GROUND = 480;

// Distance to the page: a tall body and a tab above its left part.
float PageDistance(float x, float y) {
  const float body =
      RoundedBoxDistance(x, y, (PAGE_LEFT + PAGE_RIGHT) / 2, (PAGE_BODY_TOP + PAGE_BOTTOM) / 2,
                         (PAGE_RIGHT - PAGE_LEFT) / 2, (PAGE_BOTTOM - PAGE_BODY_TOP) / 2, 10);
  const float tab = RoundedBoxDistance(
      x, y, (PAGE_LEFT + PAGE_TAB_RIGHT) / 2, (PAGE_TOP + PAGE_BODY_TOP + 20) / 2,
      (PAGE_TAB_RIGHT - PAGE_LEFT) / 2, (PAGE_BODY_TOP + 20 - PAGE_TOP) / 2, 8);
  const float wide = RoundedBoxDistance(
      x, y, (PAGE_WIDE_LEFT + PAGE_WIDE_RIGHT) / 2, (PAGE_WIDE_TOP + PAGE_WIDE_BOTTOM) / 2,
      (PAGE_WIDE_RIGHT - PAGE_WIDE_LEFT) / 2, (PAGE_WIDE_BOTTOM - PAGE_WIDE_TOP) / 2, 10);
  return std::min({body, tab, wide});
}

// The sky: near black where texts stand (above the page and along the
// ground), deep blue on the two sides, with ribbons of magic light there.
Colour SkyColour(float x, float y) {
  const Colour black{3, 4, 12};
  const float side = std::clamp(std::max(PAGE_LEFT - 12 - x, x - PAGE_RIGHT - 12) / 60, 0.0f, 1.0f);
  const float band =
      std::clamp((y - 150) / 80, 0.0f, 1.0f) * std::clamp((GROUND - 30 - y) / 60, 0.0f, 1.0f);
  Colour c = Blend(black, Blend({12, 16, 52}, {40, 24, 78}, y / 600), side * band);
  for (int k = 0; k < 2; ++k) {
    const float centre = 250 + 120 * k + 30 * std::sin(x * 0.02f + k * 2.1f);
    const float glow = std::exp(-std::pow((y - centre) / 22, 2.0f)) * side * band;
    c = Blend(c, k == 0 ? Colour{90, 200, 170} : Colour{150, 110, 230}, 0.4f * glow);
  }
  // The moon, on the right.
  const float moon = std::hypot(x - MOON_X, y - MOON_Y);
  c = Blend(c, {250, 246, 220}, std::exp(-moon / 30.0f) * 0.5f * side);
  if (moon < 30 && side >= 1)
    c = Blend({250, 246, 222}, {214, 208, 186}, std::hypot(x - MOON_X - 8, y - MOON_Y + 7) / 40);
  return c;
}

// The towers of the school on both sides and its wall along the ground.
bool InSchool(float x, float y) {
  if (y > GROUND + 4 * std::sin(x * 0.05f)) return true;
  const float towers[][3] = {{50, 300, 24}, {660, 350, 18}, {765, 310, 22}};
  for (const auto& t : towers) {
    if (std::abs(x - t[0]) < t[2] && y > t[1]) return true;
    const float roof = t[1] - 56;  // a pointed roof above each tower
    if (y > roof && y <= t[1] && std::abs(x - t[0]) < (y - roof) / 56 * (t[2] + 6)) return true;
  }
  return false;
}

// The page: light parchment, its grain too faint to darken any text, inside
// a thin rim of older parchment.
Colour PageColour(float x, float y, float distance) {
  const float grain = 1.5f * std::sin(x * 0.13f + std::sin(y * 0.07f) * 3) * std::sin(y * 0.11f);
  const Colour paper{252 + grain, 248 + grain, 236 + grain};
  const float rim = std::clamp(1.0f - std::abs(distance + 1.0f), 0.0f, 1.0f);
  return Blend(paper, {222, 198, 150}, rim);
}

// A light parchment page over a night sky with the school's towers: opaque, 4:3.
Image BackgroundPicture() {
  constexpr uint32_t W = 800, H = 600;
  Image img = Painted(W, H, false, [](float x, float y) {
    Colour c = InSchool(x, y) ? Colour{2, 2, 6} : SkyColour(x, y);
    const float page = PageDistance(x, y);
    c = Blend(c, PageColour(x, y, page), Inside(page));
    return Paint{c.r, c.g, c.b, 1};
  });
  // Stars, from a fixed sequence so that every build draws the same sky,
  // where no text stands: above the titles and on the two sides.
  uint32_t state = 20250611u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (uint32_t i = 0; i < 400; ++i) {
    const uint32_t x = next() % W, y = next() % 470, v = 130 + next() % 110;
    const bool free = y < 56 || ((x < PAGE_LEFT - 16 || x > PAGE_RIGHT + 16) && y > 150 &&
                                 PageDistance(float(x), float(y)) > 16);
    if (!free || InSchool(float(x), float(y)) || std::hypot(x - MOON_X, y - MOON_Y) < 50) continue;
    img.pixels[y * W + x] = 0xFF000000u | v << 16 | v << 8 | std::min(255u, v + 20);
  }
  const uint32_t windows[][2] = {{46, 330}, {54, 380}, {656, 380}, {762, 340}, {768, 400}};
  for (const auto& w : windows)
    for (uint32_t dy = 0; dy < 8; ++dy)
      for (uint32_t dx = 0; dx < 4; ++dx) img.pixels[(w[1] + dy) * W + w[0] + dx] = 0xFFF0C060u;
  return img;
}

// ---- The sparkle ----

constexpr float PI = 3.14159265f;

// Frame `k` of 8: a four-rayed star that grows to its full size and fades,
// turning as it goes, on black.
Image SparklePicture(int k) {
  const float life = std::sin(PI * (k + 0.5f) / 8.0f);  // 0 .. 1 .. 0
  const float turn = k * PI / 16.0f;
  return Painted(32, 32, false, [=](float x, float y) {
    const float dx = x - 16, dy = y - 16;
    const float u = dx * std::cos(turn) + dy * std::sin(turn);
    const float v = -dx * std::sin(turn) + dy * std::cos(turn);
    const float reach = 15.0f * life;
    const float rays =
        std::max(std::exp(-std::abs(v) / 1.2f) * std::max(0.0f, 1 - std::abs(u) / reach),
                 std::exp(-std::abs(u) / 1.2f) * std::max(0.0f, 1 - std::abs(v) / reach));
    const float core = std::exp(-(u * u + v * v) / (8.0f * life + 1.0f));
    const float glow = std::min(1.0f, rays + core) * (0.4f + 0.6f * life);
    return Paint{255 * glow, 245 * glow, 200 * glow, 1};
  });
}

// ---- The files ----

// An image-list text with the same picture in all three states.
std::string SamePictureEverywhere(const std::string& picture) {
  return "onFree\n" + picture + "\nonMouse\n" + picture + "\nonClick\n" + picture + "\n";
}

// A button's list: its picture, a pulsing halo while the mouse is over it,
// the pressed picture for the frame of a click.
std::string ButtonList(const std::string& base) {
  return "onFree\n" + base + ".tga\nonMouse\n" + base + "_glow1.tga\n" + base + "_glow2.tga\n" +
         base + "_glow3.tga\n" + base + "_glow2.tga\nonClick\n" + base + "_press.tga\n";
}

// A check box's or radio button's list: lit while the mouse is over it.
std::string ToggleList(const std::string& base) {
  return "onFree\n" + base + ".tga\nonMouse\n" + base + "_lit.tga\nonClick\n" + base + "_lit.tga\n";
}

const struct {
  const char* name;
  Direction direction;
} ARROWS[] = {{"arrow_up", Direction::UP},
              {"arrow_down", Direction::DOWN},
              {"arrow_left", Direction::LEFT},
              {"arrow_right", Direction::RIGHT}};

}  // namespace

std::vector<ImageListFile> MenuImageLists() {
  std::vector<ImageListFile> files = {
      {"main_background.int", SamePictureEverywhere("menu_back.jpg")},
      {"frame.int", SamePictureEverywhere("frame_gilt.tga")},
      // Written as a hand-edited file may be: tabs, CRLF and a header given twice.
      {"frame2.int",
       "onFree\r\n\tframe_panel.tga\r\nonMouse\tframe_panel.tga\r\nonFree\r\n\tframe_panel.tga\r\n"
       "onClick\r\n\tframe_panel.tga\r\n"},
      {"edit.int", SamePictureEverywhere("edit_field.tga")},
      {"edit_null.int", SamePictureEverywhere("edit_field_null.tga")},
      {"slider.int", SamePictureEverywhere("slider_groove.tga")},
      {"trifle.int",
       "onFree\nknob_gem.tga\nonMouse\nknob_gem_lit.tga\nonClick\nknob_gem_press.tga\n"},
      // The cursor shows only its onFree pictures.
      {"arrow.int", "onFree\ncursor_wand.tga\n"},
      {"check_full.int", ToggleList("check_on")},
      {"check_free.int", ToggleList("check_off")},
      {"radio_full.int", ToggleList("radio_on")},
      {"radio_free.int", ToggleList("radio_off")},
  };
  for (const auto& arrow : ARROWS)
    files.push_back({std::string(arrow.name) + ".int", ButtonList(arrow.name)});
  for (int track = 1; track <= 17; ++track) {
    const std::string picture = "track" + std::to_string(track) + "_view.bmp";
    files.push_back({"track" + std::to_string(track) + ".int", SamePictureEverywhere(picture)});
  }
  return files;
}

std::vector<MenuPicture> MenuPictures() {
  std::vector<MenuPicture> pictures = {
      {"menu_back.jpg", BackgroundPicture},
      {"frame_gilt.tga", GiltFramePicture},
      {"frame_panel.tga", PanelPicture},
      {"edit_field.tga", [] { return EditPicture(false); }},
      {"edit_field_null.tga", [] { return EditPicture(true); }},
      {"slider_groove.tga", SliderTrackPicture},
      {"knob_gem.tga", [] { return KnobPicture(0.85f, false); }},
      {"knob_gem_lit.tga", [] { return KnobPicture(1.0f, false); }},
      {"knob_gem_press.tga", [] { return KnobPicture(0.7f, true); }},
      {"cursor_wand.tga", CursorPicture},
      {"check_on.tga", [] { return CheckPicture(true, false); }},
      {"check_on_lit.tga", [] { return CheckPicture(true, true); }},
      {"check_off.tga", [] { return CheckPicture(false, false); }},
      {"check_off_lit.tga", [] { return CheckPicture(false, true); }},
      {"radio_on.tga", [] { return RadioPicture(true, false); }},
      {"radio_on_lit.tga", [] { return RadioPicture(true, true); }},
      {"radio_off.tga", [] { return RadioPicture(false, false); }},
      {"radio_off_lit.tga", [] { return RadioPicture(false, true); }},
  };
  for (const auto& arrow : ARROWS) {
    const std::string base = arrow.name;
    const Direction d = arrow.direction;
    pictures.push_back({base + ".tga", [d] { return ArrowPicture(d, 0, false); }});
    for (int k = 1; k <= 3; ++k)
      pictures.push_back({base + "_glow" + std::to_string(k) + ".tga",
                          [d, k] { return ArrowPicture(d, k / 3.0f, false); }});
    pictures.push_back({base + "_press.tga", [d] { return ArrowPicture(d, 0, true); }});
  }
  for (int track = 1; track <= 17; ++track)
    pictures.push_back({"track" + std::to_string(track) + "_view.bmp",
                        [track] { return TrackViewPicture(track); }});
  return pictures;
}

std::vector<MenuPicture> SparklePictures() {
  std::vector<MenuPicture> frames;
  for (int k = 0; k < 8; ++k)
    frames.push_back({"parti" + std::to_string(k) + ".bmp", [k] { return SparklePicture(k); }});
  return frames;
}

namespace {

bool Encode(const MenuPicture& picture, std::vector<uint8_t>& bytes, std::string& error) {
  const std::string& name = picture.name;
  const std::string extension = name.substr(name.rfind('.') + 1);
  const Image image = picture.draw();
  if (extension == "tga") return platform::image::EncodeTga(image, true, bytes, error);
  if (extension == "jpg") return platform::image::EncodeJpeg(image, 90, bytes, error);
  return platform::image::EncodeBmp(image, bytes, error);
}

bool Write(const std::string& folder, const std::string& name, const uint8_t* bytes, size_t size) {
  const std::string path = platform::files::Resolve(name, folder);
  if (platform::files::WriteAllAtomic(path, bytes, size)) return true;
  std::fprintf(stderr, "zephrin-content: cannot write %s\n", platform::ShownText(path).c_str());
  return false;
}

// Draws, encodes and writes each picture into `subfolder` of the world.
int WritePictureFiles(const std::string& folder, const std::string& subfolder,
                      const std::vector<MenuPicture>& pictures) {
  std::vector<uint8_t> bytes;
  for (const MenuPicture& picture : pictures) {
    std::string error;
    if (!Encode(picture, bytes, error)) {
      std::fprintf(stderr, "zephrin-content: %s: %s\n", picture.name.c_str(), error.c_str());
      return -1;
    }
    if (!Write(folder, subfolder + "/" + picture.name, bytes.data(), bytes.size())) return -1;
  }
  return 0;
}

}  // namespace

int WriteMenuImages(const std::string& folder) {
  for (const ImageListFile& file : MenuImageLists())
    if (!Write(folder, "int/" + file.name, reinterpret_cast<const uint8_t*>(file.text.data()),
               file.text.size()))
      return -1;
  if (WritePictureFiles(folder, "int", MenuPictures()) < 0) return -1;
  return WritePictureFiles(folder, "textures", SparklePictures());
}

}  // namespace content
