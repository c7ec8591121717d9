/*
 * Draws text on the screen from a texture that holds one picture of each character. CreateGlyphs
 * rasterises the font and notes each character's rectangle, and CreateBuffers then makes the
 * vertex buffer and two state blocks, which need the device and texture from the first step.
 * DrawScaled saves the caller's render state, turns the text into quads cut from those rectangles,
 * draws them in batches and puts the state back. Measuring uses the same rectangles and divisors
 * as drawing, so DrawAligned can shift the start by the measured width. For the tear-down,
 * ReleaseBuffers comes before ReleaseGlyphs, which forgets the device.
 */
#include "shell/TextureFont.h"

#include <cstdio>
#include <cstring>

#include "platform/font/Font.h"
#include "shell/ScreenVertex.h"

using namespace platform;
using namespace platform::gfx;

namespace {

constexpr uint32_t VERTEX_BLEND_DISABLE = 0;

// a * b / c rounded to the nearest integer, halves away from zero.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  // A zero divisor gives -1 instead of a division fault. The product is taken in 64 bits, so it
  // cannot overflow; 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3, because the rounding works
  // on magnitudes and the sign is put back last.
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t half = (c < 0 ? -c : c) / 2;
  const int64_t sign = ((product < 0) != (c < 0)) ? -1 : 1;
  const int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
  return static_cast<int32_t>(sign * magnitude);
}

// The 4-bit alpha of a coverage value with white colour bits.
uint16_t AlphaTexel(uint8_t coverage) {
  // Coverage 255 becomes 15 and the texel 0xFFFF; 128 becomes 8 and 0x8FFF. Coverage below 16
  // gives 0, a texel without colour bits too.
  const auto a = static_cast<uint16_t>(coverage >> 4);
  return a == 0 ? 0 : static_cast<uint16_t>(a * 4096 + 0x0FFF);
}

// The argument is unsigned because a plain char above 127 could be negative. Callers index
// glyphCoords with c - FIRST_CHAR only after this test.
bool IsGlyphChar(unsigned char c) {
  return c >= TextureFont::FIRST_CHAR && c < TextureFont::FIRST_CHAR + TextureFont::GLYPH_COUNT;
}

}  // namespace

TextureFont::TextureFont(const char* faceName, uint32_t height, uint32_t flags)
    : height(height), flags(flags) {
  // A longer name is cut to fit, keeping the terminating zero.
  std::snprintf(this->faceName, sizeof this->faceName, "%s", faceName ? faceName : "");
}

Status TextureFont::CreateGlyphs(Device* device) {
  this->device = device;
  textScale = 1.0f;
  if (!device) return D3DERR_INVALIDCALL;

  // Larger type needs more room: 24 points take a texture 512 wide. If the device allows only 256,
  // textScale becomes 0.5, the font is rasterised at half size, and the measuring and drawing code
  // divides by textScale to get the full size back.
  textureWidth = height > 40 ? 1024 : height > 20 ? 512 : 256;
  Caps caps{};
  if (Status s = device->GetDeviceCaps(&caps); Failed(s)) return s;
  if (caps.maxTextureWidth > 0 && textureWidth > caps.maxTextureWidth) {
    textScale = static_cast<float>(caps.maxTextureWidth) / static_cast<float>(textureWidth);
    textureWidth = caps.maxTextureWidth;
  }
  textureHeight = textureWidth;

  texture.reset();
  if (Status s = device->CreateTexture(textureWidth, textureHeight, 1, 0, FMT_A4R4G4B4,
                                       POOL_MANAGED, &texture);
      Failed(s)) {
    return s;
  }

  // Converts points, 72 to the inch, to pixels. At 96 pixels per inch, 24 points would give 24 *
  // 96 / 72 = 32, passed on as -32. The resolution is scaled by textScale, so the glyphs shrink
  // along with a limited texture.
  const int32_t logicalHeight =
      -MulDiv(static_cast<int32_t>(height),
              static_cast<int32_t>(static_cast<float>(font::PIXELS_PER_INCH) * textScale), 72);
  auto face = font::Font::Open(faceName, logicalHeight, (flags & 1) != 0, (flags & 2) != 0);
  if (!face) {
    texture.reset();
    return E_FAIL;
  }

  // Characters are laid out left to right in rows one pixel apart. A glyph that
  // would pass the texture's bottom (or is wider than it) keeps an empty
  // rectangle: it then takes no room and draws nothing.
  font::CoverageBitmap bitmap(static_cast<int32_t>(textureWidth),
                              static_cast<int32_t>(textureHeight));
  // Rectangles of an earlier font are wiped, since the loop below skips glyphs that do not fit.
  // Character 127 has an entry but is not rasterised, so its rectangle stays empty.
  std::memset(glyphCoords, 0, sizeof glyphCoords);
  const auto w = static_cast<float>(textureWidth);
  const auto h = static_cast<float>(textureHeight);
  int32_t x = 0;
  int32_t y = 0;
  for (uint32_t c = FIRST_CHAR; c <= 126; ++c) {
    const char text[2] = {static_cast<char>(c), 0};
    const font::Extent e = face->TextExtent(text);
    // The extra pixel is the gap to the next glyph. In a texture 256 wide, a glyph of 10 at x =
    // 246 needs 257 and so moves to a new row.
    if (x + e.cx + 1 > bitmap.width) {
      x = 0;
      y += e.cy + 1;
    }
    if (e.cx + 1 > bitmap.width || y + e.cy > bitmap.height) continue;
    face->DrawText(bitmap, x, y, text);
    glyphCoords[c - FIRST_CHAR][0] = static_cast<float>(x) / w;
    glyphCoords[c - FIRST_CHAR][1] = static_cast<float>(y) / h;
    glyphCoords[c - FIRST_CHAR][2] = static_cast<float>(x + e.cx) / w;
    glyphCoords[c - FIRST_CHAR][3] = static_cast<float>(y + e.cy) / h;
    x += e.cx + 1;
  }

  LockedRect locked{};
  if (Status s = texture->LockRect(0, &locked, nullptr, 0); Failed(s)) return s;
  auto* rows = static_cast<uint8_t*>(locked.bits);
  for (int32_t row = 0; row < bitmap.height; ++row) {
    // Rows are stepped by the pitch, which can be larger than two bytes times the width.
    uint8_t* line = rows + static_cast<ptrdiff_t>(row) * locked.pitch;
    for (int32_t col = 0; col < bitmap.width; ++col) {
      const uint16_t texel = AlphaTexel(bitmap.At(col, row));
      std::memcpy(line + static_cast<ptrdiff_t>(col) * 2, &texel, 2);
    }
  }
  texture->UnlockRect(0);
  return S_OK;
}

Status TextureFont::RecordDrawState(uint32_t* token) {
  *token = 0;
  // Between BeginStateBlock and EndStateBlock the calls are recorded into the block, not applied
  // to the device. A state that DrawScaled changes must be listed here, or it is not restored
  // afterwards.
  if (Status s = device->BeginStateBlock(); Failed(s)) return s;
  device->SetTexture(0, texture.get());
  device->SetRenderState(RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  device->SetRenderState(RS_ALPHATESTENABLE, 1);
  // Drops pixels whose alpha is below 8 of 255. The faintest visible texel has 4-bit alpha 1,
  // which is 17 of 255, so it passes when the text colour is opaque.
  device->SetRenderState(RS_ALPHAREF, 8);
  device->SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
  device->SetRenderState(RS_FILLMODE, FILL_SOLID);
  device->SetRenderState(RS_CULLMODE, CULL_CCW);
  device->SetRenderState(RS_ZENABLE, 0);
  device->SetRenderState(RS_STENCILENABLE, 0);
  device->SetRenderState(RS_CLIPPING, 1);
  device->SetRenderState(RS_EDGEANTIALIAS, 0);
  device->SetRenderState(RS_CLIPPLANEENABLE, 0);
  device->SetRenderState(RS_VERTEXBLEND, VERTEX_BLEND_DISABLE);
  device->SetRenderState(RS_INDEXEDVERTEXBLENDENABLE, 0);
  device->SetRenderState(RS_FOGENABLE, 0);
  // Colour and alpha are the texel times the vertex colour. As the texels are white, the text
  // takes the colour given to the draw call.
  device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  device->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
  device->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
  device->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
  device->SetTextureStageState(0, TSS_MINFILTER, TEXF_POINT);
  device->SetTextureStageState(0, TSS_MAGFILTER, TEXF_POINT);
  device->SetTextureStageState(0, TSS_MIPFILTER, TEXF_NONE);
  device->SetTextureStageState(0, TSS_TEXCOORDINDEX, 0);
  device->SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, TTFF_DISABLE);
  device->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
  device->SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
  return device->EndStateBlock(token);
}

Status TextureFont::CreateBuffers() {
  // Running this again first drops what exists, so no state block is leaked.
  ReleaseBuffers();
  if (!device) return D3DERR_INVALIDCALL;
  if (Status s = device->CreateVertexBuffer(BUFFER_VERTICES * sizeof(ScreenVertex),
                                            USAGE_WRITEONLY | USAGE_DYNAMIC, 0, POOL_DEFAULT,
                                            &vertexBuffer);
      Failed(s)) {
    return s;
  }
  // Both blocks record the same list of states. The draw block keeps these values, while the saved
  // one has its values overwritten by CaptureStateBlock at each draw; the recording only decides
  // which states it covers.
  for (uint32_t* token : {&savedStateBlock, &drawStateBlock}) {
    if (Status s = RecordDrawState(token); Failed(s)) {
      ReleaseBuffers();
      return s;
    }
  }
  return S_OK;
}

Status TextureFont::ReleaseBuffers() {
  vertexBuffer.reset();
  for (uint32_t* token : {&savedStateBlock, &drawStateBlock}) {
    // Tokens are zeroed after deletion, so a second call does nothing. Without a device the blocks
    // cannot be deleted, hence this must run before ReleaseGlyphs.
    if (*token != 0 && device) device->DeleteStateBlock(*token);
    *token = 0;
  }
  return S_OK;
}

Status TextureFont::ReleaseGlyphs() {
  texture.reset();
  device = nullptr;
  return S_OK;
}

float TextureFont::TextWidth(const char* text, float xScale, float /*yScale*/) const {
  float width = 0.0f;
  for (const char* p = text ? text : ""; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (!IsGlyphChar(c)) continue;
    const float* r = glyphCoords[c - FIRST_CHAR];
    // Turns the texture fraction back into pixels, then undoes textScale and applies the divisor:
    // 12 pixels with xScale 0.75 give 16. Characters without a glyph, newlines among them, add
    // nothing.
    width += (r[2] - r[0]) * static_cast<float>(textureWidth) / textScale / xScale;
  }
  return width;
}

float TextureFont::MinGlyphHeight(const char* text, float /*xScale*/, float yScale) const {
  // Also the result for null or text without a glyph character. A glyph that found no room in the
  // texture counts as height 0.
  float lowest = 1000.0f;
  for (const char* p = text ? text : ""; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (!IsGlyphChar(c)) continue;
    const float* r = glyphCoords[c - FIRST_CHAR];
    const float h = (r[3] - r[1]) * static_cast<float>(textureHeight) / textScale / yScale;
    if (h < lowest) lowest = h;
  }
  return lowest;
}

Status TextureFont::DrawAligned(float x, float y, float xScale, float yScale, uint32_t color,
                                const char* text, uint32_t alignment, uint32_t drawFlags) {
  // Here x is the left edge, right edge or middle of the text. With x = 100 and a width of 40,
  // drawing starts at 100, 60 or 80. Another alignment code draws nothing and still succeeds.
  switch (alignment) {
    case TEXT_ALIGN_LEFT:
      break;
    case TEXT_ALIGN_RIGHT:
      x -= TextWidth(text, xScale, yScale);
      break;
    case TEXT_ALIGN_CENTER:
      x -= TextWidth(text, xScale, yScale) / 2.0f;
      break;
    default:
      return S_OK;
  }
  DrawScaled(x, y, xScale, yScale, color, text, drawFlags);
  return S_OK;
}

Status TextureFont::DrawScaled(float x, float y, float xScale, float yScale, uint32_t color,
                               const char* text, uint32_t drawFlags) {
  if (!device) return E_FAIL;
  // Before the buffers exist (or once they are released), or without glyphs,
  // there is nothing to draw with.
  if (!vertexBuffer || !texture || savedStateBlock == 0 || drawStateBlock == 0) return E_FAIL;

  // The capture must come before the apply, or the font's own states would be saved as the
  // caller's.
  device->CaptureStateBlock(savedStateBlock);
  device->ApplyStateBlock(drawStateBlock);
  device->SetVertexShader(SCREEN_VERTEX_FVF);
  device->SetStreamSource(0, vertexBuffer.get(), sizeof(ScreenVertex));
  // Set after the draw block, which selects point sampling. Both filters are covered by the saved
  // block, so they are restored too.
  if (drawFlags & TEXT_FILTERED) {
    device->SetTextureStageState(0, TSS_MINFILTER, TEXF_LINEAR);
    device->SetTextureStageState(0, TSS_MAGFILTER, TEXF_LINEAR);
  }

  const float startX = x;
  const float lineHeight =
      (glyphCoords[0][3] - glyphCoords[0][1]) * static_cast<float>(textureHeight);
  void* locked = nullptr;
  Status status = vertexBuffer->Lock(0, 0, &locked, LOCK_DISCARD);
  uint32_t triangles = 0;
  ScreenVertex quad[6];
  for (const char* p = text ? text : ""; *p && Succeeded(status); ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // A newline only moves the pen: its code, 10, is below FIRST_CHAR, so the next test skips it.
    if (c == '\n') {
      x = startX;
      y += lineHeight;
    }
    if (!IsGlyphChar(c)) continue;
    const float* r = glyphCoords[c - FIRST_CHAR];
    const float left = r[0], top = r[1], right = r[2], bottom = r[3];
    const float w = (right - left) * static_cast<float>(textureWidth) / textScale / xScale;
    const float h = (bottom - top) * static_cast<float>(textureHeight) / textScale / yScale;
    // Direct3D 8 puts pixel centres on whole coordinates, so the quad moves by half a pixel to
    // line texels up with pixels.
    const float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x + w - 0.5f, y1 = y + h - 0.5f;
    // The sampled area is drawn in slightly, to keep filtering off the neighbouring glyphs. In a
    // texture 256 wide, 0.001 is about a quarter of a texel.
    const float u0 = left + 0.001f, v0 = top + 0.001f;
    const float u1 = right - 0.0015f, v1 = bottom - 0.0015f;
    // Both triangles run clockwise on the screen; the other direction would be removed by
    // CULL_CCW.
    quad[0] = {x0, y1, 0.9f, 1.0f, color, u0, v1};
    quad[1] = {x0, y0, 0.9f, 1.0f, color, u0, v0};
    quad[2] = {x1, y1, 0.9f, 1.0f, color, u1, v1};
    quad[3] = {x1, y0, 0.9f, 1.0f, color, u1, v0};
    quad[4] = {x1, y1, 0.9f, 1.0f, color, u1, v1};
    quad[5] = {x0, y0, 0.9f, 1.0f, color, u0, v0};
    std::memcpy(static_cast<uint8_t*>(locked) + triangles * 3 * sizeof(ScreenVertex), quad,
                sizeof quad);
    triangles += 2;
    // Fifty characters fill the buffer's 300 vertices exactly.
    if (triangles * 3 > BUFFER_VERTICES - 6) {
      // The buffer must be unlocked before it is drawn. Locking again with LOCK_DISCARD gives
      // fresh memory, so the batch just submitted keeps its vertices.
      vertexBuffer->Unlock();
      device->DrawPrimitive(PT_TRIANGLELIST, 0, triangles);
      triangles = 0;
      status = vertexBuffer->Lock(0, 0, &locked, LOCK_DISCARD);
    }
    x += w;
  }
  // After a failed lock there is nothing to unlock or draw, but the caller's state is still
  // restored below.
  if (Succeeded(status)) {
    vertexBuffer->Unlock();
    if (triangles > 0) device->DrawPrimitive(PT_TRIANGLELIST, 0, triangles);
  }

  device->ApplyStateBlock(savedStateBlock);
  return Succeeded(status) ? S_OK : status;
}
