#include "platform/testing/RaceFrame.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "platform/emu/gfx/MatrixMath.h"
#include "platform/gfx/DeviceGl.h"
#include "platform/win/SdlVideo.h"

namespace platform::testing {

namespace gfx = platform::gfx;

using TerrainVertex = RaceFrameScene::TerrainVertex;
using ModelVertex = RaceFrameScene::ModelVertex;
using ParticleVertex = RaceFrameScene::ParticleVertex;
using SpriteVertex = RaceFrameScene::SpriteVertex;

namespace {

template <class T>
void Append(std::vector<uint8_t>* bytes, const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  bytes->insert(bytes->end(), p, p + sizeof v);
}

// The game's own rule for numbers that look random: a fixed sequence.
float Noise(uint32_t* seed) {
  *seed = *seed * 1103515245u + 12345u;
  return static_cast<float>((*seed >> 16) & 0x7FFF) / 32767.0f;
}

}  // namespace

RaceFrameScene::RaceFrameScene() {
  uint32_t seed = 7;
  const float span = 2000.0f, cell = span / (GRID - 1);
  for (uint32_t z = 0; z < GRID; ++z) {
    for (uint32_t x = 0; x < GRID; ++x) {
      const float h = 40.0f * std::sin(x * 0.2f) * std::cos(z * 0.15f);
      Append(&terrain, TerrainVertex{-1000 + x * cell, h, -1000 + z * cell, 0, 1, 0, 0xFF60A040u,
                                     x / 8.0f, z / 8.0f});
    }
  }
  for (uint32_t z = 0; z + 1 < GRID; ++z) {
    for (uint32_t x = 0; x + 1 < GRID; ++x) {
      const auto i = static_cast<uint16_t>(z * GRID + x);
      const auto down = static_cast<uint16_t>(i + GRID);
      // Clockwise seen from above, as the camera sees the ground.
      for (uint16_t index : {i, down, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 1),
                             down, static_cast<uint16_t>(down + 1)}) {
        terrainIndices.push_back(index);
      }
    }
  }
  for (auto& subset : modelSubsets) {
    for (uint32_t t = 0; t < SUBSET_TRIANGLES * 3; ++t) {
      const float x = Noise(&seed) * 40 - 20, y = Noise(&seed) * 60, z = Noise(&seed) * 40 - 20;
      Append(&subset, ModelVertex{x, y, z, 0, 0, -1, Noise(&seed), Noise(&seed)});
    }
  }
  for (uint32_t m = 0; m < MODELS; ++m) {
    const float angle = 6.2831853f * m / MODELS;
    gfx::Matrix world = gfx::MatrixRotationY(angle);
    world.m[3][0] = 350 * std::cos(angle);
    world.m[3][1] = 40;
    world.m[3][2] = 350 * std::sin(angle) + 200;
    modelWorlds.push_back(world);
  }
  for (uint32_t p = 0; p < PARTICLES; ++p) {
    const float x = Noise(&seed) * 800 - 400, y = Noise(&seed) * 200 + 20,
                z = Noise(&seed) * 600 - 100, s = 8;
    const uint32_t color = 0xFF804020u;
    Append(&particles, ParticleVertex{x - s, y + s, z, color, 0, 0});
    Append(&particles, ParticleVertex{x + s, y + s, z, color, 1, 0});
    Append(&particles, ParticleVertex{x - s, y - s, z, color, 0, 1});
    Append(&particles, ParticleVertex{x + s, y - s, z, color, 1, 1});
  }
  for (uint32_t i = 0; i < SPRITES; ++i) {
    const float x = 20.0f * i, y = i % 2 ? 20.0f : 540.0f, w = 18, h = 40;
    const uint32_t color = 0xC0FFFFFFu;
    Append(&sprites, SpriteVertex{x, y, 0.1f, 1, color, 0, 0});
    Append(&sprites, SpriteVertex{x + w, y, 0.1f, 1, color, 1, 0});
    Append(&sprites, SpriteVertex{x, y + h, 0.1f, 1, color, 0, 1});
    Append(&sprites, SpriteVertex{x + w, y + h, 0.1f, 1, color, 1, 1});
  }
  for (uint32_t t = 0; t < TEXTURES; ++t) {
    for (uint32_t i = 0; i < TEXTURE_SIZE * TEXTURE_SIZE; ++i) {
      const uint8_t v = static_cast<uint8_t>((i * (t + 3)) & 0xFF);
      for (uint8_t b :
           {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(t * 18), uint8_t{200}})
        texels[t].push_back(b);
    }
  }
  view = gfx::MatrixLookAtLH({0, 250, -500}, {0, 0, 200}, {0, 1, 0});
  projection = gfx::MatrixPerspectiveFovLH(1.2566371f, 4.0f / 3.0f, 10.0f, 14000.0f);
  light = gfx::Light{};
  light.type = gfx::LIGHT_DIRECTIONAL;
  light.diffuse = gfx::ColorValue{1, 1, 1, 1};
  light.ambient = gfx::ColorValue{0.2f, 0.2f, 0.2f, 1};
  light.direction = gfx::Vector3f{0.3f, -1, 0.4f};
  material = gfx::Material{};
  material.diffuse = material.ambient = gfx::ColorValue{1, 1, 1, 1};
}

// --- straight in GL -------------------------------------------------------------

struct DirectGlFrame::Gl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  const RaceFrameScene* scene = nullptr;
  GLuint terrain = 0, terrainIndices = 0, stream = 0;
  GLuint textures[RaceFrameScene::TEXTURES] = {};
  size_t streamSize = size_t{4} << 20, streamHead = 0;

  void MakeCurrent() {
    SDL_GL_MakeCurrent(window, context);
    gfx::ForgetCurrentDevice();
  }
  // Writes into the stream at a multiple of the stride; answers the first vertex.
  GLint Stream(const uint8_t* data, size_t bytes, size_t stride) {
    size_t offset = (streamHead + stride - 1) / stride * stride;
    if (offset + bytes > streamSize) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamSize), nullptr, GL_STREAM_DRAW);
      offset = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                    data);
    streamHead = offset + bytes;
    return static_cast<GLint>(offset / stride);
  }
};

DirectGlFrame::DirectGlFrame() : gl_(std::make_unique<Gl>()) {}

DirectGlFrame::~DirectGlFrame() {
  if (gl_->context) {
    gl_->MakeCurrent();
    glDeleteBuffers(1, &gl_->terrain);
    glDeleteBuffers(1, &gl_->terrainIndices);
    glDeleteBuffers(1, &gl_->stream);
    glDeleteTextures(RaceFrameScene::TEXTURES, gl_->textures);
    SDL_GL_MakeCurrent(gl_->window, nullptr);
    SDL_GL_DeleteContext(gl_->context);
  }
  if (gl_->window) SDL_DestroyWindow(gl_->window);
  gfx::ForgetCurrentDevice();
}

bool DirectGlFrame::Create(const RaceFrameScene& scene) {
  if (!win::EnsureSdlVideo(nullptr)) return false;
  gl_->scene = &scene;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  gl_->window = SDL_CreateWindow("direct GL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 RaceFrameScene::WIDTH, RaceFrameScene::HEIGHT,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  if (!gl_->window) return false;
  gl_->context = SDL_GL_CreateContext(gl_->window);
  if (!gl_->context) return false;
  gl_->MakeCurrent();
  SDL_GL_SetSwapInterval(0);
  glGenBuffers(1, &gl_->terrain);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->terrain);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.terrain.size()), scene.terrain.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &gl_->terrainIndices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->terrainIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.terrainIndices.size() * 2),
               scene.terrainIndices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &gl_->stream);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->stream);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl_->streamSize), nullptr, GL_STREAM_DRAW);
  glGenTextures(RaceFrameScene::TEXTURES, gl_->textures);
  for (uint32_t t = 0; t < RaceFrameScene::TEXTURES; ++t) {
    glBindTexture(GL_TEXTURE_2D, gl_->textures[t]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, RaceFrameScene::TEXTURE_SIZE,
                 RaceFrameScene::TEXTURE_SIZE, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 scene.texels[t].data());
  }
  // What never changes from frame to frame.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHT0);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &scene.material.ambient.r);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, &scene.light.diffuse.r);
  glLightfv(GL_LIGHT0, GL_AMBIENT, &scene.light.ambient.r);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glViewport(0, 0, RaceFrameScene::WIDTH, RaceFrameScene::HEIGHT);
  return true;
}

void DirectGlFrame::ClearAndSwap() {
  gl_->MakeCurrent();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gfx::glcalls::SwapWindow(gl_->window);
}

void DirectGlFrame::Draw() {
  Gl& g = *gl_;
  const RaceFrameScene& s = *g.scene;
  g.MakeCurrent();
  glClearColor(0.375f, 0.5f, 0.625f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gfx::Matrix fixDepth{};
  fixDepth.m[0][0] = fixDepth.m[1][1] = fixDepth.m[3][3] = 1;
  fixDepth.m[2][2] = 2;
  fixDepth.m[3][2] = -1;
  const gfx::Matrix projection = gfx::MatrixMultiply(s.projection, fixDepth);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(&projection.m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(&s.view.m[0][0]);
  const float direction[4] = {-s.light.direction.x, -s.light.direction.y, -s.light.direction.z, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);

  // The terrain from its static buffers.
  glBindTexture(GL_TEXTURE_2D, g.textures[0]);
  glBindBuffer(GL_ARRAY_BUFFER, g.terrain);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(TerrainVertex), nullptr);
  glNormalPointer(GL_FLOAT, sizeof(TerrainVertex), reinterpret_cast<void*>(12));
  glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(TerrainVertex), reinterpret_cast<void*>(24));
  glTexCoordPointer(2, GL_FLOAT, sizeof(TerrainVertex), reinterpret_cast<void*>(28));
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.terrainIndices.size()), GL_UNSIGNED_SHORT,
                 nullptr);

  // The models, streamed as they are posed.
  glBindBuffer(GL_ARRAY_BUFFER, g.stream);
  glDisableClientState(GL_COLOR_ARRAY);
  glColor4f(1, 1, 1, 1);
  glVertexPointer(3, GL_FLOAT, sizeof(ModelVertex), nullptr);
  glNormalPointer(GL_FLOAT, sizeof(ModelVertex), reinterpret_cast<void*>(12));
  glTexCoordPointer(2, GL_FLOAT, sizeof(ModelVertex), reinterpret_cast<void*>(24));
  for (const gfx::Matrix& world : s.modelWorlds) {
    const gfx::Matrix modelView = gfx::MatrixMultiply(world, s.view);
    glLoadMatrixf(&modelView.m[0][0]);
    for (uint32_t i = 0; i < RaceFrameScene::SUBSETS; ++i) {
      glBindTexture(GL_TEXTURE_2D, g.textures[1 + i]);
      const std::vector<uint8_t>& subset = s.modelSubsets[i];
      const GLint first = g.Stream(subset.data(), subset.size(), sizeof(ModelVertex));
      glDrawArrays(GL_TRIANGLES, first, RaceFrameScene::SUBSET_TRIANGLES * 3);
    }
  }

  // The particles, additive and unlit.
  glDisable(GL_LIGHTING);
  glDisableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthMask(GL_FALSE);
  glLoadMatrixf(&s.view.m[0][0]);
  glBindTexture(GL_TEXTURE_2D, g.textures[9]);
  glVertexPointer(3, GL_FLOAT, sizeof(ParticleVertex), nullptr);
  glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(ParticleVertex), reinterpret_cast<void*>(12));
  glTexCoordPointer(2, GL_FLOAT, sizeof(ParticleVertex), reinterpret_cast<void*>(16));
  for (uint32_t p = 0; p < RaceFrameScene::PARTICLES; ++p) {
    const GLint first = g.Stream(s.particles.data() + p * 4 * sizeof(ParticleVertex),
                                 4 * sizeof(ParticleVertex), sizeof(ParticleVertex));
    glDrawArrays(GL_TRIANGLE_STRIP, first, 4);
  }

  // The screen sprites in pixels.
  glDisable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gfx::Matrix screen{};
  screen.m[0][0] = 2.0f / RaceFrameScene::WIDTH;
  screen.m[3][0] = 1.0f / RaceFrameScene::WIDTH - 1.0f;
  screen.m[1][1] = -2.0f / RaceFrameScene::HEIGHT;
  screen.m[3][1] = 1.0f - 1.0f / RaceFrameScene::HEIGHT;
  screen.m[2][2] = 2.0f;
  screen.m[3][2] = -1.0f;
  screen.m[3][3] = 1.0f;
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(&screen.m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glVertexPointer(3, GL_FLOAT, sizeof(SpriteVertex), nullptr);
  glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(SpriteVertex), reinterpret_cast<void*>(16));
  glTexCoordPointer(2, GL_FLOAT, sizeof(SpriteVertex), reinterpret_cast<void*>(20));
  for (uint32_t i = 0; i < RaceFrameScene::SPRITES; ++i) {
    glBindTexture(GL_TEXTURE_2D, g.textures[10 + i % 4]);
    const GLint first = g.Stream(s.sprites.data() + i * 4 * sizeof(SpriteVertex),
                                 4 * sizeof(SpriteVertex), sizeof(SpriteVertex));
    glDrawArrays(GL_TRIANGLE_STRIP, first, 4);
  }
  gfx::glcalls::SwapWindow(g.window);
}

}  // namespace platform::testing
