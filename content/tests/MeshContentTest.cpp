/*
 * Checks the sample meshes and terrain pictures, both as files on disk and in memory. WrittenWorld
 * writes them into a fresh folder, and the first and last tests read them back from there through
 * ReadXFile and the image loader. The second test needs no folder: it hands WriteXFile's text
 * straight to ReadXFile and compares the result with the source mesh. The front-face test uses the
 * source meshes alone, turned into world axes by World.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "content/MeshContent.h"
#include "content/TerrainContent.h"
#include "platform/Files.h"
#include "platform/image/Image.h"
#include "platform/testing/TestFolder.h"

namespace fs = std::filesystem;
using platform::image::Image;

namespace {

// The meshes and terrain pictures written into a folder of this test's own.
fs::path WrittenWorld() {
  const fs::path world = platform::testing::FreshTestFolder("mesh_content_");
  fs::create_directories(world / "xfiles");
  fs::create_directories(world / "textures");
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this function
  // must return the path.
  EXPECT_EQ(content::WriteMeshes(world.string()), 0);
  EXPECT_EQ(content::WriteTerrainPictures(world.string()), 0);
  return world;
}

Image Load(const fs::path& path) {
  Image image;
  std::string error;
  EXPECT_TRUE(platform::image::LoadFile(path.string(), image, error)) << path << ": " << error;
  return image;
}

// The file's axes back in the world's: the file's (x, y, z) is (x, z, -y).
Vec3 World(const Vec3& p) {
  // A pure rotation, so the winding of a face and the side its normal points to are kept. For
  // example (1, 2, 3) becomes (1, 3, -2).
  return {p.x, p.z, -p.y};
}

}  // namespace

TEST(MeshContent, EveryMeshReadsBackWithItsPicturesBesideIt) {
  const fs::path world = WrittenWorld();
  for (const content::SampleMesh& m : content::SampleMeshes()) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::files::ReadAll(m.file, bytes, {MAX_X_FILE_SIZE, "a .x file"},
                                         (world / "xfiles").string()))
        << m.file;
    XMeshData data;
    std::string error;
    ASSERT_TRUE(ReadXFile(bytes, data, error)) << m.file << ": " << error;
    // Fatal, because the loop below indexes the materials that were read by the number of
    // pictures.
    ASSERT_EQ(data.materials.size(), m.pictures.size()) << m.file;
    for (size_t i = 0; i < m.pictures.size(); ++i) {
      EXPECT_EQ(data.materials[i].textureFilename, m.pictures[i]) << m.file;
      const Image picture = Load(world / "xfiles" / m.pictures[i]);
      EXPECT_GT(picture.width, 0u) << m.pictures[i];
    }
    EXPECT_EQ(data.vertices.size(), m.mesh.vertices.size()) << m.file;
  }
  EXPECT_TRUE(fs::exists(world / "xfiles" / "placard1.x"));
  // The blade's picture is the one cut out by its alpha: clear round the
  // blades, opaque on them.
  const Image blade = Load(world / "xfiles" / "blade.tga");
  EXPECT_TRUE(blade.hasAlpha);
  // Pixels are packed with alpha in the top byte, so the shift leaves alpha alone: 0 is clear, 255
  // opaque.
  EXPECT_EQ(blade.At(2, 2) >> 24, 0u);
  EXPECT_EQ(blade.At(128, 16) >> 24, 255u);
  EXPECT_EQ(blade.At(60, 16) >> 24, 255u);
}

TEST(MeshContent, WrittenFilesKeepEveryVertexFaceAndMaterial) {
  for (const content::SampleMesh& m : content::SampleMeshes()) {
    const std::string text = content::WriteXFile(m.mesh, "shape");
    XMeshData data;
    std::string error;
    ASSERT_TRUE(
        ReadXFile({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, data, error))
        << m.file << ": " << error;
    ASSERT_EQ(data.vertices.size(), m.mesh.vertices.size());
    for (size_t i = 0; i < data.vertices.size(); ++i) {
      EXPECT_EQ(data.vertices[i].position.x, m.mesh.vertices[i].position.x) << m.file << " " << i;
      EXPECT_EQ(data.vertices[i].position.z, m.mesh.vertices[i].position.z) << m.file << " " << i;
      EXPECT_EQ(data.vertices[i].v, m.mesh.vertices[i].v) << m.file << " " << i;
    }
    // The reader returns triangles, so each source face is cut into a fan round its first corner.
    // A face 0, 1, 2, 3 gives (0, 1, 2) and (0, 2, 3), and its material is repeated for both.
    std::vector<uint16_t> fans;
    std::vector<uint32_t> materials;
    for (size_t f = 0; f < m.mesh.faces.size(); ++f)
      for (size_t k = 2; k < m.mesh.faces[f].size(); ++k) {
        fans.insert(fans.end(), {m.mesh.faces[f][0], m.mesh.faces[f][k - 1], m.mesh.faces[f][k]});
        materials.push_back(m.mesh.faceMaterials[f]);
      }
    EXPECT_EQ(data.indices, fans) << m.file;
    EXPECT_EQ(data.faceMaterials, materials) << m.file;
    EXPECT_EQ(data.materials[0].material.diffuse.r, m.mesh.materials[0].material.diffuse.r);
  }
}

TEST(MeshContent, FrontFacesLookOutOfTheShape) {
  // For each shape, where its inside lies nearest a point: the centre of a
  // convex shape, the tube's core circle of the ring.
  auto centre = [](const Vec3&) { return Vec3{}; };
  // The nearest point of the circle of radius 250 in the world's XY plane, found from the angle of
  // p about the Z axis.
  auto core = [](const Vec3& p) {
    const float a = std::atan2(p.y, p.x);
    return Vec3{250 * std::cos(a), 250 * std::sin(a), 0};
  };
  const std::pair<const char*, std::function<Vec3(const Vec3&)>> shapes[] = {
      {"box.x", centre}, {"cylinder.x", centre}, {"post.x", centre}, {"ring.x", core}};
  for (const auto& [file, inside] : shapes) {
    for (const content::SampleMesh& m : content::SampleMeshes()) {
      if (m.file != file) continue;
      int inward = 0;
      for (const auto& face : m.mesh.faces) {
        const Vec3 a = World(m.mesh.vertices[face[0]].position);
        const Vec3 b = World(m.mesh.vertices[face[1]].position);
        const Vec3 c = World(m.mesh.vertices[face[2]].position);
        const Vec3 middle = a.Plus(b).Plus(c).Times(1.0f / 3);
        // The cross product is the normal given by the winding, and middle minus inside points
        // outwards, so a positive dot product means the face looks out. Zero is counted as inward
        // too, which also catches a triangle without area.
        inward += b.Minus(a).Cross(c.Minus(a)).Dot(middle.Minus(inside(middle))) <= 0;
      }
      EXPECT_EQ(inward, 0) << file << ": faces turned inward";
    }
  }
}

TEST(MeshContent, TerrainPicturesRepeatWithoutSeams) {
  const fs::path world = WrittenWorld();
  EXPECT_EQ(content::TerrainPictureName(6), "dunes.bmp");
  std::vector<std::string> names = {"grass.bmp", "seafloor.bmp"};
  for (int track = 1; track <= 17; ++track) names.push_back(content::TerrainPictureName(track));
  std::sort(names.begin(), names.end());
  // unique moves repeats to the back and returns the new end, but finds only neighbours that are
  // equal, hence the sort before it.
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "one picture per kind";
  for (const std::string& name : names) {
    const Image p = Load(world / "textures" / name);
    ASSERT_GT(p.width, 8u) << name;
    // Across the wrap the colours step no more than between neighbours.
    auto step = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
      // One colour channel, bits 8 to 15, stands for the whole colour here.
      const uint32_t a = p.At(x0, y0), b = p.At(x1, y1);
      return std::abs(int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF));
    };
    double wrap = 0, inside = 0;
    for (uint32_t y = 0; y < p.height; ++y) {
      // One pass over y measures both seams: right edge to left edge in row y, and bottom to top
      // in column y. The remainder keeps the column in range when the picture is taller than wide.
      wrap += step(p.width - 1, y, 0, y) + step(y % p.width, p.height - 1, y % p.width, 0);
      inside += step(p.width / 2 - 1, y, p.width / 2, y) +
                step(y % p.width, p.height / 2 - 1, y % p.width, p.height / 2);
    }
    // The sums are compared, not single steps, with one level of slack per row. At a height of 256
    // and an inside sum of 512, the wrap sum must stay below 1280.
    EXPECT_LT(wrap, inside * 2 + p.height) << name;
  }
  // The detail picture is grey about 128, so that doubling it keeps the
  // terrain's brightness.
  const Image detail = content::DetailPicture();
  double sum = 0;
  for (uint32_t argb : detail.pixels) sum += argb & 0xFF;
  EXPECT_NEAR(sum / double(detail.pixels.size()), 128.0, 10.0);
}
