#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/emu/Status.h"
#include "platform/emu/gfx/Device.h"

// Alignment codes of TextureFont::DrawAligned.
constexpr uint32_t TEXT_ALIGN_LEFT = 6;
constexpr uint32_t TEXT_ALIGN_RIGHT = 7;
constexpr uint32_t TEXT_ALIGN_CENTER = 8;

// Draw flag: sample the glyphs with linear filtering instead of point sampling.
constexpr uint32_t TEXT_FILTERED = 4;

// Screen text from a font rasterised into one alpha texture: characters 32 to
// 126 are laid out in rows, and each draw emits one pre-transformed textured
// quad per character. The texture follows the device's creation, the vertex
// buffer and the state blocks its resets.
class TextureFont {
 public:
  static constexpr uint32_t FACE_NAME_SIZE = 80;
  static constexpr uint32_t FIRST_CHAR = 32;
  static constexpr uint32_t GLYPH_COUNT = 96;  // characters 32..127
  static constexpr uint32_t BUFFER_VERTICES = 300;

  // Flags: bit 0 bold, bit 1 italic; the other bits are ignored.
  TextureFont(const char* faceName, uint32_t height, uint32_t flags);
  TextureFont(const TextureFont&) = delete;
  TextureFont& operator=(const TextureFont&) = delete;

  platform::Status CreateGlyphs(platform::gfx::Device* device);
  platform::Status CreateBuffers();
  platform::Status ReleaseBuffers();
  platform::Status ReleaseGlyphs();

  // Measures in pixels of the back buffer; the divisors shrink the glyphs
  // (0.75 draws them at four thirds of their rasterised size).
  float TextWidth(const char* text, float xScale, float yScale) const;
  float MinGlyphHeight(const char* text, float xScale, float yScale) const;

  platform::Status DrawAligned(float x, float y, float xScale, float yScale, uint32_t color,
                               const char* text, uint32_t alignment, uint32_t drawFlags);
  platform::Status DrawScaled(float x, float y, float xScale, float yScale, uint32_t color,
                              const char* text, uint32_t drawFlags);

  char faceName[FACE_NAME_SIZE] = {};
  uint32_t height = 0;  // points
  uint32_t flags = 0;
  platform::gfx::Device* device = nullptr;  // not owned
  std::unique_ptr<platform::gfx::Texture> texture;
  std::unique_ptr<platform::gfx::VertexBuffer> vertexBuffer;
  uint32_t textureWidth = 0;
  uint32_t textureHeight = 0;
  float textScale = 1.0f;
  float glyphCoords[GLYPH_COUNT][4] = {};  // left, top, right, bottom in texture coordinates
  uint32_t savedStateBlock = 0;
  uint32_t drawStateBlock = 0;

 private:
  platform::Status RecordDrawState(uint32_t* token);
};

// The game's two fonts: [0] the large title face, [1] the small one.
extern std::vector<TextureFont*> fontList;
