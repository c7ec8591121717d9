#pragma once

// The landscape every track is flown over: a height field of 128 x 128
// samples (127 x 127 cells) from one of the program's 17 height-map bitmaps,
// drawn as a textured triangle mesh around the camera with a grey shading by
// height and a detail picture, and tested with segment queries.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Vec3.h"
#include "platform/emu/Status.h"

namespace platform::gfx {
class Device;
class VertexBuffer;
}  // namespace platform::gfx

struct BoundTextureMemo;
struct ObjectFrame;

// What WorldToCell gives for a position off the field.
constexpr int CELL_OUTSIDE = 9999;

// Position, diffuse colour, terrain picture (u, v), detail picture (u, v).
struct TerrainVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  uint32_t diffuse = 0;
  float u = 0.0f, v = 0.0f;
  float detailU = 0.0f, detailV = 0.0f;
};
static_assert(sizeof(TerrainVertex) == 32);

// XYZ | DIFFUSE | TEX2.
constexpr uint32_t TERRAIN_VERTEX_FVF = 0x242;

// The detail picture laid once over every cell.
constexpr const char* DETAIL_PICTURE = "seafloor.bmp";

class Terrain {
 public:
  Terrain();
  ~Terrain();
  Terrain(const Terrain&) = delete;
  Terrain& operator=(const Terrain&) = delete;

  // Stores the sizes, makes the height and vertex arrays and registers the
  // terrain picture and the detail picture from "textures" in
  // terrainTextureNames. `picture` is the track's TerraTexture and
  // `textureScale` its ScaleTerraTexture (cells per repeat of the picture).
  // Cell sizes below 1 (or not numbers) cannot be cut into cells: they are
  // refused with a message, and the terrain stays empty.
  platform::Status Init(int newSizeX, int newSizeZ, float newCellSizeX, float newCellSizeZ,
                        float newHeightScale, const std::string& picture, float textureScale,
                        platform::gfx::Device* device);
  // Takes the heights from the program's height map named `name` (the
  // first one, resource 1000, for an unknown name), and registers the map as
  // a texture under that name.
  platform::Status LoadHeightMap(const std::string& name, platform::gfx::Device* device);
  // Fills the vertex array and the two vertex buffers; a failure status
  // when a buffer cannot be made or filled, and then that buffer alone is
  // missing.
  platform::Status BuildMesh(platform::gfx::Device* device);
  // Draws the cells around the camera, those behind it cut off, from the
  // buffers there are; nothing with the camera off the field.
  void Render(const ObjectFrame& camera, platform::gfx::Device* device, BoundTextureMemo& memo);
  // The cells Render draws: rows firstRow..lastRow, columns firstColumn up
  // to but not including lastColumn, within 40 cells of the camera's cell and
  // without the half behind it. Empty (first above last) off the field.
  void VisibleCells(const ObjectFrame& camera, int& firstRow, int& lastRow, int& firstColumn,
                    int& lastColumn) const;
  // The cell under the position's x and z, each CELL_OUTSIDE off the field.
  void WorldToCell(const Vec3& position, int& cellX, int& cellZ) const;
  void Release();

  // The first and second of the two triangles of cell (row, column).
  const TerrainVertex* CellTriangles(int row, int column) const {
    return &vertices[size_t(row * (sizeZ - 1) + column) * 6];
  }

  std::vector<uint8_t> heights;  // sizeX x sizeZ, row x sizeZ + column
  int sizeX = 0;
  int sizeZ = 0;
  float cellSizeX = 0.0f;
  float cellSizeZ = 0.0f;
  float heightScale = 0.0f;
  std::vector<TerrainVertex> vertices;  // six per cell: A B C, C B D
  int triangleCount = 0;
  std::string heightMapName;
  float firstBufferTriangles = 0.0f;
  float secondBufferTriangles = 0.0f;
  std::unique_ptr<platform::gfx::VertexBuffer> firstBuffer;
  std::unique_ptr<platform::gfx::VertexBuffer> secondBuffer;
  // The track's terrain picture and how many cells it spans.
  std::string pictureName;
  float pictureScale = 6.0f;
};

// The race world's terrain; none before the first race world.
extern std::unique_ptr<Terrain> trackTerrain;

// True when the segment from start to end crosses one of the triangles of
// the cells around the position's cell (18 inside the field, fewer along its
// edges); `hit` becomes the crossing nearest to the position. False, with
// `hit` untouched, without a terrain or for a position off the field.
bool HitTerrain(const Vec3& position, const Terrain* terrain, const Vec3& start, const Vec3& end,
                Vec3& hit);

// Releases trackTerrain and leaves none.
void ReleaseTrackTerrain();
