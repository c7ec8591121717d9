/*
 * Turns each course's definition into the files its race is set up from: an encrypted settings
 * text, two point lists and a radar map, then the tree pictures and the lights text shared by the
 * whole world. WriteCourseFiles drives it all. For each track it asks the text and picture
 * functions for their content in memory and hands that to the world file writers, stopping at the
 * first failure. The same name functions serve the settings text and the writing, so a track's
 * settings point at the files really written. Pictures are worked out pixel by pixel from
 * distances and simple shapes.
 */
#include "content/TrackContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "content/ConfigTreeWriter.h"
#include "content/HeightMaps.h"
#include "content/ObstacleContent.h"
#include "content/TerrainContent.h"
#include "content/WorldFile.h"
#include "data/CipherKeys.h"
#include "data/EncryptedContainer.h"

namespace content {

namespace {

using platform::image::Image;

// Flags stand on every third point, this far inside the course: clear of the
// rivals 200 either side of it, on the valley floor.
constexpr size_t FLAG_EVERY = 3;
// Measured along the course's inward direction at the point, in world units.
constexpr float FLAG_OFFSET = 520.0f;
// The second point of a pair lies this much further in, so at 620 from the course.
constexpr float FLAG_PAIR_GAP = 100.0f;

// The radar map: two pixels a height sample.
constexpr uint32_t RADAR_SIZE = 256;

// Channels run 0..255 as floats and may leave that range while being mixed; Pack clamps them.
struct Colour {
  float r, g, b;
};

// Clamps t, so callers can pass a raw distance or a sum of weights and get pure a below 0 and pure
// b above 1.
Colour Mix(Colour a, Colour b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Gives 0xAARRGGBB. Clamping comes before the rounding half is added: 300 becomes 255, then 255.5,
// which truncates to 255, so no channel can spill into its neighbour.
uint32_t Pack(Colour c, float alpha) {
  auto q = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  return q(alpha) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

// Hands over the characters as plain bytes, with no terminator and no change of line ends.
bool WriteText(const std::string& folder, const std::string& name, const std::string& text) {
  return WriteWorldFile(folder, name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Projects the point onto the line through a and b and clamps the foot to the segment, so that
// beyond an end the distance is to that end. The 1e-6 floor keeps a segment of no length from
// dividing by zero; it then counts as the point a.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / std::max(dx * dx + dy * dy, 1e-6f),
                             0.0f, 1.0f);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Tree shapes in a 64 x 128 picture, x across from the left, y up from the
// foot: the colour where the shape is, or nothing.
bool TreeAt(const std::string& name, float x, float y, Colour& colour) {
  // Each hit below sets the colour and returns true in one comma expression. On a miss the colour
  // is left as the caller passed it.
  const Colour bark{92, 62, 38}, dark{34, 82, 40}, mid{58, 118, 46}, light{112, 160, 62};
  const float cx = 32, across = std::fabs(x - cx);
  if (name == "pine" || name == "fir") {
    const float slim = name == "fir" ? 0.75f : 1.0f;
    // The trunk is tested before the tiers, so it stays visible where the lowest tier, starting at
    // 16, overlaps it up to 22.
    if (y < 22 && across < 4) return colour = bark, true;
    // Three tiers, each a triangle narrowing upwards.
    for (int tier = 0; tier < 3; ++tier) {
      // The tiers span 16..72, 46..94 and 76..116, each starting below the tip of the one before
      // so that no gap shows. In an overlap the lower tier wins, being tested first.
      const float base = 16 + tier * 30.0f, height = 56 - tier * 8.0f;
      const float half = (30 - tier * 5.0f) * slim * (1 - (y - base) / height);
      if (y >= base && y < base + height && across < half) {
        // Shades from dark at the left edge towards mid at the right, each tier a little lighter:
        // the weight runs 0..0.6 on the lowest and 0.3..0.9 on the top one.
        colour = Mix(dark, mid, (x - cx + half) / (2 * half) * 0.6f + tier * 0.15f);
        return true;
      }
    }
    return false;
  }
  if (name == "oak") {
    // The trunk flares into roots below 8: at y = 0.5 its half width is 5 + 7.5 = 12.5.
    if (y < 50 && across < 5 + (y < 8 ? 8 - y : 0)) return colour = bark, true;
    const float blobs[][3] = {
        {32, 84, 26}, {16, 70, 16}, {48, 70, 16}, {24, 102, 16}, {42, 104, 15}};
    // Circles of leaves as centre x, centre y and radius. The first circle holding the point
    // decides its colour, so the big middle one lies in front of the others. Each darkens towards
    // its rim, and those left of the centre are darker throughout.
    for (const auto& b : blobs) {
      const float d = std::hypot(x - b[0], y - b[1]);
      if (d < b[2])
        return colour = Mix(mid, dark, d / b[2] * 0.7f + (b[0] < cx ? 0.2f : 0.0f)), true;
    }
    return false;
  }
  if (name == "birch") {
    if (y < 80 && across < 3.5f) {
      // Two rows of every eleven are dark, which gives the bark its bands.
      const bool stripe = int(y) % 11 < 2;
      return colour = stripe ? Colour{40, 40, 40} : Colour{226, 222, 210}, true;
    }
    // An ellipse from y 58 to 126. The trunk was tested first and so shows in front of the leaves
    // up to 80.
    const float d = std::hypot((x - cx) / 20, (y - 92) / 34);
    if (d < 1) return colour = Mix(light, mid, d), true;
    return false;
  }
  if (name == "palm") {
    // A trunk leaning to the right, fronds drooping from its top.
    const float lean = y * y / 128 * 0.18f;
    // The trunk thins as it rises, from a half width of 3.5 at the foot to about 1.8 at the top.
    if (y < 100 && std::fabs(x - (28 + lean)) < 3.5f - y / 60) return colour = bark, true;
    // The lean formula at y = 100, about 42, so the fronds start exactly where the trunk ends;
    // change both together.
    const float topX = 28 + 100 * 100 / 128.0f * 0.18f, topY = 100;
    for (int f = 0; f < 7; ++f) {
      // Seven angles spread from near the right horizontal over the top to near the left one. The
      // middle frond rises to 110, while the outermost ones sink to about 86 because the cosine
      // term pulls them down.
      const float a = 3.14159265f * (0.05f + f / 6.0f * 0.9f);
      const float ex = topX + std::cos(a) * 30,
                  ey = topY + std::sin(a) * 10 - 16 * std::fabs(std::cos(a));
      if (SegmentDistance(x, y, topX, topY, ex, ey) < 3.2f)
        return colour = Mix(mid, dark, f / 6.0f), true;
    }
    return false;
  }
  // bush: a low mound of leaves.
  const float d = std::hypot((x - cx) / 30, (y - 10) / 34);
  // Half an ellipse cut off at the ground, reaching up to 44. Any name not matched above ends here
  // too, so an unknown kind is drawn as a bush.
  if (d < 1 && y >= 0) return colour = Mix(light, dark, d * 0.8f), true;
  return false;
}

}  // namespace

std::string HeightMapName(int track) {
  return std::string(Course(track).name) + ".bmp";
}

// Used both for the setting and for the file under POINTS, so a change here moves the two
// together.
std::string AiPointsName(int track) {
  return std::string(Course(track).name) + ".txt";
}

std::string FlagPointsName(int track) {
  return std::string(Course(track).name) + "_inside.txt";
}

std::string RadarMapName(int track) {
  return "map_" + std::string(Course(track).name) + ".tga";
}

std::string TrackFileText(int track) {
  const CourseDefinition& c = Course(track);
  ConfigTreeWriter w;
  // Every key, in the order the game reads them.
  w.Number("MaxSpeedRival", c.maxSpeedRival);
  w.Number("MinSpeedRival", c.minSpeedRival);
  for (int kind = 0; kind < 3; ++kind) {
    // The definition counts its kinds from 0, the keys from 1: trees[0] becomes TreeName1,
    // TreeSizeX1 and TreeSizeY1.
    const std::string n = std::to_string(kind + 1);
    w.Text("TreeName" + n, c.trees[kind].name);
    w.Number("TreeSizeX" + n, c.trees[kind].sizeX);
    w.Number("TreeSizeY" + n, c.trees[kind].sizeY);
  }
  w.Text("TerraTexture", TerrainPictureName(track));
  w.Number("ScaleTerraTexture", c.scaleTerraTexture);
  w.Text("HeightMap", HeightMapName(track));
  w.Number("TerraHeight", c.terraHeight);
  w.Number("TerraX", float(c.terraX));
  w.Number("TerraZ", float(c.terraZ));
  w.Text("AIpoints", AiPointsName(track));
  w.Text("FlagPoints", FlagPointsName(track));
  w.Text("RadarMap", RadarMapName(track));
  w.Number("NumBlueRings", c.blueRings);
  w.Vector("PlakatScale", Vec3{1.0f, 1.0f, 1.0f});
  w.Text("SkyBox", "skybox.mdl");
  // The obstacles go into the same writer after the fixed keys, and Finish must come last as it
  // yields the text.
  WriteTrackObstacles(w, track);
  return w.Finish();
}

// Writes z first and x last, with one decimal: the point x 1, y 2, z 3 becomes "3.0 2.0 1.0".
std::string PointFileText(const std::vector<Vec3>& points) {
  std::string text;
  char line[96];
  for (const Vec3& p : points) {
    std::snprintf(line, sizeof line, "%.1f %.1f %.1f\n", double(p.z), double(p.y), double(p.x));
    text += line;
  }
  return text;
}

std::vector<Vec3> FlagPoints(int track) {
  const CourseLayout layout = LayOutCourse(track);
  std::vector<Vec3> points;
  // The inward directions are read with the same index as the points. With ten points k takes 0,
  // 3, 6 and 9, which gives four pairs, eight points in all, each pair's flag point before its
  // partner.
  for (size_t k = 0; k < layout.points.size(); k += FLAG_EVERY) {
    const Vec3& p = layout.points[k];
    const Vec3& in = layout.inward[k];
    points.push_back(p.Plus(in.Times(FLAG_OFFSET)));
    points.push_back(p.Plus(in.Times(FLAG_OFFSET + FLAG_PAIR_GAP)));
  }
  return points;
}

Image RadarMapPicture(int track) {
  const CourseDefinition& course = Course(track);
  const std::vector<uint8_t> heights = HeightField(track);
  const CourseLayout layout = LayOutCourse(track);
  Image picture;
  picture.width = picture.height = RADAR_SIZE;
  picture.hasAlpha = true;
  picture.pixels.resize(RADAR_SIZE * RADAR_SIZE);
  const Colour low{40, 96, 52}, high{196, 176, 128}, road{255, 236, 120}, start{230, 40, 30};
  // Maps the last pixel, 255, onto the last height sample, so the picture's edges meet the map's
  // edges exactly.
  const float scale = float(HEIGHT_MAP_SIZE - 1) / float(RADAR_SIZE - 1);
  // Pixel (row, column) is at sample (row, column) x scale: rows along x.
  auto toPixel = [&](const Vec3& p, float& row, float& column) {
    // The division by the cell size turns world units into height samples, the one by scale turns
    // samples into pixels.
    row = p.x / float(course.terraX) / scale;
    column = p.z / float(course.terraZ) / scale;
  };
  // The course: the nearest distance of each pixel to the line, stamped
  // around every sample of it.
  std::vector<float> nearest(size_t(RADAR_SIZE) * RADAR_SIZE, 1e9f);
  // Lowers the distance of the pixels in a square around p and leaves the rest at 1e9, which reads
  // as far from the road. The extra 1 at the upper ends makes up for int() cutting off the
  // fraction of row and column.
  auto stamp = [&](const Vec3& p, float radius) {
    float row, column;
    toPixel(p, row, column);
    const int r = int(std::ceil(radius));
    for (int i = int(row) - r; i <= int(row) + r + 1; ++i)
      for (int j = int(column) - r; j <= int(column) + r + 1; ++j) {
        // The square may hang over the picture's edge, where there is no entry to update.
        if (i < 0 || j < 0 || i >= int(RADAR_SIZE) || j >= int(RADAR_SIZE)) continue;
        float& n = nearest[size_t(i) * RADAR_SIZE + size_t(j)];
        n = std::min(n, std::hypot(row - float(i), column - float(j)));
      }
  };
  // Distances are to the line's samples, not to the stretches between them, so samples spaced
  // wider than the road would show as dots. The radius must not fall below the 2.5 the road is
  // drawn to.
  for (const Vec3& p : layout.line) stamp(p, 3);
  float startRow, startColumn;
  toPixel(layout.points[0], startRow, startColumn);
  for (uint32_t row = 0; row < RADAR_SIZE; ++row)
    for (uint32_t column = 0; column < RADAR_SIZE; ++column) {
      // Rounds to the nearest sample; the minimum keeps the index inside the map.
      const size_t r = std::min<size_t>(size_t(float(row) * scale + 0.5f), HEIGHT_MAP_SIZE - 1);
      const size_t c = std::min<size_t>(size_t(float(column) * scale + 0.5f), HEIGHT_MAP_SIZE - 1);
      Colour colour = Mix(low, high, heights[r * HEIGHT_MAP_SIZE + c] / 255.0f);
      float alpha = 150;
      const float d = nearest[size_t(row) * RADAR_SIZE + column];
      if (d < 2.5f) {
        // Pure road up to 1.5 pixels from the line, then a fade into the land: at a distance of 2
        // it is half of each.
        colour = Mix(road, colour, d - 1.5f);
        // Road and start are opaque, while the land keeps 150 and lets what is behind the map show
        // through.
        alpha = 255;
      }
      // Tested after the road so that the start disc covers it.
      if (std::hypot(startRow - float(row), startColumn - float(column)) < 5) {
        colour = start;
        alpha = 255;
      }
      picture.pixels[size_t(row) * RADAR_SIZE + column] = Pack(colour, alpha);
    }
  return picture;
}

// Samples the shape at pixel centres and turns the rows over, since TreeAt measures y up from the
// foot: row 0 asks for y = 127.5, row 127 for 0.5. Pixels outside the shape are 0, fully
// transparent.
Image TreePicture(const std::string& name) {
  Image picture;
  picture.width = 64;
  picture.height = 128;
  picture.hasAlpha = true;
  picture.pixels.resize(size_t(picture.width) * picture.height);
  for (uint32_t row = 0; row < picture.height; ++row)
    for (uint32_t column = 0; column < picture.width; ++column) {
      Colour colour{0, 0, 0};
      const bool inside =
          TreeAt(name, float(column) + 0.5f, float(picture.height - 1 - row) + 0.5f, colour);
      picture.pixels[size_t(row) * picture.width + column] = inside ? Pack(colour, 255) : 0;
    }
  return picture;
}

std::string LightsText() {
  // The sun, on every default but its position (a white light along it),
  // which the figures take as their light, and a cool fill from the other
  // side.
  return "Ambient 0xFF3C3C46\n"
         "Sun 3\n"
         "  Diffuse 9999 9999 9999 9999\n  Specular 9999 9999 9999 9999\n"
         "  Ambient 9999 9999 9999 9999\n"
         "  Position 0.45 -0.8 0.35\n  Direction 9999 9999 9999\n"
         "  Range 9999\n  Falloff 9999\n  Attenuation0 9999\n  Attenuation1 9999\n"
         "  Attenuation2 9999\n  Theta 9999\n  Phi 9999\n"
         "Fill 3\n"
         "  Diffuse 0.3 0.32 0.4 1.0\n  Specular 0 0 0 0\n  Ambient 9999 9999 9999 9999\n"
         "  Position 0 0 0\n  Direction -0.5 -0.6 -0.4\n"
         "  Range 9999\n  Falloff 9999\n  Attenuation0 9999\n  Attenuation1 9999\n"
         "  Attenuation2 9999\n  Theta 9999\n  Phi 9999\n";
}

// Returns -1 at the first failed write; files written before it stay in place.
int WriteCourseFiles(const std::string& folder) {
  // Gathers the kinds over all tracks, so that a tree several courses share is drawn and written
  // once.
  std::set<std::string> trees;
  for (int track = 1; track <= COURSE_COUNT; ++track) {
    const CourseDefinition& course = Course(track);
    const std::string trackFile = TrackFileText(track);
    // Of the files written here only the track file goes through the container encoding; the point
    // files and lights are plain text.
    if (!WriteWorldFile(folder, "cfg/track" + std::to_string(track) + ".crp",
                        EncodeContainer(trackFile, TrackFileKey())) ||
        !WriteText(folder, "POINTS/" + AiPointsName(track),
                   PointFileText(LayOutCourse(track).points)) ||
        !WriteText(folder, "POINTS/" + FlagPointsName(track), PointFileText(FlagPoints(track))) ||
        !WriteWorldPicture(folder, "textures/" + RadarMapName(track), RadarMapPicture(track)))
      return -1;
    // The name "empty" gets no picture, though it still appears in the track's settings.
    for (const TreeKind& kind : course.trees)
      if (std::string(kind.name) != "empty") trees.insert(kind.name);
  }
  for (const std::string& tree : trees)
    if (!WriteWorldPicture(folder, "textures/" + tree + ".tga", TreePicture(tree))) return -1;
  return WriteText(folder, "lights1.txt", LightsText()) ? 0 : -1;
}

}  // namespace content
