/*
 * Turns a height-map bitmap into a grid of textured, height-shaded triangles, draws the part near
 * a camera and finds where a segment meets the ground. Init allocates the arrays, LoadHeightMap
 * fills the heights and BuildMesh makes vertices from them, so they have to run in that order. Hit
 * tests read the vertex array itself, while drawing uses two device buffers copied from it. Both
 * count on one layout: cells row by row, six vertices each, with the buffers split between two
 * rows. Release empties arrays and buffers, after which the sequence starts again at Init.
 */
#include "scene/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ObjectFrame.h"
#include "platform/Report.h"
#include "platform/Resources.h"
#include "platform/emu/gfx/Device.h"
#include "platform/image/Image.h"
#include "scene/NearestCrossing.h"
#include "scene/XFile.h"
#include "shell/BoundTextureMemo.h"
#include "shell/TextureNameList.h"

namespace gfx = platform::gfx;
using platform::Status;

std::unique_ptr<Terrain> trackTerrain;

namespace {

// The height maps by name; the program carries map k as resource 1000 x k.
const char* const HEIGHT_MAPS[] = {"01-melburn.bmp",     "02-sepang.bmp",
                                   "03-interlagos.bmp",  "04-imola.bmp",
                                   "05-barcelona.bmp",   "06-a_1_ring.bmp",
                                   "07-monte_carlo.bmp", "08-montreal.bmp",
                                   "09-nurburgring.bmp", "10-silverstone.bmp",
                                   "11-magny-cours.bmp", "12-hockenheim.bmp",
                                   "13-hungaroring.bmp", "14-spa_francorchamps.bmp",
                                   "15-monza.bmp",       "16-indianapolis.bmp",
                                   "17-suzuka.bmp"};

// The position in HEIGHT_MAPS fixes the number: "03-interlagos.bmp" stands at index 2 and gives
// 3000. Reordering the list would therefore pair names with other maps. The comparison is exact,
// case included.
uint32_t HeightMapResource(const std::string& name) {
  for (size_t k = 0; k < std::size(HEIGHT_MAPS); ++k)
    if (name == HEIGHT_MAPS[k]) return uint32_t(k + 1) * 1000;
  return 1000;
}

// Cell sizes are cut to whole numbers before positions are divided by them.
bool UsableCellSize(float size) {
  // A NaN fails both comparisons and is refused. The lower bound keeps the divisor in CellOf from
  // becoming 0, the upper one keeps the conversion to int defined.
  return size >= 1.0f && size < 2147483648.0f;
}

// trunc(p) / trunc(size), or CELL_OUTSIDE off 0 .. last.
int CellOf(float p, float size, int last) {
  // Converting a float beyond the int range is undefined, so such positions, NaN included, are
  // answered before the casts.
  if (!UsableCellSize(size) || !(p > -2147483648.0f && p < 2147483648.0f)) return CELL_OUTSIDE;
  // With size 10 a position of 25.9 gives 25 / 10 = cell 2.
  const int cell = int(p) / int(size);
  return cell < 0 || cell > last ? CELL_OUTSIDE : cell;
}

// The shading by height: grey (trunc(y / 17) + 175) mod 256, which brightens
// from 175 at the bottom to 255 at 1376 and wraps to black above.
uint32_t HeightShade(float y) {
  double steps = std::trunc(y / 17.0f);
  // An infinite or NaN height has no defined integer value after fmod; it gets the shade of height
  // 0, which is 175.
  if (!std::isfinite(steps)) steps = 0.0;
  // Adding 256 lifts the negative remainder of a low height back into range before the mask: -200
  // steps give -25, then 231.
  const auto g = uint32_t(int64_t(std::fmod(steps + 175.0, 256.0) + 256.0) & 0xFF);
  return 0xFF000000u | g << 16 | g << 8 | g;
}

// Draws `count` triangles of `buffer` from vertex `first`, no more than it holds.
void DrawRowPart(gfx::Device* device, gfx::VertexBuffer* buffer, int first, int count,
                 int bufferTriangles) {
  // `first` counts vertices but the other two count triangles, so first / 3 triangles lie before
  // the start. Asking for 160 triangles from vertex 47700 of a buffer of 16002 leaves 16002 -
  // 15900 = 102.
  count = std::min(count, bufferTriangles - first / 3);
  if (count <= 0 || first < 0) return;
  device->SetStreamSource(0, buffer, sizeof(TerrainVertex));
  device->DrawPrimitive(gfx::PT_TRIANGLELIST, uint32_t(first), uint32_t(count));
}

}  // namespace

// Both are defined here because the header only declares VertexBuffer, and destroying a unique_ptr
// needs the complete type.
Terrain::Terrain() = default;
Terrain::~Terrain() = default;

// Releases the old arrays and buffers before checking anything, so a refused call leaves a terrain
// that cannot be drawn or hit. The new sizes are stored only after both checks have passed.
Status Terrain::Init(int newSizeX, int newSizeZ, float newCellSizeX, float newCellSizeZ,
                     float newHeightScale, const std::string& picture, float textureScale,
                     gfx::Device* device) {
  Release();
  // Two samples are the least that make a cell. The upper limit keeps the products below within
  // int, and the 2 x 1023 x 1023 = 2093058 triangles it allows are still exact in the float buffer
  // counts.
  if (newSizeX < 2 || newSizeZ < 2 || newSizeX > 1024 || newSizeZ > 1024) {
    std::fprintf(stderr, "The terrain cannot have %d x %d samples\n", newSizeX, newSizeZ);
    return platform::E_INVALIDARG;
  }
  if (!UsableCellSize(newCellSizeX) || !UsableCellSize(newCellSizeZ) ||
      !std::isfinite(newHeightScale)) {
    std::fprintf(stderr,
                 "The track's terrain of cells %g x %g, heights x %g, is refused: TerraX and "
                 "TerraZ must be at least 1, TerraHeight a number\n",
                 double(newCellSizeX), double(newCellSizeZ), double(newHeightScale));
    return platform::E_INVALIDARG;
  }
  sizeX = newSizeX;
  sizeZ = newSizeZ;
  cellSizeX = newCellSizeX;
  cellSizeZ = newCellSizeZ;
  heightScale = newHeightScale;
  pictureName = picture;
  pictureScale = textureScale;
  // Two triangles for each of the (sizeX - 1) x (sizeZ - 1) cells: 128 x 128 samples give 254 x
  // 127 = 32258 triangles and 96774 vertices.
  triangleCount = (2 * sizeX - 2) * (sizeZ - 1);
  vertices.assign(size_t(3) * size_t(triangleCount), TerrainVertex{});
  heights.assign(size_t(sizeX) * size_t(sizeZ), 0);
  terrainTextureNames.Register(pictureName, terrainTextureCount, terrainTextures, device,
                               "textures");
  terrainTextureNames.Register(DETAIL_PICTURE, terrainTextureCount, terrainTextures, device,
                               "textures");
  return platform::S_OK;
}

// Needs a successful Init first, since it writes into the heights allocated there, and has to run
// before BuildMesh for the heights to show. If the bitmap cannot be decoded, the heights stay as
// they were, but the name is already stored.
Status Terrain::LoadHeightMap(const std::string& name, gfx::Device* device) {
  const uint32_t resource = HeightMapResource(name);
  heightMapName = name;
  terrainTextureNames.RegisterResource(name, terrainTextureCount, terrainTextures, device,
                                       resource);
  // The heights are the grey levels of the bitmap as decoded, whatever
  // format the device stores its texture in.
  platform::image::Image map;
  std::string why;
  if (!platform::image::Decode(platform::FindResource(resource), map, why)) {
    std::fprintf(stderr, "The height map \"%s\" (resource %u) cannot be read: %s\n",
                 platform::ShownText(name).c_str(), resource,
                 why.empty() ? "the program lacks it" : platform::ShownText(why).c_str());
    return platform::E_FAIL;
  }
  for (int i = 0; i < sizeX; ++i)
    for (int j = 0; j < sizeZ; ++j) {
      // Bitmap rows run along x and columns along z. Samples beyond a small bitmap keep their
      // height, 0 after Init, and the surplus of a large one is ignored.
      if (uint32_t(i) >= map.height || uint32_t(j) >= map.width) continue;
      const uint32_t argb = map.At(uint32_t(j), uint32_t(i));
      const uint32_t grey = (((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF)) / 3;
      heights[size_t(i) * size_t(sizeZ) + size_t(j)] = uint8_t(grey);
    }
  return platform::S_OK;
}

// Drops the old buffers before anything else, so a failed rebuild cannot leave them drawn beside
// new vertices. An empty vertex array, as before Init or after Release, is reported as failure.
Status Terrain::BuildMesh(gfx::Device* device) {
  firstBuffer.reset();
  secondBuffer.reset();
  if (vertices.empty()) return platform::E_FAIL;
  const float step = 1.0f / pictureScale;
  auto sample = [&](int i, int j, float u, float v, float du, float dv) {
    TerrainVertex t;
    t.x = float(i) * cellSizeX;
    t.y = float(heights[size_t(i) * size_t(sizeZ) + size_t(j)]) * heightScale;
    t.z = float(j) * cellSizeZ;
    t.diffuse = HeightShade(t.y);
    t.u = u;
    t.v = v;
    t.detailU = du;
    t.detailV = dv;
    return t;
  };
  float u = 0.0f;
  TerrainVertex* out = vertices.data();
  for (int i = 0; i < sizeX - 1; ++i) {
    float v = 0.0f;
    for (int j = 0; j < sizeZ - 1; ++j) {
      // Neighbouring cells repeat their common corners instead of sharing them, because the detail
      // picture runs from 0 to 1 in each cell and so differs at the same point. The order written
      // below is the one CellTriangles and Render count on.
      const TerrainVertex a = sample(i, j, u, v, 0, 0);
      const TerrainVertex b = sample(i, j + 1, u, v + step, 0, 1);
      const TerrainVertex c = sample(i + 1, j, u + step, v, 1, 0);
      const TerrainVertex d = sample(i + 1, j + 1, u + step, v + step, 1, 1);
      *out++ = a;
      *out++ = b;
      *out++ = c;
      *out++ = c;
      *out++ = b;
      *out++ = d;
      // Keeps the coordinates small on a picture that repeats. At scale 6 the cell starting at 1.0
      // ends at 1.167 and the next one starts at 0.167, the same place one repeat earlier. The
      // margin of 0.01 absorbs rounding in the summed steps.
      if (v > 0.99f) v = 0.0f;
      v += step;
    }
    if (u > 0.99f) u = 0.0f;
    u += step;
  }

  // The split falls on a whole row, so no row straddles the buffers and Render can pick one buffer
  // per row. For 128 x 128 samples the first holds 63 rows, 63 x 2 x 127 = 16002 triangles, and
  // the second the other 16256.
  const int first = ((sizeX - 1) / 2) * 2 * (sizeZ - 1);
  firstBufferTriangles = float(first);
  secondBufferTriangles = float(triangleCount - first);
  auto make = [&](int firstTriangle, int count, std::unique_ptr<gfx::VertexBuffer>& buffer) {
    if (!device || count <= 0) return platform::E_FAIL;
    const uint32_t bytes = uint32_t(count) * 3 * sizeof(TerrainVertex);
    Status status =
        device->CreateVertexBuffer(bytes, 0, TERRAIN_VERTEX_FVF, gfx::POOL_MANAGED, &buffer);
    if (platform::Failed(status) || !buffer) return platform::E_FAIL;
    void* data = nullptr;
    status = buffer->Lock(0, 0, &data, 0);
    if (platform::Failed(status) || !data) {
      buffer.reset();  // never drawn unfilled
      return platform::E_FAIL;
    }
    std::memcpy(data, &vertices[size_t(firstTriangle) * 3], bytes);
    buffer->Unlock();
    return platform::S_OK;
  };
  // A buffer that fails leaves the other one: the terrain is drawn with what
  // was built, and hit-tested whole from the vertex array.
  const Status firstMade = make(0, first, firstBuffer);
  const Status secondMade = make(first, triangleCount - first, secondBuffer);
  return platform::Failed(firstMade) ? firstMade : secondMade;
}

// The last cell lies two below the sample count: 128 samples make cells 0 to 126. The axes are
// judged separately, so one result may be CELL_OUTSIDE while the other is a cell; a caller has to
// test both.
void Terrain::WorldToCell(const Vec3& position, int& cellX, int& cellZ) const {
  cellX = CellOf(position.x, cellSizeX, sizeX - 2);
  cellZ = CellOf(position.z, cellSizeZ, sizeZ - 2);
}

void Terrain::VisibleCells(const ObjectFrame& camera, int& firstRow, int& lastRow, int& firstColumn,
                           int& lastColumn) const {
  int ci = 0, cj = 0;
  WorldToCell(camera.position, ci, cj);
  firstRow = ci - 40;
  lastRow = ci + 40;
  firstColumn = cj - 40;
  lastColumn = cj + 40;
  // The half of the field behind the camera is cut off.
  const float fx = camera.forward.x, fz = camera.forward.z;
  // Only the stronger horizontal axis of the view is cut, keeping one cell behind the camera. From
  // cell (60, 60) looking along +x this leaves rows 59 to 100 and columns 20 to 100. An exactly
  // diagonal view cuts nothing.
  if (fz * fz < fx * fx) {
    if (fx <= 0.0f) {
      lastRow = ci + 1;
    } else {
      firstRow = ci - 1;
    }
  }
  if (fz * fz > fx * fx) {
    if (fz <= 0.0f) {
      lastColumn = cj + 1;
    } else {
      firstColumn = cj - 1;
    }
  }
  // A camera off the field leaves an empty range.
  firstRow = std::max(firstRow, 0);
  // Off the field the cell is 9999, so the first index stays at 9959 or more while the last is cut
  // to sizeX - 2 or sizeZ - 2, at most 1022.
  firstColumn = std::max(firstColumn, 0);
  lastRow = std::min(lastRow, sizeX - 2);
  lastColumn = std::min(lastColumn, sizeZ - 2);
}

// Draws row by row, because the visible cells of one row lie together in the buffer while the next
// row's begin a whole row further on. It changes the device's states and sets many of them again
// at the end for the meshes drawn afterwards.
void Terrain::Render(const ObjectFrame& camera, gfx::Device* device, BoundTextureMemo& memo) {
  if (!device || (!firstBuffer && !secondBuffer)) return;
  device->SetTexture(0, terrainTextureNames.FindTexture(pictureName, terrainTextures));
  device->SetTexture(1, terrainTextureNames.FindTexture(DETAIL_PICTURE, terrainTextures));
  device->SetVertexShader(TERRAIN_VERTEX_FVF);
  memo.RememberBoundTexture(pictureName.c_str());

  // The terrain's colour: its picture x the vertex grey, then x the detail
  // picture x 2.
  device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
  device->SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(1, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(1, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(1, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
  device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_MODULATE2X);
  device->SetTextureStageState(1, gfx::TSS_COLORARG2, gfx::TA_CURRENT);
  device->SetTextureStageState(1, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
  device->SetTextureStageState(1, gfx::TSS_ALPHAOP, gfx::TOP_SELECTARG1);
  device->SetTextureStageState(1, gfx::TSS_MIPFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(1, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(1, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
  // Set last, this is the operation in force on stage 0. Its arguments are not set here, so it
  // blends whatever arguments the device already has.
  device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
  device->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
  device->SetRenderState(gfx::RS_LIGHTING, 0);

  int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  VisibleCells(camera, firstRow, lastRow, firstColumn, lastColumn);
  const int first = int(firstBufferTriangles), second = int(secondBufferTriangles);
  const int count = (lastColumn - firstColumn) * 2;
  for (int r = firstRow; r <= lastRow && count > 0; ++r) {
    // Counted in vertices, six per cell. With 128 x 128 samples row 63 starts at 127 x 63 x 6 =
    // 48006, which is 3 x 16002: vertex 0 of the second buffer.
    const int start = ((sizeZ - 1) * r + firstColumn) * 6;  // rows of sizeZ - 1 cells
    if (start < 3 * first) {
      if (firstBuffer) DrawRowPart(device, firstBuffer.get(), start, count, first);
    } else if (secondBuffer) {
      DrawRowPart(device, secondBuffer.get(), start - 3 * first, count, second);
    }
  }

  // From here the device is handed back: both pictures unbound and the mesh vertex format
  // selected. Lighting stays off, as set above.
  device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
  device->SetTextureStageState(1, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
  device->SetTextureStageState(1, gfx::TSS_ALPHAOP, gfx::TOP_SELECTARG1);
  device->SetTextureStageState(1, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
  device->SetTextureStageState(1, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(1, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
  device->SetTextureStageState(1, gfx::TSS_ADDRESSU, gfx::TADDRESS_CLAMP);
  device->SetTextureStageState(1, gfx::TSS_ADDRESSV, gfx::TADDRESS_CLAMP);
  device->SetRenderState(gfx::RS_ALPHATESTENABLE, 0);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device->SetTexture(0, nullptr);
  device->SetTexture(1, nullptr);
  device->SetVertexShader(MESH_VERTEX_FVF);
  device->SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_POINT);
}

// Swapping with empty vectors gives the memory back, which clear() need not do. The sizes keep
// their values, so it is the empty vertex array that BuildMesh and HitTerrain take as the sign of
// no terrain.
void Terrain::Release() {
  std::vector<TerrainVertex>().swap(vertices);
  std::vector<uint8_t>().swap(heights);
  firstBuffer.reset();
  secondBuffer.reset();
}

// Works on the vertex array, so it needs no device buffers. Only the cells touching the position's
// cell are tested: from cell (0, 5) these are rows 0 to 1 and columns 4 to 6, 12 triangles. A
// crossing further away is not found, so `position` should lie near the segment.
bool HitTerrain(const Vec3& position, const Terrain* terrain, const Vec3& start, const Vec3& end,
                Vec3& hit) {
  if (!terrain || terrain->vertices.empty()) return false;
  int ci = 0, cj = 0;
  terrain->WorldToCell(position, ci, cj);
  if (ci == CELL_OUTSIDE || cj == CELL_OUTSIDE) return false;
  const int lastRow = std::min(ci + 1, terrain->sizeX - 2);
  const int lastColumn = std::min(cj + 1, terrain->sizeZ - 2);
  NearestCrossing nearest(position, start, end, hit);
  // Rows run in buffer order: the first buffer's triangles come first.
  for (int r = std::max(ci - 1, 0); r <= lastRow; ++r)
    for (int c = std::max(cj - 1, 0); c <= lastColumn; ++c) {
      const TerrainVertex* t = terrain->CellTriangles(r, c);
      for (int k = 0; k < 6; k += 3)
        nearest.Test({t[k].x, t[k].y, t[k].z}, {t[k + 1].x, t[k + 1].y, t[k + 1].z},
                     {t[k + 2].x, t[k + 2].y, t[k + 2].z});
    }
  return nearest.Found();
}

// Pointers taken from trackTerrain, or from its CellTriangles, are dead after this.
void ReleaseTrackTerrain() {
  if (trackTerrain) trackTerrain->Release();
  trackTerrain.reset();
}
