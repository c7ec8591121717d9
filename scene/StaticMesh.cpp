/*
 * Loads .x meshes through a cache that reads each file name once, and lets many placed objects
 * share the data while each keeps its own frame, scale and world copy. Load finds or fills a cache
 * slot and copies its pointers; LoadXFile does the reading, turning and normal building. Draw goes
 * through the materials under the world matrix, while the collision functions work on
 * worldVertices, which UpdateWorldVertices builds from that same matrix and keeps until they are
 * cleared. A mesh file that cannot be read ends the program, whereas a picture that fails is just
 * reported.
 */
#include "scene/StaticMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/Geometry.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/emu/gfx/Device.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "scene/NearestCrossing.h"
#include "shell/BoundTextureMemo.h"
#include "shell/DeviceHelpers.h"
#include "shell/EndGame.h"

namespace gfx = platform::gfx;

// Slots 0 to meshCacheCount - 1 hold loaded files and the rest are blank objects waiting for one.
// An empty vector means there is no cache yet, and the next Load creates it.
std::vector<StaticMesh> meshCache;
int meshCacheCount = 0;

namespace {

// A .x file the game cannot do without: the message, the game's shutdown and
// exit code 1.
[[noreturn]] void FailToLoad(const std::string& name, const std::string& why) {
  // Printed first because EndGame does not return; LoadXFile relies on that and goes on as if its
  // data were good.
  std::fprintf(stderr, "Cannot read the mesh \"%s\": %s\n", platform::ShownText(name).c_str(),
               platform::ShownText(why).c_str());
  EndGame(1, "Error read X file   " + name, EndMessage::BOX);
}

// Pictures named *.tga or *.TGA are cut out by their alpha and blended with
// the translucent states; the extension is everything after the first
// dot, as the game has always compared it.
bool IsCutOut(const std::string& picture) {
  // The comparison is exact: "leaf.tga" and "leaf.TGA" match, but "leaf.Tga" does not, nor does
  // "leaf.a.tga", whose extension counts as "a.tga".
  char extension[260];
  GetExtension(picture.c_str(), extension);
  return std::strcmp(extension, "TGA") == 0 || std::strcmp(extension, "tga") == 0;
}

// Multiplies a row vector by the matrix, whose translation sits in row 3. There is no divide by w,
// which suits WorldMatrix because scaling, rotation and translation leave w at 1.
Vec3 TransformCoord(const gfx::Matrix& w, const Vec3& p) {
  return {p.x * w.m[0][0] + p.y * w.m[1][0] + p.z * w.m[2][0] + w.m[3][0],
          p.x * w.m[0][1] + p.y * w.m[1][1] + p.z * w.m[2][1] + w.m[3][1],
          p.x * w.m[0][2] + p.y * w.m[1][2] + p.z * w.m[2][2] + w.m[3][2]};
}

}  // namespace

StaticMesh::StaticMesh() = default;

// Gives up this object's share of the data; the cache and other objects holding the same pointers
// keep theirs. The file name, placement and worldVertices stay as they are.
void StaticMesh::DropData() {
  mesh.reset();
  materials.reset();
  textures.reset();
  materialList.reset();
  materialCount = 0;
}

void StaticMesh::Reset() {
  DropData();
  scale.Set(1.0f, 1.0f, 1.0f);
  baseScale = scale;
  // Release does not do this. Emptying the copy is what makes the next UpdateWorldVertices build
  // it again.
  worldVertices.clear();
  attached = 1;
}

void StaticMesh::Load(const std::string& name, gfx::Device* device) {
  if (meshCache.empty()) CreateMeshCache();
  int slot = FindCachedMesh(name, meshCache, meshCacheCount);
  // A miss comes back as a number not below the count. In an empty cache it is 1, although the
  // file then goes into slot 0, which is why the search is repeated after loading.
  if (slot >= meshCacheCount) {
    if (meshCacheCount >= MESH_CACHE_SLOTS) {
      std::fprintf(stderr,
                   "The mesh \"%s\" is not loaded: a race world holds at most %d .x files\n",
                   platform::ShownText(name).c_str(), MESH_CACHE_SLOTS);
      // With the cache full the object is left without a mesh: Draw finds no subsets to draw,
      // HitStaticMesh reports no hit, and the program goes on.
      DropData();
      return;
    }
    meshCache[size_t(meshCacheCount)].LoadXFile(name, device);
    ++meshCacheCount;
    slot = FindCachedMesh(name, meshCache, meshCacheCount);
  }
  const StaticMesh& cached = meshCache[size_t(slot)];
  // The pointers are copied, not the vertices, so RotateVertices on this object also turns the
  // mesh of every object sharing it. Bounds and radius are not taken over; they have to be
  // computed on this object.
  mesh = cached.mesh;
  materials = cached.materials;
  textures = cached.textures;
  materialCount = cached.materialCount;
  materialList = cached.materialList;
  fileName = name;
}

void StaticMesh::LoadXFile(const std::string& name, gfx::Device* device) {
  fileName = name;
  std::vector<uint8_t> bytes;
  XMeshData data;
  std::string why;
  int error = 0;
  const platform::files::ReadStatus read =
      platform::files::Read(name, bytes, {MAX_X_FILE_SIZE, "a .x file"}, "xfiles", &error);
  if (read == platform::files::ReadStatus::TOO_LARGE)
    FailToLoad(name, "larger than a .x file may hold");
  if (read != platform::files::ReadStatus::READ) {
    const std::string path = platform::files::Resolve(name, "xfiles");
    FailToLoad(name, read == platform::files::ReadStatus::MISSING && !path.empty()
                         ? "no such file in xfiles"
                         : platform::files::ReadFailure(path, error));
  }
  if (!ReadXFile(bytes, data, why)) FailToLoad(name, why);

  auto list = std::make_shared<std::vector<XMaterial>>(data.materials);
  auto colours = std::make_shared<std::vector<gfx::Material>>();
  auto pictures = std::make_shared<std::vector<TextureSlot>>(list->size());
  // Materials that name one picture share its texture, and a picture that
  // fails is said once, whatever the number of materials and reloads.
  std::map<std::string, size_t> firstNaming;
  for (size_t i = 0; i < list->size(); ++i) {
    gfx::Material m = (*list)[i].material;
    // The .x material format has no ambient colour, so the diffuse one serves for both. This
    // changes the copy in `colours`; `list` keeps the material as read.
    m.ambient = m.diffuse;
    colours->push_back(m);
    const std::string& picture = (*list)[i].textureFilename;
    // The slot stays empty but is still there, so materials, pictures and material list keep the
    // same index for the same material.
    if (picture.empty() || !device) continue;
    const auto [first, isFirst] = firstNaming.emplace(picture, i);
    if (!isFirst) {
      (*pictures)[i] = (*pictures)[first->second];
      continue;
    }
    std::string reason;
    if (platform::Failed(
            LoadTextureFile(device, picture, &(*pictures)[i], gfx::FMT_UNKNOWN, "xfiles", &reason)))
      platform::ReportOnce("Cannot load the picture \"" + platform::ShownText(picture) +
                           "\" of the mesh \"" + platform::ShownText(name) +
                           "\": " + platform::ShownText(reason));
  }

  auto loaded = std::make_shared<XMesh>();
  // The faces are sorted while `data` still owns its arrays; the moves below empty them.
  loaded->subsets = SortFacesByMaterial(data);
  loaded->vertices = std::move(data.vertices);
  loaded->indices = std::move(data.indices);
  // Set before the calls below, because ComputeLocalBounds and RotateVertices work on this member
  // and not on `loaded`.
  mesh = loaded;
  materials = colours;
  textures = pictures;
  materialList = list;
  materialCount = int(list->size());

  // Taken before the turn, so these bounds are along the file's own axes, with z up.
  ComputeLocalBounds();
  // The files are modelled with z up; the game's world has y up. The turn is
  // 1.57 rad, a little short of a right angle, as the game's meshes expect.
  RotateVertices({1.0f, 0.0f, 0.0f}, 1.57);
  // The normals follow the turn because they are derived from the turned positions, and the
  // buffers come last so that they are created from the finished vertices.
  ComputeVertexNormals(loaded->vertices, loaded->indices);
  loaded->CreateBuffers(device);
}

void StaticMesh::RotateVertices(const Vec3& axis, double angle) {
  if (!mesh) return;
  const DoubleMatrix rotation = AxisRotationMatrix(axis, angle);
  // Just the positions are turned. Normals and any worldVertices already built keep their old
  // values, so a caller that needs them must renew them.
  for (MeshVertex& v : mesh->vertices) v.position = rotation.TransformPoint(v.position);
  mesh->UpdateVertexBuffer();
}

void StaticMesh::Release() {
  DropData();
}

void StaticMesh::TickTimers(float dt) {
  for (float& countdown : countdowns) {
    countdown -= dt;
    if (countdown < 0.0f) countdown = 0.0f;
  }
}

gfx::Matrix StaticMesh::WorldMatrix() const {
  // A copy is used so that zeroing the position and resetting the orientation leave the object's
  // real frame alone. The orientation's elements are numbered from 1, hence the + 1 below.
  ObjectFrame turned = frame;
  turned.position = {};
  turned.ResetOrientation();
  gfx::Matrix rotation = gfx::MatrixIdentity();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) rotation.m[i][j] = float(turned.orientation.m[i + 1][j + 1]);
  // Points are row vectors, so the leftmost matrix acts first: scale, then turn, then move. With
  // scale 2, no turn and position (10, 0, 0), the point (1, 0, 0) lands at 12; moving first would
  // give 22.
  const gfx::Matrix scaled =
      gfx::MatrixMultiply(gfx::MatrixScaling(scale.x, scale.y, scale.z), rotation);
  return gfx::MatrixMultiply(
      scaled, gfx::MatrixTranslation(frame.position.x, frame.position.y, frame.position.z));
}

void StaticMesh::UpdateWorldVertices() {
  // An existing copy is kept even if the frame or scale has changed since, so whoever moves the
  // mesh has to clear worldVertices to get a new one.
  if (!worldVertices.empty() || !mesh) return;
  const gfx::Matrix w = WorldMatrix();
  worldVertices.resize(mesh->vertices.size());
  for (size_t i = 0; i < mesh->vertices.size(); ++i)
    worldVertices[i] = TransformCoord(w, mesh->vertices[i].position);
}

void StaticMesh::Bounds(std::span<const Vec3> points, const Vec3& origin) {
  // With no points these start values remain, which gives a radius of about 1.73 million.
  boundsMax.Set(-999999.0f, -999999.0f, -999999.0f);
  boundsMin.Set(999999.0f, 999999.0f, 999999.0f);
  for (const Vec3& point : points) {
    const Vec3 p = point.Minus(origin);
    boundsMax.Set(std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y),
                  std::max(boundsMax.z, p.z));
    boundsMin.Set(std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y),
                  std::min(boundsMin.z, p.z));
  }
  // Each axis contributes its larger distance from the origin, cut to a whole number. Ranges of
  // -3.7 to 2.2, -1 to 4.9 and 0 to 0.5 give 3, 4 and 0, and so a radius of 5.
  auto extent = [](float low, float high) {
    return std::max(std::trunc(std::abs(low)), std::trunc(std::abs(high)));
  };
  radius = Vec3{extent(boundsMin.x, boundsMax.x), extent(boundsMin.y, boundsMax.y),
                extent(boundsMin.z, boundsMax.z)}
               .Length();
}

void StaticMesh::ComputeWorldBounds() {
  UpdateWorldVertices();
  // The bounds are offsets from the object's position along the world's axes, with its turn and
  // scale included.
  Bounds(worldVertices, frame.position);
}

void StaticMesh::ComputeLocalBounds() {
  std::vector<Vec3> positions;
  if (mesh) {
    positions.reserve(mesh->vertices.size());
    for (const MeshVertex& v : mesh->vertices) positions.push_back(v.position);
  }
  Bounds(positions, {});
}

void StaticMesh::Draw(gfx::Device* device, BoundTextureMemo& memo,
                      const TranslucentStates& translucent) {
  if (!visible || !device) return;
  device->SetTransform(gfx::TS_WORLD, WorldMatrix());
  device->SetRenderState(gfx::RS_LIGHTING, 1);
  if (mesh && materials && textures && materialList) {
    // The smallest of the four counts limits the loop, so lists of different lengths are not read
    // past their ends.
    const size_t count = std::min({size_t(std::max(materialCount, 0)), materials->size(),
                                   textures->size(), materialList->size()});
    for (size_t i = 0; i < count; ++i) {
      const std::string& picture = (*materialList)[i].textureFilename;
      if (IsCutOut(picture)) {
        device->SetRenderState(gfx::RS_ALPHATESTENABLE, 1);
        // Together with greater-or-equal, a reference of 1 drops just the pixels whose alpha is 0;
        // the rest are blended. Blending is turned off after the loop, so materials following a
        // cut-out one are drawn with it too.
        device->SetRenderState(gfx::RS_ALPHAREF, 1);
        device->SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATEREQUAL);
        device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
        device->SetRenderState(gfx::RS_SRCBLEND, translucent.srcBlend);
        device->SetRenderState(gfx::RS_DESTBLEND, translucent.destBlend);
        device->SetTextureStageState(0, gfx::TSS_ALPHAOP, translucent.alphaOp);
        device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
        device->SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
        device->SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
        device->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
      }
      device->SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_LINEAR);
      device->SetMaterial((*materials)[i]);
      // A material without a picture leaves the old name in the memo although stage 0 changes, so
      // the name alone does not tell what is bound.
      if (!picture.empty()) memo.RememberBoundTexture(picture.c_str());
      device->SetTexture(0, (*textures)[i].get());
      device->SetVertexShader(mesh->FVF());
      device->SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
      device->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
      device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
      device->SetRenderState(gfx::RS_SHADEMODE, gfx::SHADE_GOURAUD);
      mesh->DrawSubset(device, uint32_t(i));
    }
  }
  // Particles hand over world positions without setting a world matrix, so the mesh's matrix must
  // not stay in force.
  device->SetTransform(gfx::TS_WORLD, gfx::MatrixIdentity());
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device->SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_POINT);
}

int FindCachedMesh(const std::string& name, std::span<const StaticMesh> cache, int count) {
  const int used = std::clamp(count, 0, int(cache.size()));
  for (int i = 0; i < used; ++i)
    if (cache[size_t(i)].fileName == name) return i;
  // A miss must not look like slot 0, so an empty cache answers 1. Callers compare the result with
  // the count to tell a miss from a hit.
  return count > 0 ? count : 1;
}

void CreateMeshCache() {
  meshCache.assign(MESH_CACHE_SLOTS, StaticMesh{});
  meshCacheCount = 0;
}

void ReleaseMeshCache() {
  // Objects in use that copied a slot's pointers keep their mesh alive after this. The swap also
  // gives back the vector's memory, which clear() need not do.
  const int used = std::clamp(meshCacheCount, 0, int(meshCache.size()));
  for (int i = 0; i < used; ++i) meshCache[size_t(i)].Release();
  std::vector<StaticMesh>().swap(meshCache);
  meshCacheCount = 0;
}

bool HitStaticMesh(const Vec3& position, const StaticMesh& mesh, const Vec3& start, const Vec3& end,
                   Vec3& hit) {
  const std::vector<Vec3>& world = mesh.worldVertices;
  // A world copy made for other vertices than the mesh now has counts as none.
  if (world.empty() || !mesh.mesh || world.size() != mesh.mesh->vertices.size()) return false;
  const std::vector<uint16_t>& indices = mesh.mesh->indices;
  NearestCrossing nearest(position, start, end, hit);
  // Steps through whole triangles, three indices each; one or two left over at the end are
  // ignored.
  for (size_t f = 0; f + 2 < indices.size(); f += 3)
    nearest.Test(world[indices[f]], world[indices[f + 1]], world[indices[f + 2]]);
  return nearest.Found();
}

bool CollideFrameWithMesh(StaticMesh& mesh, ObjectFrame& frame, float a, float b, float c,
                          float speed, float friction) {
  mesh.UpdateWorldVertices();
  // The axes are copied before the loop, so all three tests use the directions the frame had on
  // entry, whatever StartMotion does to it. They pair with a, b and c in this order.
  const Vec3 axes[3] = {frame.up, frame.forward, frame.right};
  const float halfLengths[3] = {a, b, c};
  bool touched = false;
  for (int i = 0; i < 3; ++i) {
    const Vec3 p = frame.position;
    const Vec3 reach = axes[i].Times(halfLengths[i]);
    Vec3 hit;
    if (!HitStaticMesh(p, mesh, p.Plus(reach), p.Minus(reach), hit)) continue;
    // One segment covers both directions from the centre. With a half length of 2, a surface 1.5
    // away counts as touched, while one exactly 2 away does not.
    if (Distance(p, hit) >= halfLengths[i]) continue;
    touched = true;
    const Vec3 away = p.Minus(hit);
    // The push runs from the hit point to the centre. When several axes touch, StartMotion is
    // called for each in turn, the right axis last.
    frame.StartMotion(away.x, away.y, away.z, speed, friction);
  }
  return touched;
}
