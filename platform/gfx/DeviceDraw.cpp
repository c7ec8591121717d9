// The draws: each checks what Direct3D checks, sets the concerns of the
// pipeline the device state has changed since the last draw, points GL's
// arrays at a buffer object and draws from it. User-pointer draws stream
// their vertices and indices through one ring each.

#include <cstring>

#include "platform/emu/gfx/Device.h"
#include "platform/gfx/DeviceGl.h"

namespace platform::gfx {

namespace {

uint32_t VerticesFor(PrimitiveType type, uint32_t primitives) {
  switch (type) {
    case PT_POINTLIST:
      return primitives;
    case PT_LINELIST:
      return primitives * 2;
    case PT_LINESTRIP:
      return primitives + 1;
    case PT_TRIANGLELIST:
      return primitives * 3;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN:
      return primitives + 2;
    default:
      return 0;
  }
}

GLenum Primitive(PrimitiveType type) {
  switch (type) {
    case PT_POINTLIST:
      return GL_POINTS;
    case PT_LINELIST:
      return GL_LINES;
    case PT_LINESTRIP:
      return GL_LINE_STRIP;
    case PT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case PT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
    default:
      return GL_TRIANGLES;
  }
}

// Whether every vertex of the run has a reciprocal w of exactly 1, so that
// its x, y and z can go to GL as they are.
bool UnitRhw(const uint8_t* vertices, uint32_t count, uint32_t stride) {
  for (uint32_t i = 0; i < count; ++i) {
    float rhw;
    std::memcpy(&rhw, vertices + size_t{i} * stride + 12, 4);
    if (rhw != 1.0f) return false;
  }
  return true;
}

// The largest index of the list, or -1 when one reaches `limit` or beyond.
int64_t LargestIndex(const void* indices, Format format, uint32_t count, uint64_t limit) {
  int64_t largest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t index;
    if (format == FMT_INDEX16) {
      uint16_t v;
      std::memcpy(&v, static_cast<const uint8_t*>(indices) + 2 * i, 2);
      index = v;
    } else {
      std::memcpy(&index, static_cast<const uint8_t*>(indices) + 4 * i, 4);
    }
    if (index >= limit) return -1;
    largest = std::max<int64_t>(largest, index);
  }
  return largest;
}

// The arrays of a vertex layout, read from `buffer` at offset 0 with
// `stride`; `positionSize` 4 reads homogeneous positions.
void BindVertexInput(Device::Gl& gl, const DeviceState& s, const VertexLayout& layout,
                     uint32_t buffer, uint32_t stride, int positionSize) {
  GlState& g = gl.state;
  g.BindArrayBuffer(buffer);
  g.ClientState(GL_VERTEX_ARRAY, 0, true);
  g.ArrayPointer(GL_VERTEX_ARRAY, 0, positionSize, GL_FLOAT, stride, 0);
  const bool normals = layout.normal && !layout.pretransformed;
  g.ClientState(GL_NORMAL_ARRAY, 0, normals);
  if (normals) {
    g.ArrayPointer(GL_NORMAL_ARRAY, 0, 3, GL_FLOAT, stride, layout.normal);
  } else {
    g.CurrentNormal(0, 0, 0);
  }
  // ARGB words are B, G, R, A bytes in memory.
  g.ClientState(GL_COLOR_ARRAY, 0, layout.diffuse != 0);
  if (layout.diffuse) {
    g.ArrayPointer(GL_COLOR_ARRAY, 0, GL_BGRA, GL_UNSIGNED_BYTE, stride, layout.diffuse);
  } else {
    g.CurrentColor(1, 1, 1, 1);
  }
  g.ClientState(GL_SECONDARY_COLOR_ARRAY, 0, layout.specular != 0);
  if (layout.specular) {
    g.ArrayPointer(GL_SECONDARY_COLOR_ARRAY, 0, GL_BGRA, GL_UNSIGNED_BYTE, stride, layout.specular);
  } else {
    g.CurrentSecondaryColor(0, 0, 0);
  }
  for (int unit = 0; unit < gl.textureUnits; ++unit) {
    const uint32_t set = s.stageStates[unit][TSS_TEXCOORDINDEX] & 0xFFFF;
    const bool on = unit < gl.activeStages && set < layout.texSets;
    g.ClientState(GL_TEXTURE_COORD_ARRAY, unit, on);
    if (on) {
      g.ArrayPointer(GL_TEXTURE_COORD_ARRAY, unit, static_cast<GLint>(layout.texSize[set]),
                     GL_FLOAT, stride, layout.texOffset[set]);
    } else if (unit < gl.activeStages) {
      g.CurrentTexCoord(unit, 0, 0, 0, 1);
    }
  }
}

}  // namespace

// Sets the pipeline for the device state and a draw of `layout`.
bool Device::PrepareDraw(const VertexLayout& layout) {
  if (lost_ || !gl_->context || recording_) return false;
  MakeCurrent();
  Gl& gl = *gl_;
  const uint32_t layoutKey =
      (layout.pretransformed ? 1u : 0u) | (layout.diffuse ? 2u : 0u) | (layout.specular ? 4u : 0u);
  if (layoutKey != gl.appliedLayout) {
    const bool preChanged = ((layoutKey ^ gl.appliedLayout) & 1) != 0;
    changed_ |=
        CONCERN_LIGHTING | (preChanged ? CONCERN_VIEWPORT | CONCERN_PROJECTION | CONCERN_MODELVIEW |
                                             CONCERN_LIGHTS | CONCERN_FOG
                                       : 0);
    gl.appliedLayout = layoutKey;
  }
  gl.state.BindFramebuffer(gl.Target());
  const uint32_t todo = changed_ | gl.state.stale;
  gl.state.stale = 0;
  changed_ = ApplyPipeline(gl, state_, layout, todo);
  return true;
}

// A dynamic buffer is filled anew for nearly every draw (a string of text,
// a burst of sparks): its bytes go through the stream, whose buffers are
// never remade, rather than into a store of its own that every new filling
// would have to replace. Static buffers are drawn from their own stores.
Status Device::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
  const uint32_t count = VerticesFor(type, primitiveCount);
  if (count == 0 && type > PT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
  if (primitiveCount == 0) return S_OK;
  VertexBuffer* vb = state_.stream;
  const uint32_t stride = state_.streamStride;
  if (!vb || stride == 0 || stride < VertexSize(state_.fvf)) return D3DERR_INVALIDCALL;
  if ((uint64_t{startVertex} + count) * stride > vb->GetLength()) return D3DERR_INVALIDCALL;
  const VertexLayout layout = DecodeVertexFormat(state_.fvf);
  const uint8_t* first = vb->Data() + uint64_t{startVertex} * stride;
  if (vb->IsDynamic() || (layout.pretransformed && !UnitRhw(first, count, stride))) {
    return DrawUserVertices(type, count, first, stride, nullptr, FMT_INDEX16, 0, 0);
  }
  if (!PrepareDraw(layout) || !vb->GlName()) return S_OK;
  vb->SendForDraw(startVertex * stride, count * stride);
  BindVertexInput(*gl_, state_, layout, vb->GlName(), stride, 3);
  glDrawArrays(Primitive(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
  gl_->state.DrewWithArrays();
  return S_OK;
}

Status Device::DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                    uint32_t startIndex, uint32_t primitiveCount) {
  const uint32_t count = VerticesFor(type, primitiveCount);
  if (count == 0 && type > PT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
  if (primitiveCount == 0) return S_OK;
  VertexBuffer* vb = state_.stream;
  IndexBuffer* ib = state_.indices;
  const uint32_t stride = state_.streamStride;
  if (!vb || !ib || stride == 0 || stride < VertexSize(state_.fvf)) return D3DERR_INVALIDCALL;
  const uint32_t indexSize = ib->GetFormat() == FMT_INDEX16 ? 2 : 4;
  if ((uint64_t{startIndex} + count) * indexSize > ib->GetLength()) return D3DERR_INVALIDCALL;
  const uint64_t base = state_.baseVertexIndex;
  const uint64_t available = vb->GetLength() / stride;
  if (base >= available) return D3DERR_INVALIDCALL;
  // The caller names the vertices its indices reach, as Direct3D trusts it
  // to; a range of none means the rest of the buffer.
  if (numVertices == 0) {
    minIndex = 0;
    numVertices = static_cast<uint32_t>(available - base);
  }
  if (base + minIndex + numVertices > available) return D3DERR_INVALIDCALL;
  const uint8_t* indices = ib->Data() + uint64_t{startIndex} * indexSize;
#ifndef NDEBUG
  // A debug build looks at every index too.
  if (LargestIndex(indices, ib->GetFormat(), count, uint64_t{minIndex} + numVertices) < 0) {
    return D3DERR_INVALIDCALL;
  }
#endif
  const VertexLayout layout = DecodeVertexFormat(state_.fvf);
  const uint8_t* first = vb->Data() + (base + minIndex) * stride;
  if (vb->IsDynamic() || ib->IsDynamic() ||
      (layout.pretransformed && !UnitRhw(first, numVertices, stride))) {
    return DrawUserVertices(type, numVertices, first, stride, indices, ib->GetFormat(), count,
                            minIndex);
  }
  if (!PrepareDraw(layout) || !vb->GlName() || !ib->GlName()) return S_OK;
  vb->SendForDraw(static_cast<uint32_t>((base + minIndex) * stride), numVertices * stride);
  ib->SendForDraw(startIndex * indexSize, count * indexSize);
  BindVertexInput(*gl_, state_, layout, vb->GlName(), stride, 3);
  gl_->state.BindElementBuffer(ib->GlName());
  glDrawRangeElementsBaseVertex(
      Primitive(type), minIndex, minIndex + numVertices - 1, static_cast<GLsizei>(count),
      indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
      reinterpret_cast<const void*>(uintptr_t{startIndex} * indexSize), static_cast<GLint>(base));
  gl_->state.DrewWithArrays();
  return S_OK;
}

Status Device::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                               uint32_t stride) {
  const uint32_t count = VerticesFor(type, primitiveCount);
  if (count == 0 && type > PT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
  state_.stream = nullptr;
  state_.streamStride = 0;
  if (primitiveCount == 0) return S_OK;
  if (!vertices || stride == 0 || stride < VertexSize(state_.fvf)) return D3DERR_INVALIDCALL;
  return DrawUserVertices(type, count, static_cast<const uint8_t*>(vertices), stride, nullptr,
                          FMT_INDEX16, 0, 0);
}

Status Device::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                      uint32_t primitiveCount, const void* indices,
                                      Format indexFormat, const void* vertices, uint32_t stride) {
  const uint32_t count = VerticesFor(type, primitiveCount);
  if (count == 0 && type > PT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
  state_.stream = nullptr;
  state_.streamStride = 0;
  state_.indices = nullptr;
  state_.baseVertexIndex = 0;
  if (primitiveCount == 0) return S_OK;
  if (!vertices || !indices || stride == 0 || stride < VertexSize(state_.fvf) || numVertices == 0 ||
      (indexFormat != FMT_INDEX16 && indexFormat != FMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  // The caller's memory is read only where its indices say: none may reach
  // past the vertices it names.
  if (LargestIndex(indices, indexFormat, count, uint64_t{minIndex} + numVertices) < 0) {
    return D3DERR_INVALIDCALL;
  }
  return DrawUserVertices(type, numVertices,
                          static_cast<const uint8_t*>(vertices) + uint64_t{minIndex} * stride,
                          stride, indices, indexFormat, count, minIndex);
}

// Draws `vertexCount` vertices from memory, which stand for the vertex
// indices from `firstIndex` on: streamed through the ring, pre-transformed
// ones made homogeneous first unless their reciprocal w is 1.
Status Device::DrawUserVertices(PrimitiveType type, uint32_t vertexCount, const uint8_t* vertices,
                                uint32_t stride, const void* indices, Format indexFormat,
                                uint32_t indexCount, uint32_t firstIndex) {
  const VertexLayout layout = DecodeVertexFormat(state_.fvf);
  if (!PrepareDraw(layout)) return S_OK;
  Gl& gl = *gl_;
  const size_t bytes = size_t{vertexCount} * stride;
  int positionSize = 3;
  if (layout.pretransformed && !UnitRhw(vertices, vertexCount, stride)) {
    // (x, y, z) at 1 / rhw as a homogeneous point keeps texturing perspective-correct.
    gl.scratch.assign(vertices, vertices + bytes);
    for (uint32_t i = 0; i < vertexCount; ++i) {
      float p[4];
      uint8_t* v = gl.scratch.data() + size_t{i} * stride;
      std::memcpy(p, v, sizeof p);
      const float w = (p[3] != 0.0f) ? 1.0f / p[3] : 1.0f;
      const float homogeneous[4] = {p[0] * w, p[1] * w, p[2] * w, w};
      std::memcpy(v, homogeneous, sizeof homogeneous);
    }
    vertices = gl.scratch.data();
    positionSize = 4;
  }
  const size_t offset = gl.vertexRing.Write(gl.state, vertices, bytes, stride);
  const auto first = static_cast<GLint>(offset / stride);
  BindVertexInput(gl, state_, layout, gl.vertexRing.Buffer(), stride, positionSize);
  if (indices) {
    const uint32_t indexSize = indexFormat == FMT_INDEX16 ? 2 : 4;
    const size_t at =
        gl.indexRing.Write(gl.state, indices, size_t{indexCount} * indexSize, indexSize);
    glDrawRangeElementsBaseVertex(
        Primitive(type), firstIndex, firstIndex + vertexCount - 1, static_cast<GLsizei>(indexCount),
        indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, reinterpret_cast<const void*>(at),
        first - static_cast<GLint>(firstIndex));
  } else {
    glDrawArrays(Primitive(type), first, static_cast<GLsizei>(vertexCount));
  }
  gl.state.DrewWithArrays();
  return S_OK;
}

}  // namespace platform::gfx
