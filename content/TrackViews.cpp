/*
 * Draws the small top view of a track in one pass over its pixels. Field supplies the land's
 * height between samples, LandColour turns it into a colour, and the slope between neighbouring
 * heights shades it. The course is first rasterised into LoopDistance, so that the pixel loop need
 * only look up how far the road is. Road and start are then laid over the land in order, each
 * later layer covering the earlier ones.
 */
#include "content/TrackViews.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/Courses.h"
#include "content/HeightMaps.h"

namespace content {

namespace {

// Channels run 0..255 as floats; Pack clamps them.
struct Shade {
  float r, g, b;
};

// Colours of the land by height 0..1: water, shore, meadow, forest, rock, snow.
Shade LandColour(float h) {
  // The stops must rise in height, because the search takes the first one at or above h and blends
  // from its predecessor.
  struct Stop {
    float at;
    Shade colour;
  };
  static const Stop stops[] = {{0.00f, {28, 64, 120}},   {0.09f, {52, 104, 160}},
                               {0.11f, {196, 182, 128}}, {0.16f, {112, 156, 72}},
                               {0.40f, {58, 112, 50}},   {0.62f, {112, 96, 70}},
                               {0.80f, {150, 146, 140}}, {0.92f, {240, 242, 246}}};
  // Also makes sure that the loop can start at 1 and always has a stop below.
  if (h <= stops[0].at) return stops[0].colour;
  for (size_t i = 1; i < std::size(stops); ++i)
    if (h <= stops[i].at) {
      const Stop &a = stops[i - 1], &b = stops[i];
      // Height 0.51 lies between the stops 0.40 and 0.62, so t = 0.11 / 0.22 = 0.5, half forest
      // and half rock.
      const float t = (h - a.at) / (b.at - a.at);
      return {a.colour.r + (b.colour.r - a.colour.r) * t,
              a.colour.g + (b.colour.g - a.colour.g) * t,
              a.colour.b + (b.colour.b - a.colour.b) * t};
    }
  return stops[std::size(stops) - 1].colour;
}

// The height field sampled between its samples, 0..1.
class Field {
 public:
  explicit Field(int track) : heights_(HeightField(track)) {}

  // Blends the four samples around the place. Coordinates outside the map are clamped to its edge,
  // which lets the slope code ask for neighbours one sample beyond it.
  float At(float row, float column) const {
    const float last = float(HEIGHT_MAP_SIZE - 1);
    row = std::clamp(row, 0.0f, last);
    column = std::clamp(column, 0.0f, last);
    const int r0 = int(row), c0 = int(column);
    // On the last row or column the neighbour is the sample itself, so the read stays inside the
    // map.
    const int r1 = std::min(r0 + 1, int(last)), c1 = std::min(c0 + 1, int(last));
    const float fr = row - r0, fc = column - c0;
    auto h = [&](int r, int c) { return heights_[size_t(r) * HEIGHT_MAP_SIZE + c] / 255.0f; };
    const float top = h(r0, c0) + (h(r0, c1) - h(r0, c0)) * fc;
    const float bottom = h(r1, c0) + (h(r1, c1) - h(r1, c0)) * fc;
    return top + (bottom - top) * fr;
  }

 private:
  std::vector<uint8_t> heights_;
};

// The distance in pixels from each pixel of a picture to a loop, for the
// pixels within `reach` of it: segment by segment over their surroundings.
class LoopDistance {
 public:
  // Pixels no segment comes near keep 1e9 and so count as far from the loop.
  LoopDistance(uint32_t width, uint32_t height, float reach)
      : width_(width), height_(height), reach_(reach), distance_(size_t(width) * height, 1e9f) {}

  // Visits only the segment's bounding box widened by the reach and cut to the picture; a segment
  // wholly outside gives an empty range. Keeping the minimum makes the order of the segments
  // irrelevant.
  void AddSegment(float ax, float ay, float bx, float by) {
    const int x0 = std::max(0, int(std::floor(std::min(ax, bx) - reach_)));
    const int x1 = std::min(int(width_) - 1, int(std::ceil(std::max(ax, bx) + reach_)));
    const int y0 = std::max(0, int(std::floor(std::min(ay, by) - reach_)));
    const int y1 = std::min(int(height_) - 1, int(std::ceil(std::max(ay, by) + reach_)));
    // The floor avoids a division by zero when both ends coincide.
    const float dx = bx - ax, dy = by - ay, length2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Measured from the pixel's centre, as the start disc is.
        const float px = x + 0.5f - ax, py = y + 0.5f - ay;
        const float t = std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f);
        float& d = distance_[size_t(y) * width_ + size_t(x)];
        d = std::min(d, std::hypot(px - t * dx, py - t * dy));
      }
  }

  float At(uint32_t x, uint32_t y) const { return distance_[size_t(y) * width_ + x]; }

 private:
  uint32_t width_, height_;
  float reach_;
  std::vector<float> distance_;
};

// The clamp lets the drawing code pass a radius minus a distance as the weight, giving an edge one
// pixel soft.
Shade Mix(const Shade& a, const Shade& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint32_t Pack(const Shade& c) {
  auto q = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  return 0xFF000000u | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

}  // namespace

platform::image::Image TrackViewPicture(int track) {
  const Field field(track);
  const CourseDefinition& course = Course(track);
  const CourseLayout layout = LayOutCourse(track);
  platform::image::Image img;
  img.width = TRACK_VIEW_WIDTH;
  img.height = TRACK_VIEW_HEIGHT;
  img.pixels.reserve(size_t(img.width) * img.height);
  const float rowsPerPixel = float(HEIGHT_MAP_SIZE) / float(img.height);
  const float columnsPerPixel = float(HEIGHT_MAP_SIZE) / float(img.width);
  // The course, rows along the world's x and columns along its z as in the
  // height map.
  auto toPixel = [&](const Vec3& p, float& px, float& py) {
    px = p.z / float(course.terraZ) / columnsPerPixel;
    py = p.x / float(course.terraX) / rowsPerPixel;
  };
  // The reach must stay above the 3.2 at which the road's dark edge begins, or the edge would be
  // cut off.
  LoopDistance road(img.width, img.height, 4.0f);
  for (size_t i = 0; i < layout.line.size(); ++i) {
    float ax, ay, bx, by;
    toPixel(layout.line[i], ax, ay);
    // The modulo joins the last sample to the first and closes the loop.
    toPixel(layout.line[(i + 1) % layout.line.size()], bx, by);
    road.AddSegment(ax, ay, bx, by);
  }
  float startX, startY;
  toPixel(layout.points.front(), startX, startY);
  // Light from the upper left, a little above the horizon's middle.
  const float lx = -0.55f, ly = -0.55f, lz = 0.63f;
  for (uint32_t y = 0; y < img.height; ++y)
    for (uint32_t x = 0; x < img.width; ++x) {
      // Goes from the pixel's centre to sample coordinates, where whole numbers are the samples
      // themselves, hence the half taken off again.
      const float row = (y + 0.5f) * rowsPerPixel - 0.5f;
      const float column = (x + 0.5f) * columnsPerPixel - 0.5f;
      const float h = field.At(row, column);
      // Slope across one sample, exaggerated so that hills read at this size.
      const float dx = (field.At(row, column + 1) - field.At(row, column - 1)) * 24.0f;
      const float dy = (field.At(row + 1, column) - field.At(row - 1, column)) * 24.0f;
      const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
      // The dot product of the light with the surface normal (-dx, -dy, 1) / length; slopes facing
      // away get 0. Flat land gets 0.63 and so a shade of about 0.89.
      const float light = std::max(0.0f, (-dx * lx - dy * ly + lz) / length);
      const float water = h < 0.1f ? 1.0f : 0.0f;  // water lies flat and takes no shading
      const float shade = water + (1.0f - water) * (0.35f + 0.85f * light);
      const Shade land = LandColour(h);
      Shade c{land.r * shade, land.g * shade, land.b * shade};
      // A dark edge round a bright road, and the start as a red disc.
      const float d = road.At(x, y);
      // The dark edge fades in from 3.2 pixels and is full at 2.2; the road fades in over it from
      // 2.0 and is full at 1.0.
      c = Mix(c, {30, 24, 20}, 3.2f - d);
      c = Mix(c, {255, 232, 120}, 2.0f - d);
      const float start = std::hypot(x + 0.5f - startX, y + 0.5f - startY);
      // The dark rim must come before the red disc, which covers all but its outer part.
      c = Mix(c, {40, 8, 8}, 6.5f - start);
      c = Mix(c, {235, 40, 30}, 5.0f - start);
      img.pixels.push_back(Pack(c));
    }
  return img;
}

}  // namespace content
