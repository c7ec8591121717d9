#pragma once

// The unanimated objects of the game (figure parts, the start placard, the
// menu scenery): meshes from .x files in "xfiles", placed by a frame and a
// scale, drawn with their materials and tested for collisions on a
// world-space copy of their vertices.
//
// Each .x file is loaded once per race world, into a slot of meshCache; every
// other mesh of that file shares the slot's mesh, materials and textures.
// The sharing is counted, so a copy can never point at data its slot has
// released: the data lives until the slot and its last copy let go of it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/ObjectFrame.h"
#include "core/Vec3.h"
#include "platform/emu/gfx/Types.h"
#include "scene/TranslucentStates.h"
#include "scene/XFile.h"
#include "scene/XMesh.h"
#include "shell/TextureNameList.h"

namespace platform::gfx {
class Device;
}
struct BoundTextureMemo;

constexpr int MESH_CACHE_SLOTS = 40;

class StaticMesh {
 public:
  // Frame at rest, no mesh data, no world copy, scale and base scale 1 1 1,
  // attached and visible.
  StaticMesh();

  // Forgets the mesh data (without releasing it: a slot's data stays with
  // the slot) and the world copy; scale and base scale 1 1 1, attached.
  void Reset();
  // Binds the mesh to the .x file `name` through the cache, loading the file
  // into the next free slot the first time it is named. A name beyond the
  // cache's 40 slots is refused with a message and leaves the mesh empty.
  // The pictures of a file read here are loaded on `device` (none without).
  void Load(const std::string& name, platform::gfx::Device* device);
  // Used on a cache slot: reads "xfiles/<name>" with its pictures. A file that
  // cannot be read shows "Error read X file   <name>", shuts the game down
  // and ends the process with exit code 1.
  void LoadXFile(const std::string& name, platform::gfx::Device* device);
  // Turns every vertex position about the axis (normals and texture
  // coordinates stay as they are).
  void RotateVertices(const Vec3& axis, double angle);
  // Used on a cache slot: lets go of the mesh, its materials and textures.
  void Release();
  // Each countdown falls by dt and rests at 0.
  void TickTimers(float dt);
  // Draws the mesh on `device` while it is visible, recording in `memo`
  // each picture it binds; cut-out pictures blend with `translucent`.
  void Draw(platform::gfx::Device* device, BoundTextureMemo& memo,
            const TranslucentStates& translucent);

  // The world copy of the vertex positions: built when missing, kept until
  // FreeWorldVertices (its owner calls that after moving the mesh).
  void UpdateWorldVertices();
  void FreeWorldVertices() { worldVertices.clear(); }
  // Bounds of the world copy relative to the frame's position, and radius.
  void ComputeWorldBounds();
  // The same over the mesh's own vertex positions.
  void ComputeLocalBounds();

  // Scale x orientation x translation to the frame's position.
  platform::gfx::Matrix WorldMatrix() const;

  std::shared_ptr<XMesh> mesh;
  // One per material, with the ambient colour equal to the diffuse colour.
  std::shared_ptr<std::vector<platform::gfx::Material>> materials;
  // One per material; empty where the picture did not load.
  std::shared_ptr<std::vector<TextureSlot>> textures;
  int materialCount = 0;
  // The materials as the file gives them, with their picture names.
  std::shared_ptr<std::vector<XMaterial>> materialList;
  // World positions of the vertices; empty until first needed.
  std::vector<Vec3> worldVertices;
  std::string fileName;
  ObjectFrame frame;
  Vec3 scale{1.0f, 1.0f, 1.0f};
  Vec3 boundsMax;
  Vec3 boundsMin;
  float radius = 0.0f;
  // Drawn only while not 0; the race's culling sets and clears it.
  uint8_t visible = 1;
  // Cleared by the figures while a pushed part drifts.
  uint8_t attached = 1;
  // Counted down by TickTimers for the owner.
  float countdowns[10] = {};
  // The scale as loaded.
  Vec3 baseScale{1.0f, 1.0f, 1.0f};

 private:
  // Lets go of the mesh data: shared data goes with its last holder.
  void DropData();
  void Bounds(std::span<const Vec3> points, const Vec3& origin);
};

// The meshes of the race world, one slot per .x file: MESH_CACHE_SLOTS slots
// while a race world exists (none before the first and after the
// device-destroyed hook), meshCacheCount of them in use.
extern std::vector<StaticMesh> meshCache;
extern int meshCacheCount;

// Index of the first of the first `count` slots whose file name is `name`
// exactly (case counts); a value not below the count when there is none
// (the count itself; 1 for an empty cache).
int FindCachedMesh(const std::string& name, std::span<const StaticMesh> cache, int count);

// A fresh table of MESH_CACHE_SLOTS empty slots, none in use.
void CreateMeshCache();
// Releases every used slot and leaves no cache.
void ReleaseMeshCache();

// True when the segment from start to end crosses a face of the mesh's world
// copy (false without one); `hit` becomes the crossing nearest to
// `position`, which need not be the segment's start.
bool HitStaticMesh(const Vec3& position, const StaticMesh& mesh, const Vec3& start, const Vec3& end,
                   Vec3& hit);

// Tests the frame's up, forward and right axes, as segments of the
// half-lengths a, b and c through its position, against the mesh; each axis
// that meets the mesh within its half-length starts a motion of the frame
// away from the crossing (a later axis's push replaces an earlier one's).
// True when any axis touched.
bool CollideFrameWithMesh(StaticMesh& mesh, ObjectFrame& frame, float a, float b, float c,
                          float speed, float friction);
