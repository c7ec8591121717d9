#include "content/MeshContent.h"

#include <algorithm>
#include <cmath>

#include "content/TilePainting.h"
#include "content/WorldFile.h"

namespace content {

namespace {

using platform::image::Image;

constexpr float PI = 3.14159265f;

// Builds a mesh in the game's y-up world axes; Finish turns it into the
// file's z-up axes, which the game turns back as it loads the file.
class ShapeBuilder {
 public:
  uint16_t Point(const Vec3& p, float u, float v) {
    MeshVertex vertex;
    vertex.position = p;
    vertex.u = u;
    vertex.v = v;
    mesh_.vertices.push_back(vertex);
    return uint16_t(mesh_.vertices.size() - 1);
  }

  // A flat convex face whose front is the side `outward` points to.
  void Face(std::vector<uint16_t> corners, const Vec3& outward, uint32_t material) {
    const Vec3& a = mesh_.vertices[corners[0]].position;
    const Vec3& b = mesh_.vertices[corners[1]].position;
    const Vec3& c = mesh_.vertices[corners[2]].position;
    if (b.Minus(a).Cross(c.Minus(a)).Dot(outward) < 0) std::reverse(corners.begin(), corners.end());
    mesh_.faces.push_back(std::move(corners));
    mesh_.faceMaterials.push_back(material);
  }

  // A rectangle of four corners of its own around `centre`, reaching
  // `right` and `up` from it, seen from the side up x right points to: its
  // picture runs left to right and top to bottom as seen from there.
  void Panel(const Vec3& centre, const Vec3& right, const Vec3& up, uint32_t material,
             float uRepeat = 1, float vRepeat = 1) {
    const uint16_t bl = Point(centre.Minus(right).Minus(up), 0, vRepeat);
    const uint16_t tl = Point(centre.Minus(right).Plus(up), 0, 0);
    const uint16_t tr = Point(centre.Plus(right).Plus(up), uRepeat, 0);
    const uint16_t br = Point(centre.Plus(right).Minus(up), uRepeat, vRepeat);
    Face({bl, tl, tr, br}, up.Cross(right), material);
  }

  // The six faces of the box between the corners `low` and `high`.
  void Box(const Vec3& low, const Vec3& high, uint32_t material, float uRepeat = 1,
           float vRepeat = 1) {
    const Vec3 c = low.Plus(high).Times(0.5f), h = high.Minus(low).Times(0.5f);
    const Vec3 up{0, h.y, 0};
    Panel({c.x, c.y, low.z}, {h.x, 0, 0}, up, material, uRepeat, vRepeat);            // front, -z
    Panel({c.x, c.y, high.z}, {-h.x, 0, 0}, up, material, uRepeat, vRepeat);          // back
    Panel({low.x, c.y, c.z}, {0, 0, -h.z}, up, material, uRepeat, vRepeat);           // left
    Panel({high.x, c.y, c.z}, {0, 0, h.z}, up, material, uRepeat, vRepeat);           // right
    Panel({c.x, high.y, c.z}, {h.x, 0, 0}, {0, 0, h.z}, material, uRepeat, uRepeat);  // top
    Panel({c.x, low.y, c.z}, {-h.x, 0, 0}, {0, 0, h.z}, material, uRepeat, uRepeat);  // bottom
  }

  // A prism of `sides` sides about the y axis from y0 to y1, its sides
  // smooth (sharing vertices round it), its ends flat.
  void Prism(float radius, float y0, float y1, int sides, float vRepeat, uint32_t material) {
    auto around = [&](int i) {
      const float a = 2 * PI * float(i) / float(sides);
      return Vec3{std::cos(a), 0, std::sin(a)};
    };
    const uint16_t first = uint16_t(mesh_.vertices.size());
    for (int i = 0; i <= sides; ++i) {
      const Vec3 d = around(i).Times(radius);
      Point({d.x, y0, d.z}, float(i) / float(sides), vRepeat);
      Point({d.x, y1, d.z}, float(i) / float(sides), 0);
    }
    for (int i = 0; i < sides; ++i) {
      const auto b = uint16_t(first + 2 * i);
      const float a = 2 * PI * (float(i) + 0.5f) / float(sides);
      Face({b, uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2)}, {std::cos(a), 0, std::sin(a)},
           material);
    }
    for (const float y : {y0, y1}) {
      std::vector<uint16_t> cap;
      for (int i = 0; i < sides; ++i) {
        const Vec3 d = around(i);
        cap.push_back(Point({d.x * radius, y, d.z * radius}, 0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z));
      }
      Face(cap, {0, y == y1 ? 1.0f : -1.0f, 0}, material);
    }
  }

  // A ring of radius `major` with a round tube of radius `minor` in the x-y
  // plane, smooth all over.
  void Torus(float major, float minor, int around, int across, float uRepeat, uint32_t material) {
    auto normal = [&](float a, float b) {
      return Vec3{std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)};
    };
    const uint16_t first = uint16_t(mesh_.vertices.size());
    for (int i = 0; i <= around; ++i)
      for (int j = 0; j <= across; ++j) {
        const float a = 2 * PI * float(i) / float(around), b = 2 * PI * float(j) / float(across);
        const Vec3 centre{major * std::cos(a), major * std::sin(a), 0};
        Point(centre.Plus(normal(a, b).Times(minor)), uRepeat * float(i) / float(around),
              float(j) / float(across));
      }
    auto at = [&](int i, int j) { return uint16_t(first + i * (across + 1) + j); };
    for (int i = 0; i < around; ++i)
      for (int j = 0; j < across; ++j) {
        const float a = 2 * PI * (float(i) + 0.5f) / float(around);
        const float b = 2 * PI * (float(j) + 0.5f) / float(across);
        Face({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, normal(a, b), material);
      }
  }

  // Half a flat ring from angle 0 to pi in the x-y plane, `depth` thick
  // along z: front and back, outer and inner faces and the two feet.
  void Arch(float outer, float inner, float depth, int segments, float uRepeat, uint32_t material) {
    auto edge = [&](int i, float radius, float z) {
      const float a = PI * float(i) / float(segments);
      return Vec3{radius * std::cos(a), radius * std::sin(a), z};
    };
    const float z0 = -depth / 2, z1 = depth / 2;
    for (int i = 0; i < segments; ++i) {
      const float u0 = uRepeat * float(i) / float(segments);
      const float u1 = uRepeat * float(i + 1) / float(segments);
      const float a = PI * (float(i) + 0.5f) / float(segments);
      const Vec3 out{std::cos(a), std::sin(a), 0};
      for (const float z : {z0, z1})  // front and back
        Face({Point(edge(i, inner, z), u0, 1), Point(edge(i, outer, z), u0, 0),
              Point(edge(i + 1, outer, z), u1, 0), Point(edge(i + 1, inner, z), u1, 1)},
             {0, 0, z}, material);
      for (const float radius : {outer, inner})  // the two curved faces
        Face({Point(edge(i, radius, z0), u0, 0), Point(edge(i, radius, z1), u0, 0.25f),
              Point(edge(i + 1, radius, z1), u1, 0.25f), Point(edge(i + 1, radius, z0), u1, 0)},
             radius == outer ? out : out.Negated(), material);
    }
    for (const int i : {0, segments})  // the feet
      Face({Point(edge(i, inner, z0), 0, 0), Point(edge(i, outer, z0), 1, 0),
            Point(edge(i, outer, z1), 1, 0.25f), Point(edge(i, inner, z1), 0, 0.25f)},
           {0, -1, 0}, material);
  }

  // The mesh in the file's axes: the world's (x, y, z) is the file's (x, -z, y).
  XFileMesh Finish(std::vector<XMaterial> materials) {
    XFileMesh out = mesh_;
    for (MeshVertex& v : out.vertices) v.position = {v.position.x, -v.position.z, v.position.y};
    out.materials = std::move(materials);
    return out;
  }

 private:
  XFileMesh mesh_;
};

XMaterial Textured(const std::string& picture, float r = 1, float g = 1, float b = 1) {
  XMaterial m;
  m.material.diffuse = {r, g, b, 1};
  m.material.specular = {0, 0, 0, 1};
  m.material.emissive = {0, 0, 0, 1};
  m.textureFilename = picture;
  return m;
}

// Pictures, drawn by code so that every build makes the same ones.

template <typename F>
Image Painted(uint32_t width, uint32_t height, bool alpha, F colour) {
  Image image;
  image.width = width;
  image.height = height;
  image.hasAlpha = alpha;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) image.pixels.push_back(colour(float(x), float(y)));
  return image;
}

// A crate: planks with dark gaps, a frame and a diagonal brace.
Image CratePicture() {
  return Painted(64, 64, false, [](float x, float y) {
    const int plank = int(y) / 16;
    Paint wood = Mix({156, 104, 52}, {128, 84, 40}, float(TileHash(plank, 0, 7) & 255) / 255);
    wood = Scaled(wood, 0.85f + 0.3f * TileFbm(x, y * 0.25f, 64, 8, 3, 11));
    if (int(y) % 16 == 0) wood = Scaled(wood, 0.45f);
    const bool frame = x < 6 || x >= 58 || y < 6 || y >= 58;
    const bool brace = std::abs(x - y) < 4.5f;
    if (frame || brace) wood = Scaled(Mix(wood, {110, 70, 34}, 0.6f), 0.9f);
    return Argb(wood);
  });
}

// An iron drum: blue-grey with two dark hoops.
Image DrumPicture() {
  return Painted(64, 64, false, [](float x, float y) {
    Paint iron = Scaled({118, 126, 140}, 0.8f + 0.4f * TileFbm(x, y, 64, 4, 3, 23));
    const float hoop = std::min(std::abs(y - 10), std::abs(y - 53));
    if (hoop < 3) iron = Scaled(iron, 0.5f);
    return Argb(iron);
  });
}

// Red and white stripes winding round the pole.
Image PolePicture() {
  return Painted(32, 64, false, [](float x, float y) {
    const bool red = (int(x + y) / 8) % 2 == 0;
    return Argb(red ? Paint{200, 30, 30} : Paint{240, 240, 235});
  });
}

// Gold, bright where the tube faces the light.
Image GoldPicture() {
  return Painted(64, 16, false, [](float x, float y) {
    const float shine = 0.6f + 0.4f * std::cos((y / 16 - 0.25f) * 2 * PI);
    const float band = 0.9f + 0.1f * std::sin(x / 64 * 8 * 2 * PI);
    return Argb(Scaled({240, 190, 70}, shine * band));
  });
}

// Bricks in courses of 16, every other course set off by half a brick.
Image BrickPicture() {
  return Painted(64, 64, false, [](float x, float y) {
    const int course = int(y) / 16;
    const float shifted = x + (course % 2 ? 16.0f : 0.0f);
    const int brick = int(shifted) / 32 % 2;
    const bool mortar = int(y) % 16 < 2 || int(shifted) % 32 < 2;
    if (mortar) return Argb({196, 190, 176});
    const Paint clay =
        Mix({160, 64, 44}, {128, 52, 40}, float(TileHash(brick, course, 5) & 255) / 255);
    return Argb(Scaled(clay, 0.85f + 0.3f * TileFbm(x, y, 64, 8, 2, 31)));
  });
}

// Two steel blades tip to tip round a hub, cut out of a clear picture.
Image BladePicture() {
  return Painted(256, 32, true, [](float x, float y) {
    const float t = std::abs(x + 0.5f - 128) / 128;  // 0 at the hub, 1 at the tips
    const float half = 13 * (1 - t * t) * (0.6f + 0.4f * t) + 1;
    const float off = std::abs(y + 0.5f - 16);
    const bool hub = std::hypot(x + 0.5f - 128, y + 0.5f - 16) < 12;
    if (!hub && off > half) return 0x00000000u;
    const Paint steel = hub ? Paint{70, 70, 80} : Mix({215, 220, 228}, {120, 126, 138}, off / half);
    return Argb(steel);
  });
}

// "START" in white on blue between chequered bands.
Image BannerPicture() {
  static const char* const GLYPHS[4][7] = {
      {"01111", "10000", "10000", "01110", "00001", "00001", "11110"},   // S
      {"11111", "00100", "00100", "00100", "00100", "00100", "00100"},   // T
      {"01110", "10001", "10001", "11111", "10001", "10001", "10001"},   // A
      {"11110", "10001", "10001", "11110", "10100", "10010", "10001"}};  // R
  const int word[5] = {0, 1, 2, 3, 1};
  constexpr int SCALE = 5, LEFT = (256 - (5 * 5 * SCALE + 4 * SCALE)) / 2, TOP = 14;
  return Painted(256, 64, false, [&](float fx, float fy) {
    const int x = int(fx), y = int(fy);
    if (y < 8 || y >= 56) return ((x / 8 + y / 8) % 2) ? 0xFF101010u : 0xFFF0F0F0u;
    const int gx = (x - LEFT) / SCALE, gy = (y - TOP) / SCALE;
    if (x >= LEFT && gx < 5 * 6 - 1 && gx % 6 < 5 && y >= TOP && gy < 7 &&
        GLYPHS[word[gx / 6]][gy][gx % 6] == '1')
      return 0xFFFFFFFFu;
    return Argb(Mix({24, 48, 150}, {40, 80, 190}, fy / 64));
  });
}

// The menus' floating pieces: copies of six shapes that add only a faint
// cool glow (their material's alpha) to the screen, so that the texts they
// drift over stay legible. The blade's copy is painted on black, which adds
// nothing, instead of being cut out by its alpha.
constexpr float MENU_PIECE_GLOW = 0.015f;

void AddMenuPieces(std::vector<SampleMesh>& meshes) {
  const std::vector<SampleMesh> shapes = meshes;
  for (const char* file : {"box.x", "cylinder.x", "post.x", "ring.x", "arch.x", "blade.x"})
    for (const SampleMesh& shape : shapes) {
      if (shape.file != file) continue;
      SampleMesh piece = shape;
      piece.file = std::string("menu_") + file;
      for (std::string& picture : piece.pictures)
        if (picture == "blade.tga") picture = "menu_blade.bmp";
      for (XMaterial& m : piece.mesh.materials) {
        if (m.textureFilename == "blade.tga") m.textureFilename = "menu_blade.bmp";
        m.material.diffuse = {0.45f, 0.6f, 1.0f, MENU_PIECE_GLOW};
      }
      meshes.push_back(piece);
    }
}

}  // namespace

std::vector<SampleMesh> SampleMeshes() {
  std::vector<SampleMesh> meshes;
  {
    ShapeBuilder s;
    s.Box({-100, -100, -100}, {100, 100, 100}, 0);
    meshes.push_back({"box.x", {"box.bmp"}, s.Finish({Textured("box.bmp")})});
  }
  {
    ShapeBuilder s;
    s.Prism(100, -100, 100, 16, 1, 0);
    meshes.push_back({"cylinder.x", {"cylinder.bmp"}, s.Finish({Textured("cylinder.bmp")})});
  }
  {
    ShapeBuilder s;
    s.Prism(25, -400, 400, 8, 12, 0);
    meshes.push_back({"post.x", {"post.bmp"}, s.Finish({Textured("post.bmp")})});
  }
  {
    ShapeBuilder s;
    s.Torus(250, 25, 32, 8, 6, 0);
    meshes.push_back({"ring.x", {"ring.bmp"}, s.Finish({Textured("ring.bmp")})});
  }
  {
    ShapeBuilder s;
    s.Arch(300, 220, 80, 16, 6, 0);
    meshes.push_back({"arch.x", {"arch.bmp"}, s.Finish({Textured("arch.bmp")})});
  }
  {
    ShapeBuilder s;
    s.Panel({0, 0, -1}, {600, 0, 0}, {0, 60, 0}, 0);  // facing -z
    s.Panel({0, 0, 1}, {-600, 0, 0}, {0, 60, 0}, 0);  // facing +z
    meshes.push_back({"blade.x", {"blade.tga"}, s.Finish({Textured("blade.tga")})});
  }
  {
    ShapeBuilder s;
    s.Box({-500, 150, -10}, {500, 350, 10}, 0);
    s.Box({-540, -1200, -20}, {-500, 350, 20}, 1, 1, 20);
    s.Box({500, -1200, -20}, {540, 350, 20}, 1, 1, 20);
    meshes.push_back({"placard1.x",
                      {"placard1.bmp", "post.bmp"},
                      s.Finish({Textured("placard1.bmp"), Textured("post.bmp")})});
  }
  AddMenuPieces(meshes);
  return meshes;
}

int WriteMeshes(const std::string& folder) {
  const std::pair<const char*, Image> pictures[] = {
      {"box.bmp", CratePicture()},        {"cylinder.bmp", DrumPicture()},
      {"post.bmp", PolePicture()},        {"ring.bmp", GoldPicture()},
      {"arch.bmp", BrickPicture()},       {"blade.tga", BladePicture()},
      {"menu_blade.bmp", BladePicture()}, {"placard1.bmp", BannerPicture()}};
  for (const auto& [name, picture] : pictures)
    if (!WriteWorldPicture(folder, std::string("xfiles/") + name, picture)) return -1;
  for (const SampleMesh& m : SampleMeshes()) {
    const std::string text = WriteXFile(m.mesh, m.file.substr(0, m.file.find('.')));
    if (!WriteWorldFile(folder, "xfiles/" + m.file, {text.begin(), text.end()})) return -1;
  }
  return 0;
}

}  // namespace content
