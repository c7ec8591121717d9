#pragma once

// Benchmark support: a frame shaped like a race's (a 128 x 128 terrain, 34
// models of 8 subsets, 200 particles, 40 screen sprites: 513 draws), written
// straight in GL with buffer objects on a context of its own: the floor the
// layer is measured against. Also the bare clear and swap under the empty
// frame. It talks to GL, so it stays in the platform; the same frame drawn
// through the device is the benchmarks' own (bench/RaceFrame.cpp).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/emu/gfx/Device.h"
#include "platform/emu/gfx/Types.h"

namespace platform::testing {

struct RaceFrameScene {
  static constexpr uint32_t WIDTH = 800, HEIGHT = 600;
  static constexpr uint32_t GRID = 128;
  static constexpr uint32_t MODELS = 34, SUBSETS = 8, SUBSET_TRIANGLES = 60;
  static constexpr uint32_t PARTICLES = 200, SPRITES = 40;
  static constexpr uint32_t TERRAIN_FVF =
      gfx::FVF_XYZ | gfx::FVF_NORMAL | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;  // 36 bytes
  static constexpr uint32_t MODEL_FVF = 0x112;                            // 32 bytes
  static constexpr uint32_t PARTICLE_FVF = gfx::FVF_XYZ | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;
  static constexpr uint32_t SPRITE_FVF = gfx::FVF_XYZRHW | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;
  // The vertices of each kind, as the formats above lay them out.
  struct TerrainVertex {
    float x, y, z, nx, ny, nz;
    uint32_t color;
    float u, v;
  };
  struct ModelVertex {
    float x, y, z, nx, ny, nz, u, v;
  };
  struct ParticleVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
  };
  struct SpriteVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
  };

  // Vertex bytes of each kind, laid out as the formats above.
  std::vector<uint8_t> terrain;
  std::vector<uint16_t> terrainIndices;
  std::vector<uint8_t> modelSubsets[SUBSETS];  // one triangle list each, shared by the models
  std::vector<gfx::Matrix> modelWorlds;
  std::vector<uint8_t> particles;  // PARTICLES strips of 4 vertices
  std::vector<uint8_t> sprites;    // SPRITES strips of 4 vertices
  // Texel bytes (A8R8G8B8) of the pictures: terrain, 8 model skins, the
  // particle, 4 sprite pictures; 32 x 32 each.
  static constexpr uint32_t TEXTURES = 14, TEXTURE_SIZE = 32;
  std::vector<uint8_t> texels[TEXTURES];
  gfx::Matrix view, projection;
  gfx::Light light;
  gfx::Material material;

  RaceFrameScene();
};

// A hidden window with a GL context of its own, on which the floors are drawn.
class DirectGlFrame {
 public:
  DirectGlFrame();
  ~DirectGlFrame();
  bool Create(const RaceFrameScene& scene);
  // A bare clear and swap of the window.
  void ClearAndSwap();
  // The race-like frame straight in GL, and its swap.
  void Draw();

 private:
  struct Gl;
  std::unique_ptr<Gl> gl_;
};

}  // namespace platform::testing
