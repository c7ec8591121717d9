// Direct3D's fixed-function pipeline carried onto GL's, one function per
// concern: transforms, lighting, fog, the rasteriser and its tests, blending,
// and each texture stage. Every GL value goes through the record of GL state,
// so an unchanged value sends nothing. An enumerated state set outside
// Direct3D 8's list of values draws as that state's default.

#include <algorithm>

#include "platform/emu/gfx/MatrixMath.h"
#include "platform/gfx/DeviceGl.h"

namespace platform::gfx {

namespace {

// Direct3D packs alpha into the top byte and red, green and blue below it, while GL takes floats
// in the order red, green, blue, alpha. 0x80FF0000 becomes {1, 0, 0, 0.502}, the last being 128 /
// 255.
void ColorOf(uint32_t argb, float out[4]) {
  out[0] = ((argb >> 16) & 0xFF) / 255.0f;
  out[1] = ((argb >> 8) & 0xFF) / 255.0f;
  out[2] = (argb & 0xFF) / 255.0f;
  out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

// A value of an enumerated state, or the state's default when the value is
// not in Direct3D's list (first ..= last).
uint32_t Listed(uint32_t value, uint32_t first, uint32_t last, uint32_t fallback) {
  // Both ends of the range count as listed. The fallback is answered unchecked, so callers that
  // index a table with the result must pass one that lies in the range themselves.
  return value >= first && value <= last ? value : fallback;
}

// The table follows the order of Direct3D's values, from CMP_NEVER to CMP_ALWAYS, so the distance
// from CMP_NEVER is the index. Reordering it would silently swap comparisons.
GLenum CompareFunc(uint32_t cmp, uint32_t fallback) {
  static const GLenum GL_FUNCS[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return GL_FUNCS[Listed(cmp, CMP_NEVER, CMP_ALWAYS, fallback) - CMP_NEVER];
}

// BLEND_ONE has no case of its own and takes the default. The two "both" values would end there
// too, so ApplyBlend replaces them with plain factors before it calls this.
GLenum BlendFactor(uint32_t blend) {
  switch (blend) {
    case BLEND_ZERO:
      return GL_ZERO;
    case BLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

// The saturating operations are GL's plain ones and the wrapping operations its _WRAP ones: in 8
// bits, 255 counted up stays 255 with INCRSAT and becomes 0 with INCR. Keep and unlisted values
// take the default.
GLenum StencilOperation(uint32_t op) {
  switch (op) {
    case STENCILOP_ZERO:
      return GL_ZERO;
    case STENCILOP_REPLACE:
      return GL_REPLACE;
    case STENCILOP_INCRSAT:
      return GL_INCR;
    case STENCILOP_DECRSAT:
      return GL_DECR;
    case STENCILOP_INVERT:
      return GL_INVERT;
    case STENCILOP_INCR:
      return GL_INCR_WRAP;
    case STENCILOP_DECR:
      return GL_DECR_WRAP;
    default:
      return GL_KEEP;
  }
}

// Clamping goes to the edge texel, so that linear filtering at the border of a texture does not
// mix in the border colour. That colour shows only with TADDRESS_BORDER.
GLint Address(uint32_t address) {
  switch (address) {
    case TADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case TADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    case TADDRESS_MIRRORONCE:
      return GL_MIRROR_CLAMP_TO_EDGE;
    default:
      return GL_REPEAT;
  }
}

// --- transforms ---------------------------------------------------------

// Pre-transformed vertices are in back-buffer pixels, whose centres lie on
// whole coordinates; GL's lie on halves. They go up by 1/128 of a pixel more,
// so that an edge through pixel centres fills as Direct3D's top-left rule
// has it (a top edge takes its row, a bottom edge leaves it) although GL's
// rows run the other way.
Matrix ScreenProjection(const Device::Gl& gl) {
  const float w = static_cast<float>(gl.fbWidth), h = static_cast<float>(gl.fbHeight);
  Matrix screen{};
  // Translations sit in the last row, as for row vectors, which is the memory order GL reads as
  // columns. At a width of 640, x = 0 lands on 1/640 - 1, the centre of GL's first column (window
  // x 0.5), and x = 639 on 639/640, the centre of its last (639.5).
  screen.m[0][0] = 2.0f / w;
  screen.m[3][0] = 1.0f / w - 1.0f;
  screen.m[1][1] = -2.0f / h;
  // Y is turned over here, since GL's rows count up from the bottom. At a height of 480, y = 0
  // comes out at window y 480 - 0.5 + 1/128, the centre of the top row plus the small lift.
  screen.m[3][1] = 1.0f - 1.0f / h + (2.0f / 128.0f) / h;
  // Depth 0..1 is stretched to GL's -1..1, and the 0..1 depth range set by ApplyViewport undoes
  // it: 0.25 becomes -0.5 and is stored as 0.25 again. The vertex's w passes through unchanged.
  screen.m[2][2] = 2.0f;
  screen.m[3][2] = -1.0f;
  screen.m[3][3] = 1.0f;
  return screen;
}

// The result depends on the kind of vertex as well as on the viewport, so a draw that switches
// between pre-transformed and ordinary vertices needs this concern applied again even when the
// viewport has not changed.
void ApplyViewport(Device::Gl& gl, const DeviceState& s, bool pre) {
  GlState& g = gl.state;
  const Viewport& vp = s.viewport;
  // Direct3D measures y down from the top and GL up from the bottom, so GL's origin is the lower
  // edge of the area: with a buffer 480 high, y = 10 and height = 100 give 370.
  const auto top = static_cast<GLint>(gl.fbHeight - vp.y - vp.height);
  if (pre) {
    // Screen vertices are not clipped to the viewport but cut to it.
    g.Viewport(0, 0, static_cast<GLsizei>(gl.fbWidth), static_cast<GLsizei>(gl.fbHeight),
               CONCERN_VIEWPORT);
    // These vertices carry their final depth already. Applying the viewport's minZ and maxZ would
    // scale it a second time.
    g.DepthRange(0.0, 1.0, CONCERN_VIEWPORT);
    g.Enable(GL_SCISSOR_TEST, true, CONCERN_VIEWPORT);
    g.Scissor(static_cast<GLint>(vp.x), top, static_cast<GLsizei>(vp.width),
              static_cast<GLsizei>(vp.height), CONCERN_VIEWPORT);
  } else {
    // Ordinary vertices are clipped to the viewport volume. The rectangle left by an earlier
    // pre-transformed draw must not go on cutting them.
    g.Enable(GL_SCISSOR_TEST, false, CONCERN_VIEWPORT);
    g.Viewport(static_cast<GLint>(vp.x), top, static_cast<GLsizei>(vp.width),
               static_cast<GLsizei>(vp.height), CONCERN_VIEWPORT);
    g.DepthRange(vp.minZ, vp.maxZ, CONCERN_VIEWPORT);
  }
}

void ApplyProjection(Device::Gl& gl, const DeviceState& s, bool pre) {
  if (pre) {
    const Matrix screen = ScreenProjection(gl);
    gl.state.LoadMatrix(GL_PROJECTION, &screen.m[0][0], CONCERN_PROJECTION);
    return;
  }
  // Direct3D projects depth onto 0..w, GL onto -w..w: z' = 2z - w.
  Matrix fixDepth{};
  // With row vectors, column 2 makes the new z from 2 times z minus w: z = 0 goes to -w and z = w
  // stays at w. The other columns leave x, y and w alone.
  fixDepth.m[0][0] = 1;
  fixDepth.m[1][1] = 1;
  fixDepth.m[2][2] = 2;
  fixDepth.m[3][2] = -1;
  fixDepth.m[3][3] = 1;
  // The depth change comes second, so it works on clip coordinates whatever kind of projection was
  // set.
  const Matrix projection = MatrixMultiply(s.projection, fixDepth);
  gl.state.LoadMatrix(GL_PROJECTION, &projection.m[0][0], CONCERN_PROJECTION);
}

void ApplyModelView(Device::Gl& gl, const DeviceState& s, bool pre) {
  // GL has one matrix where Direct3D has two, so world and view are joined, world first.
  // Pre-transformed vertices need neither, as ScreenProjection does all their work.
  const Matrix m = pre ? MatrixIdentity() : MatrixMultiply(s.world, s.view);
  gl.state.LoadMatrix(GL_MODELVIEW, &m.m[0][0], CONCERN_MODELVIEW);
}

// --- lighting -------------------------------------------------------------

// Lights are given in world space: their GL positions are set under the
// view transform alone. Only the enabled lights are walked, in index order.
void ApplyLights(Device::Gl& gl, const DeviceState& s) {
  GlState& g = gl.state;
  const bool specular = s.renderStates[RS_SPECULARENABLE] != 0;
  // GL transforms a light's position and spot direction by the model-view matrix current at the
  // call, so the view has to be loaded before the loop. It stays loaded afterwards, and
  // ApplyPipeline must put the world back before drawing.
  g.LoadMatrix(GL_MODELVIEW, &s.view.m[0][0], CONCERN_MODELVIEW);
  int used = 0;
  for (const auto& [index, slot] : s.lights) {
    // Enabled lights are packed into GL's from the first: indices 3 and 7 become GL_LIGHT0 and
    // GL_LIGHT1. Once maxLights are in use, enabled lights with higher indices are left out.
    if (!slot.enabled || used >= gl.maxLights) continue;
    const int id = used++;
    const Light& l = slot.light;
    const float black[4] = {0, 0, 0, 1};
    g.Enable(GL_LIGHT0 + id, true, CONCERN_LIGHTS);
    g.Light(id, GL_AMBIENT, &l.ambient.r, 4, CONCERN_LIGHTS);
    g.Light(id, GL_DIFFUSE, &l.diffuse.r, 4, CONCERN_LIGHTS);
    // With specular off the light's highlight is made black here, so a change of RS_SPECULARENABLE
    // concerns the lights as well as the material and the lighting model.
    g.Light(id, GL_SPECULAR, specular ? &l.specular.r : black, 4, CONCERN_LIGHTS);
    const float none = 0.0f, one = 1.0f, half = 180.0f;
    if (l.type == LIGHT_DIRECTIONAL) {
      // Direct3D gives the way the light travels, GL the way towards the light, with w = 0 marking
      // it as infinitely far. Light falling along (0, -1, 0) is therefore placed at (0, 1, 0, 0).
      const float position[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
      g.Light(id, GL_POSITION, position, 4, CONCERN_LIGHTS);
      // GL keeps each light's parameters between draws, and this GL light may have served a spot
      // or a fading light before. The cone and the attenuation are therefore reset, not left out.
      g.Light(id, GL_SPOT_CUTOFF, &half, 1, CONCERN_LIGHTS);
      g.Light(id, GL_CONSTANT_ATTENUATION, &one, 1, CONCERN_LIGHTS);
      g.Light(id, GL_LINEAR_ATTENUATION, &none, 1, CONCERN_LIGHTS);
      g.Light(id, GL_QUADRATIC_ATTENUATION, &none, 1, CONCERN_LIGHTS);
      continue;
    }
    const float position[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
    g.Light(id, GL_POSITION, position, 4, CONCERN_LIGHTS);
    // GL divides by the sum of the attenuation terms. With all three zero that divisor would be
    // zero, so the constant term becomes 1 and the light shines at full strength at any distance.
    const bool unattenuated = l.attenuation0 == 0 && l.attenuation1 == 0 && l.attenuation2 == 0;
    g.Light(id, GL_CONSTANT_ATTENUATION, unattenuated ? &one : &l.attenuation0, 1, CONCERN_LIGHTS);
    g.Light(id, GL_LINEAR_ATTENUATION, &l.attenuation1, 1, CONCERN_LIGHTS);
    g.Light(id, GL_QUADRATIC_ATTENUATION, &l.attenuation2, 1, CONCERN_LIGHTS);
    if (l.type == LIGHT_SPOT) {
      // Phi is the whole cone in radians, GL's cutoff half of it in degrees: 1.5708 (a right
      // angle) gives 45. GL accepts 0 to 90, or exactly 180 for no cone, hence the clamp.
      const float cutoff = std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f);
      // GL raises an error for a spot exponent outside 0..128 and would keep the old one.
      const float exponent = std::clamp(l.falloff, 0.0f, 128.0f);
      g.Light(id, GL_SPOT_DIRECTION, &l.direction.x, 3, CONCERN_LIGHTS);
      g.Light(id, GL_SPOT_CUTOFF, &cutoff, 1, CONCERN_LIGHTS);
      g.Light(id, GL_SPOT_EXPONENT, &exponent, 1, CONCERN_LIGHTS);
    } else {
      g.Light(id, GL_SPOT_CUTOFF, &half, 1, CONCERN_LIGHTS);
    }
  }
  // Only the lights the last draw left on need switching off.
  const int previously = gl.appliedLights < 0 ? gl.maxLights : gl.appliedLights;
  for (int i = used; i < previously; ++i) g.Enable(GL_LIGHT0 + i, false, CONCERN_LIGHTS);
  // This count has to match the lights GL now has on; one set too low would leave a light burning
  // in later draws.
  gl.appliedLights = used;
}

void ApplyMaterial(Device::Gl& gl, const DeviceState& s) {
  GlState& g = gl.state;
  const Material& m = s.material;
  const float black[4] = {0, 0, 0, 1};
  // GL refuses a shininess outside 0..128, so a larger power is held at 128.
  const float shininess = std::clamp(m.power, 0.0f, 128.0f);
  g.Material(GL_AMBIENT, &m.ambient.r, 4, CONCERN_MATERIAL);
  g.Material(GL_DIFFUSE, &m.diffuse.r, 4, CONCERN_MATERIAL);
  g.Material(GL_SPECULAR, s.renderStates[RS_SPECULARENABLE] ? &m.specular.r : black, 4,
             CONCERN_MATERIAL);
  g.Material(GL_EMISSION, &m.emissive.r, 4, CONCERN_MATERIAL);
  g.Material(GL_SHININESS, &shininess, 1, CONCERN_MATERIAL);
}

// Needs the draw's layout as well as the render states: whether the vertices carry diffuse or
// specular colours decides what GL takes from them. A change of vertex format can thus call for
// this concern with no render state changed.
void ApplyLighting(Device::Gl& gl, const DeviceState& s, const VertexLayout& layout, bool lit) {
  GlState& g = gl.state;
  const uint32_t* rs = s.renderStates;
  const bool specular = rs[RS_SPECULARENABLE] != 0;
  g.Enable(GL_LIGHTING, lit, CONCERN_LIGHTING);
  // Unlit vertices add their specular colour after texturing when enabled.
  g.Enable(GL_COLOR_SUM, !lit && specular && layout.specular, CONCERN_LIGHTING);
  if (!lit) {
    g.Enable(GL_COLOR_MATERIAL, false, CONCERN_LIGHTING);
    g.Enable(GL_NORMALIZE, false, CONCERN_LIGHTING);
    return;
  }
  float ambient[4];
  ColorOf(rs[RS_AMBIENT], ambient);
  g.LightModelAmbient(ambient, CONCERN_LIGHTING);
  g.LightModel(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[RS_LOCALVIEWER] ? GL_TRUE : GL_FALSE,
               CONCERN_LIGHTING);
  // A separate specular colour skips the texture stages and is added after them, so a dark texture
  // does not dim the highlight. It does for lit draws what the colour sum above does for unlit
  // ones.
  g.LightModel(GL_LIGHT_MODEL_COLOR_CONTROL,
               specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR, CONCERN_LIGHTING);
  // The vertex colour stands in for the material colours that name it.
  const bool vertexColor = rs[RS_COLORVERTEX] && layout.diffuse;
  // Each source falls back to its own default: the vertex colour for diffuse, the material for
  // ambient and emissive. Without a diffuse colour in the vertex, whose offset is then 0, every
  // source is the material.
  auto fromVertex = [&](RenderState state, uint32_t fallback) {
    return vertexColor && Listed(rs[state], MCS_MATERIAL, MCS_COLOR2, fallback) == MCS_COLOR1;
  };
  const bool diffuse = fromVertex(RS_DIFFUSEMATERIALSOURCE, MCS_COLOR1);
  const bool ambientToo = fromVertex(RS_AMBIENTMATERIALSOURCE, MCS_MATERIAL);
  const bool emissive = fromVertex(RS_EMISSIVEMATERIALSOURCE, MCS_MATERIAL);
  if (diffuse || ambientToo || emissive) {
    // GL lets the vertex colour drive one choice of material colours at a time, so diffuse and
    // ambient together need the combined value. The choice is made before the switch below,
    // because enabling GL_COLOR_MATERIAL at once copies the current colour into whatever is
    // chosen.
    g.ColorMaterial(diffuse && ambientToo ? GL_AMBIENT_AND_DIFFUSE
                    : diffuse             ? GL_DIFFUSE
                    : ambientToo          ? GL_AMBIENT
                                          : GL_EMISSION,
                    CONCERN_LIGHTING);
  }
  g.Enable(GL_COLOR_MATERIAL, diffuse || ambientToo || emissive, CONCERN_LIGHTING);
  // Normals pass through the model-view matrix, so a world transform that scales would change the
  // brightness of lit surfaces unless GL makes them unit length again.
  g.Enable(GL_NORMALIZE, rs[RS_NORMALIZENORMALS] != 0, CONCERN_LIGHTING);
}

// --- fog ------------------------------------------------------------------

// Table fog when a table mode is set, else vertex fog; both by the eye
// distance. Pre-transformed vertices are not fogged.
void ApplyFog(Device::Gl& gl, const DeviceState& s, bool pre) {
  GlState& g = gl.state;
  const uint32_t* rs = s.renderStates;
  // A table mode wins over a vertex mode. With the table at FOG_NONE and the vertex mode at
  // FOG_LINEAR, the fog is linear; with both at FOG_NONE there is none, even when fog is enabled.
  const uint32_t table = Listed(rs[RS_FOGTABLEMODE], FOG_NONE, FOG_LINEAR, FOG_NONE);
  const uint32_t mode =
      table != FOG_NONE ? table : Listed(rs[RS_FOGVERTEXMODE], FOG_NONE, FOG_LINEAR, FOG_NONE);
  const bool on = !pre && rs[RS_FOGENABLE] && mode != FOG_NONE;
  g.Enable(GL_FOG, on, CONCERN_FOG);
  if (!on) return;
  float color[4];
  ColorOf(rs[RS_FOGCOLOR], color);
  g.FogColor(color, CONCERN_FOG);
  // Makes GL take the fog distance from the fragment's depth in eye space and not from a fog
  // coordinate sent with each vertex.
  g.Fogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH, CONCERN_FOG);
  g.Fogi(GL_FOG_MODE,
         mode == FOG_EXP    ? GL_EXP
         : mode == FOG_EXP2 ? GL_EXP2
                            : GL_LINEAR,
         CONCERN_FOG);
  // Render states are 32-bit words, and these hold the bits of a float: 0x3F800000 means 1.0. A
  // plain conversion to float would give a huge distance. Start and end matter to linear fog only,
  // density to the exponential modes only.
  g.Fogf(GL_FOG_START, BitsToFloat(rs[RS_FOGSTART]), CONCERN_FOG);
  g.Fogf(GL_FOG_END, BitsToFloat(rs[RS_FOGEND]), CONCERN_FOG);
  g.Fogf(GL_FOG_DENSITY, BitsToFloat(rs[RS_FOGDENSITY]), CONCERN_FOG);
  // Table fog is worked out per pixel in Direct3D, and the hint asks GL for the same; vertex fog
  // may be interpolated between vertices.
  g.FogHint(table != FOG_NONE ? GL_NICEST : GL_FASTEST, CONCERN_FOG);
}

// --- rasteriser, tests and blending ----------------------------------------

// Direct3D's front faces are clockwise on screen.
void ApplyRaster(Device::Gl& gl, const DeviceState& s) {
  GlState& g = gl.state;
  const uint32_t* rs = s.renderStates;
  const uint32_t cull = Listed(rs[RS_CULLMODE], CULL_NONE, CULL_CCW, CULL_CCW);
  g.FrontFace(GL_CW, CONCERN_RASTER);
  g.Enable(GL_CULL_FACE, cull != CULL_NONE, CONCERN_RASTER);
  // With clockwise faces as the front, culling the counter-clockwise ones, which is also the
  // default, means GL's back faces.
  if (cull != CULL_NONE) g.CullFace(cull == CULL_CCW ? GL_BACK : GL_FRONT, CONCERN_RASTER);
  const uint32_t fill = Listed(rs[RS_FILLMODE], FILL_POINT, FILL_SOLID, FILL_SOLID);
  g.PolygonMode(fill == FILL_POINT       ? GL_POINT
                : fill == FILL_WIREFRAME ? GL_LINE
                                         : GL_FILL,
                CONCERN_RASTER);
  g.ShadeModel(rs[RS_SHADEMODE] == SHADE_FLAT ? GL_FLAT : GL_SMOOTH, CONCERN_RASTER);
  // The size is a float stored by its bits. Zero or less still draws a point one pixel wide, and
  // sizes stop at 64.
  g.PointSize(std::clamp(BitsToFloat(rs[RS_POINTSIZE]), 1.0f, 64.0f), CONCERN_RASTER);
}

void ApplyDepth(Device::Gl& gl, const DeviceState& s) {
  GlState& g = gl.state;
  const uint32_t* rs = s.renderStates;
  // Without a depth buffer the test stays off whatever the state says. Any value but ZB_FALSE
  // turns it on.
  const bool on = gl.hasDepth && rs[RS_ZENABLE] != ZB_FALSE;
  g.Enable(GL_DEPTH_TEST, on, CONCERN_DEPTH);
  // GL writes no depth while the test is off, so the function and the write mask can stay as they
  // were.
  if (!on) return;
  g.DepthFunc(CompareFunc(rs[RS_ZFUNC], CMP_LESSEQUAL), CONCERN_DEPTH);
  g.DepthMask(rs[RS_ZWRITEENABLE] != 0, CONCERN_DEPTH);
}

void ApplyStencil(Device::Gl& gl, const DeviceState& s) {
  GlState& g = gl.state;
  const uint32_t* rs = s.renderStates;
  // The same flag guards the stencil test, so a back buffer made without depth has no stencil test
  // either.
  const bool on = gl.hasDepth && rs[RS_STENCILENABLE];
  g.Enable(GL_STENCIL_TEST, on, CONCERN_STENCIL);
  if (!on) return;
  g.StencilFunc(CompareFunc(rs[RS_STENCILFUNC], CMP_ALWAYS), static_cast<GLint>(rs[RS_STENCILREF]),
                rs[RS_STENCILMASK], CONCERN_STENCIL);
  g.StencilOp(StencilOperation(rs[RS_STENCILFAIL]), StencilOperation(rs[RS_STENCILZFAIL]),
              StencilOperation(rs[RS_STENCILPASS]), CONCERN_STENCIL);
  g.StencilMask(rs[RS_STENCILWRITEMASK], CONCERN_STENCIL);
}

void ApplyAlphaTest(Device::Gl& gl, const DeviceState& s) {
  GlState& g = gl.state;
  const uint32_t* rs = s.renderStates;
  g.Enable(GL_ALPHA_TEST, rs[RS_ALPHATESTENABLE] != 0, CONCERN_ALPHA_TEST);
  if (!rs[RS_ALPHATESTENABLE]) return;
  // Only the low byte of the reference counts, brought to the 0..1 scale that GL compares alpha
  // on: 0x80 becomes 0.502, and 0x180 gives the same.
  g.AlphaFunc(CompareFunc(rs[RS_ALPHAFUNC], CMP_ALWAYS), (rs[RS_ALPHAREF] & 0xFF) / 255.0f,
              CONCERN_ALPHA_TEST);
}

void ApplyBlend(Device::Gl& gl, const DeviceState& s) {
  GlState& g = gl.state;
  const uint32_t* rs = s.renderStates;
  g.Enable(GL_BLEND, rs[RS_ALPHABLENDENABLE] != 0, CONCERN_BLEND);
  if (!rs[RS_ALPHABLENDENABLE]) return;
  // The two "both" values set the destination too and are source values only.
  uint32_t src = Listed(rs[RS_SRCBLEND], BLEND_ZERO, BLEND_BOTHINVSRCALPHA, BLEND_ONE);
  uint32_t dst = Listed(rs[RS_DESTBLEND], BLEND_ZERO, BLEND_SRCALPHASAT, BLEND_ZERO);
  // The pairs are taken apart before BlendFactor, which has no case for them, and the destination
  // state is overridden: BLEND_BOTHSRCALPHA blends by source alpha and its inverse whatever
  // RS_DESTBLEND holds.
  if (src == BLEND_BOTHSRCALPHA) {
    src = BLEND_SRCALPHA;
    dst = BLEND_INVSRCALPHA;
  } else if (src == BLEND_BOTHINVSRCALPHA) {
    src = BLEND_INVSRCALPHA;
    dst = BLEND_SRCALPHA;
  }
  g.BlendFunc(BlendFactor(src), BlendFactor(dst), CONCERN_BLEND);
  static const GLenum EQUATIONS[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT,
                                     GL_MIN, GL_MAX};
  // Direct3D numbers these operations from 1, so BLENDOP_ADD picks entry 0. The table has to keep
  // Direct3D's order.
  g.BlendEquation(EQUATIONS[Listed(rs[RS_BLENDOP], BLENDOP_ADD, BLENDOP_MAX, BLENDOP_ADD) - 1],
                  CONCERN_BLEND);
}

void ApplyColorWrite(Device::Gl& gl, const DeviceState& s) {
  // Alpha writing stays on whatever the state's alpha bit says: the back buffer is RGB and has no
  // alpha to protect.
  const uint32_t writes = s.renderStates[RS_COLORWRITEENABLE];
  gl.state.ColorMask((writes & COLORWRITEENABLE_RED) != 0, (writes & COLORWRITEENABLE_GREEN) != 0,
                     (writes & COLORWRITEENABLE_BLUE) != 0, true, CONCERN_COLOR_WRITE);
}

// --- texture stages --------------------------------------------------------

// Whether an operation reads its first, second and third (arg0) argument.
void ArgumentsRead(uint32_t op, bool* arg1, bool* arg2, bool* arg0) {
  *arg1 = op != TOP_SELECTARG2;
  *arg2 = op != TOP_SELECTARG1;
  *arg0 = op == TOP_MULTIPLYADD || op == TOP_LERP;
}

// The last two operations weigh by the texture's alpha even when no argument names the texture.
// The mask drops the modifiers, so a complemented texture still counts as read.
bool ReadsTexture(uint32_t op, uint32_t a1, uint32_t a2, uint32_t a0) {
  bool r1, r2, r0;
  ArgumentsRead(op, &r1, &r2, &r0);
  return (r1 && (a1 & TA_SELECTMASK) == TA_TEXTURE) || (r2 && (a2 & TA_SELECTMASK) == TA_TEXTURE) ||
         (r0 && (a0 & TA_SELECTMASK) == TA_TEXTURE) || op == TOP_BLENDTEXTUREALPHA ||
         op == TOP_BLENDTEXTUREALPHAPM;
}

// An argument: a source of the list (diffuse to temp) with the complement
// and alpha-replicate modifiers; anything else is the state's default.
uint32_t Argument(uint32_t arg, uint32_t fallback) {
  // A modified argument passes whole, such as TA_TEXTURE with TA_COMPLEMENT. One unknown bit
  // rejects the entire argument and not just that bit.
  const bool listed = (arg & TA_SELECTMASK) <= TA_TEMP &&
                      (arg & ~(TA_SELECTMASK | TA_COMPLEMENT | TA_ALPHAREPLICATE)) == 0;
  return listed ? arg : fallback;
}

GLint Source(uint32_t arg) {
  // On the first unit GL_PREVIOUS is the primary colour, which agrees with Direct3D, where the
  // current colour at stage 0 is the diffuse one.
  switch (arg & TA_SELECTMASK) {
    case TA_DIFFUSE:
      return GL_PRIMARY_COLOR;
    case TA_TEXTURE:
      return GL_TEXTURE;
    case TA_TFACTOR:
      return GL_CONSTANT;
    case TA_SPECULAR:
      return GL_PRIMARY_COLOR;  // the combiners cannot read the specular colour
    default:
      return GL_PREVIOUS;  // current (and temp)
  }
}

GLint ColorOperand(uint32_t arg) {
  const bool complement = arg & TA_COMPLEMENT;
  if (arg & TA_ALPHAREPLICATE) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

GLint AlphaOperand(uint32_t arg) {
  // Alpha replication needs no case, as this half of the combiner reads nothing but alpha.
  return (arg & TA_COMPLEMENT) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
}

// One half (colour or alpha) of a stage as a GL_COMBINE set-up.
void Combine(GlState& g, int unit, bool alpha, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a0) {
  // The shift relies on the stages' concern bits lying side by side in unit order from
  // CONCERN_STAGE0.
  const uint32_t concern = CONCERN_STAGE0 << unit;
  const GLenum src[3] = {static_cast<GLenum>(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB),
                         static_cast<GLenum>(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                         static_cast<GLenum>(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
  const GLenum operand[3] = {static_cast<GLenum>(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                             static_cast<GLenum>(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                             static_cast<GLenum>(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
  auto arg = [&](int slot, uint32_t d3dArg) {
    g.TexEnvi(unit, src[slot], Source(d3dArg), concern);
    g.TexEnvi(unit, operand[slot], alpha ? AlphaOperand(d3dArg) : ColorOperand(d3dArg), concern);
  };
  // Fills a slot with a single weight: the operand is alpha even in the colour half, so red, green
  // and blue are all blended by the same amount.
  auto alphaOf = [&](int slot, GLint source) {
    g.TexEnvi(unit, src[slot], source, concern);
    g.TexEnvi(unit, operand[slot], GL_SRC_ALPHA, concern);
  };
  GLint mode = GL_MODULATE;
  float factor = 1.0f;
  switch (op) {
    case TOP_SELECTARG1:
      mode = GL_REPLACE;
      arg(0, a1);
      break;
    case TOP_SELECTARG2:
      mode = GL_REPLACE;
      // GL_REPLACE reads slot 0 alone, so the second argument has to move there.
      arg(0, a2);
      break;
    case TOP_ADD:
    case TOP_ADDSMOOTH:
      mode = GL_ADD;
      arg(0, a1);
      arg(1, a2);
      break;
    case TOP_ADDSIGNED:
    case TOP_ADDSIGNED2X:
      mode = GL_ADD_SIGNED;
      // GL_ADD_SIGNED gives a + b - 0.5, and the scale then doubles it: 0.5 and 0.6 make 0.6, or
      // 1.2 doubled, which GL clamps to 1.
      factor = op == TOP_ADDSIGNED2X ? 2.0f : 1.0f;
      arg(0, a1);
      arg(1, a2);
      break;
    case TOP_SUBTRACT:
      mode = GL_SUBTRACT;
      arg(0, a1);
      arg(1, a2);
      break;
    case TOP_BLENDDIFFUSEALPHA:
    case TOP_BLENDTEXTUREALPHA:
    case TOP_BLENDFACTORALPHA:
    case TOP_BLENDTEXTUREALPHAPM:
    case TOP_BLENDCURRENTALPHA:
      // arg1 x alpha + arg2 x (1 - alpha)
      mode = GL_INTERPOLATE;
      // GL multiplies slot 0 by the weight in slot 2 and slot 1 by what remains. With a1 = 1, a2 =
      // 0.2 and a weight of 0.25 the result is 0.25 + 0.15 = 0.4.
      arg(0, a1);
      arg(1, a2);
      alphaOf(2, op == TOP_BLENDDIFFUSEALPHA   ? GL_PRIMARY_COLOR
                 : op == TOP_BLENDFACTORALPHA  ? GL_CONSTANT
                 : op == TOP_BLENDCURRENTALPHA ? GL_PREVIOUS
                                               : GL_TEXTURE);
      break;
    case TOP_LERP:
      mode = GL_INTERPOLATE;
      arg(0, a1);
      arg(1, a2);
      // Direct3D's extra argument is the weight, so it goes last. Unlike the blends above it keeps
      // its own operand and may weigh each colour channel differently.
      arg(2, a0);
      break;
    case TOP_DOTPRODUCT3:
      // GL_DOT3_RGBA puts its result into alpha as well and makes GL ignore the alpha half. The
      // alpha combiner does not accept that mode, so it is given a valid one.
      mode = alpha ? GL_REPLACE : GL_DOT3_RGBA;
      arg(0, a1);
      arg(1, a2);
      break;
    default:  // MODULATE, 2X, 4X, and the operations GL's combiners lack
      mode = GL_MODULATE;
      // The product is scaled afterwards: 0.5 x 0.5 is 0.25, and MODULATE4X makes it 1. GL accepts
      // the scales 1, 2 and 4 only.
      factor = op == TOP_MODULATE2X ? 2.0f : op == TOP_MODULATE4X ? 4.0f : 1.0f;
      arg(0, a1);
      arg(1, a2);
      break;
  }
  g.TexEnvi(unit, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, mode, concern);
  // Sent for every operation, 1 included, because the unit would otherwise keep a scale of 2 or 4
  // from an earlier set-up.
  g.TexEnvScale(unit, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, factor, concern);
}

// Filters and addressing belong to the stage: a sampler object per set.
uint32_t SamplerFor(Device::Gl& gl, const uint32_t* ts, bool mipmapped) {
  auto filter = [](uint32_t f, uint32_t fallback) {
    return Listed(f, TEXF_NONE, TEXF_GAUSSIANCUBIC, fallback);
  };
  // A texture with a single level gets no mip filter: GL treats a texture as incomplete when its
  // filter asks for levels it lacks. The same stage can therefore need two samplers, one for each
  // kind of texture.
  const uint32_t mip = mipmapped ? filter(ts[TSS_MIPFILTER], TEXF_NONE) : TEXF_NONE;
  // The code below reads the key by position, so the order of the entries matters. Unlisted values
  // are replaced first, so that settings that draw alike share one sampler.
  const SamplerKey key{filter(ts[TSS_MINFILTER], TEXF_POINT),
                       filter(ts[TSS_MAGFILTER], TEXF_POINT),
                       mip,
                       Listed(ts[TSS_ADDRESSU], TADDRESS_WRAP, TADDRESS_MIRRORONCE, TADDRESS_WRAP),
                       Listed(ts[TSS_ADDRESSV], TADDRESS_WRAP, TADDRESS_MIRRORONCE, TADDRESS_WRAP),
                       ts[TSS_BORDERCOLOR],
                       ts[TSS_MAXMIPLEVEL],
                       ts[TSS_MIPMAPLODBIAS],
                       ts[TSS_MAXANISOTROPY]};
  auto it = gl.samplers.find(key);
  if (it != gl.samplers.end()) return it->second;
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  // Filters from TEXF_LINEAR upwards, the anisotropic and cubic ones among them, all become GL's
  // linear filter.
  const bool linearMin = key[0] >= TEXF_LINEAR, linearMag = key[1] >= TEXF_LINEAR;
  GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
  if (mip == TEXF_POINT)
    minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  // In GL's names the first word is the filter within a level and the second the one between
  // levels: a point minifying filter with a linear mip filter is GL_NEAREST_MIPMAP_LINEAR.
  if (mip >= TEXF_LINEAR)
    minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(key[3]));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(key[4]));
  float border[4];
  ColorOf(key[5], border);
  glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
  // Direct3D's state names the largest level that may be used, which is GL's lowest level of
  // detail: 2 keeps levels 0 and 1 from being sampled.
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(key[6]));
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsToFloat(key[7]));
  return gl.samplers.emplace(key, sampler).first->second;
}

// A stage before the first disabled one. A stage that reads a texture it
// lacks passes the current colour on.
void ApplyStage(Device::Gl& gl, const DeviceState& s, int unit) {
  GlState& g = gl.state;
  const uint32_t concern = CONCERN_STAGE0 << unit;
  const uint32_t* ts = s.stageStates[unit];
  const Texture* texture = s.textures[unit];
  // A texture object that has no GL name is treated like no texture at all.
  const bool hasTexture = texture && texture->GlName() != 0;
  const uint32_t defaultOp = unit == 0 ? TOP_MODULATE : TOP_DISABLE;
  const uint32_t defaultAlphaOp = unit == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
  uint32_t cop = Listed(ts[TSS_COLOROP], TOP_DISABLE, TOP_LERP, defaultOp);
  uint32_t c1 = Argument(ts[TSS_COLORARG1], TA_TEXTURE),
           c2 = Argument(ts[TSS_COLORARG2], TA_CURRENT);
  const uint32_t c0 = Argument(ts[TSS_COLORARG0], TA_CURRENT);
  uint32_t aop = Listed(ts[TSS_ALPHAOP], TOP_DISABLE, TOP_LERP, defaultAlphaOp);
  uint32_t a1 = Argument(ts[TSS_ALPHAARG1], TA_TEXTURE),
           a2 = Argument(ts[TSS_ALPHAARG2], TA_CURRENT);
  const uint32_t a0 = Argument(ts[TSS_ALPHAARG0], TA_CURRENT);
  // Checked after the defaults are filled in, since a default argument can itself be the texture.
  // Colour and alpha are judged apart, so one half may pass the current value on while the other
  // still combines.
  if (!hasTexture && ReadsTexture(cop, c1, c2, c0)) {
    cop = TOP_SELECTARG1;
    c1 = TA_CURRENT;
  }
  // Alpha may be disabled while the stage's colour works on, and the alpha so far then has to go
  // through. Left as it is, TOP_DISABLE would reach Combine's default and multiply.
  if (aop == TOP_DISABLE || (!hasTexture && ReadsTexture(aop, a1, a2, a0))) {
    aop = TOP_SELECTARG1;
    a1 = TA_CURRENT;
  }
  g.EnableTexture2D(unit, true, concern);
  // GL skips a unit that has no usable texture, combiner and all. The white texture keeps a stage
  // working that combines only other sources, such as the diffuse colour and the texture factor.
  g.BindTexture(unit, GL_TEXTURE_2D, hasTexture ? texture->GlName() : gl.whiteTexture, concern);
  g.TexEnvi(unit, GL_TEXTURE_ENV_MODE, GL_COMBINE, concern);
  float factor[4];
  // Direct3D has one texture factor for all stages, GL a constant for each unit, so a new factor
  // has to reach every active unit.
  ColorOf(s.renderStates[RS_TEXTUREFACTOR], factor);
  g.TexEnvColor(unit, factor, concern);
  Combine(g, unit, false, cop, c1, c2, c0);
  Combine(g, unit, true, aop, a1, a2, a0);
  g.BindSampler(unit, SamplerFor(gl, ts, hasTexture && texture->GetLevelCount() > 1), concern);
}

// The stages in use: those before the first whose colour operation is
// disabled (an unknown operation counts as the stage's default).
int ActiveStages(const Device::Gl& gl, const DeviceState& s) {
  int count = 0;
  while (count < gl.textureUnits) {
    // The fallbacks must agree with those in ApplyStage. With an unknown operation in both of the
    // first two stages, stage 0 modulates and stage 1 counts as disabled, so the answer is 1.
    const uint32_t fallback = count == 0 ? TOP_MODULATE : TOP_DISABLE;
    if (Listed(s.stageStates[count][TSS_COLOROP], TOP_DISABLE, TOP_LERP, fallback) == TOP_DISABLE)
      break;
    ++count;
  }
  return count;
}

void ApplyStages(Device::Gl& gl, const DeviceState& s, uint32_t todo) {
  const int active = ActiveStages(gl, s);
  for (int unit = 0; unit < active; ++unit) {
    // A stage's changes made while it was unused are not kept: ApplyPipeline does not hand its
    // concern back. A unit coming into use is therefore set up in full, and so is every active one
    // while appliedStages is still -1.
    const bool newlyOn = unit >= gl.appliedStages;
    if (newlyOn || (todo & (CONCERN_STAGE0 << unit))) ApplyStage(gl, s, unit);
  }
  // Units the last draw used and this one does not are switched off.
  const int previously = gl.appliedStages < 0 ? gl.textureUnits : gl.appliedStages;
  // After a draw with 3 stages, one with 1 switches off units 1 and 2. While the count is unknown,
  // all units beyond the active ones are switched off.
  for (int unit = active; unit < previously; ++unit) {
    gl.state.EnableTexture2D(unit, false, CONCERN_STAGE0 << unit);
  }
  gl.appliedStages = active;
  gl.activeStages = active;
}

}  // namespace

// Adds up the offsets in the fixed order in which the parts of a vertex lie in memory. The
// position comes first, which is what frees offset 0 to mean absent. A 12-byte position with a
// normal and one 2D texture set gives the normal at 12 and the texture at 24.
VertexLayout DecodeVertexFormat(uint32_t fvf) {
  VertexLayout l;
  const uint32_t position = fvf & FVF_POSITION_MASK;
  l.pretransformed = position == FVF_XYZRHW;
  uint32_t offset = VertexSize(position);
  if (fvf & FVF_NORMAL) {
    l.normal = offset;
    offset += 12;
  }
  // The point size is not recorded, but its four bytes must be counted or every later offset would
  // be wrong.
  if (fvf & FVF_PSIZE) offset += 4;
  if (fvf & FVF_DIFFUSE) {
    l.diffuse = offset;
    offset += 4;
  }
  if (fvf & FVF_SPECULAR) {
    l.specular = offset;
    offset += 4;
  }
  // The field can name more sets than the arrays have room for, so the count stops at 8.
  l.texSets = std::min<uint32_t>((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT, 8);
  static const uint32_t floats[4] = {2, 3, 4, 1};
  for (uint32_t i = 0; i < l.texSets; ++i) {
    l.texOffset[i] = offset;
    // Each set has two bits from bit 16 up, and a zero code means the usual two floats: codes 0,
    // 1, 2 and 3 give 2, 3, 4 and 1.
    l.texSize[i] = floats[(fvf >> (16 + 2 * i)) & 3];
    offset += 4 * l.texSize[i];
  }
  return l;
}

// The caller has to keep the answered bits and pass them in again, or the next lit draw would use
// old lights or material. All other concerns count as settled after this call, which is why
// ApplyStages must catch up on stages it skipped.
uint32_t ApplyPipeline(Device::Gl& gl, const DeviceState& s, const VertexLayout& layout,
                       uint32_t todo) {
  const bool pre = layout.pretransformed;
  const bool lit = !pre && s.renderStates[RS_LIGHTING];
  gl.state.applying = true;
  if (todo & CONCERN_VIEWPORT) ApplyViewport(gl, s, pre);
  if (todo & CONCERN_PROJECTION) ApplyProjection(gl, s, pre);
  // Lights load the view alone; the world goes back on after them.
  if (lit && (todo & CONCERN_LIGHTS)) {
    ApplyLights(gl, s);
    // Set even when the caller did not ask for it, and before the model-view test below, because
    // ApplyLights has replaced the joined world and view matrix.
    todo |= CONCERN_MODELVIEW;
  }
  if (lit && (todo & CONCERN_MATERIAL)) ApplyMaterial(gl, s);
  if (todo & CONCERN_MODELVIEW) ApplyModelView(gl, s, pre);
  if (todo & CONCERN_LIGHTING) ApplyLighting(gl, s, layout, lit);
  if (todo & CONCERN_FOG) ApplyFog(gl, s, pre);
  if (todo & CONCERN_RASTER) ApplyRaster(gl, s);
  if (todo & CONCERN_DEPTH) ApplyDepth(gl, s);
  if (todo & CONCERN_STENCIL) ApplyStencil(gl, s);
  if (todo & CONCERN_ALPHA_TEST) ApplyAlphaTest(gl, s);
  if (todo & CONCERN_BLEND) ApplyBlend(gl, s);
  if (todo & CONCERN_COLOR_WRITE) ApplyColorWrite(gl, s);
  // Runs for every draw, with or without stage bits, as it also compares the number of stages in
  // use with the last draw's.
  ApplyStages(gl, s, todo);
  gl.state.applying = false;
  // Unlit draws leave the lights and the material for the next lit one.
  return lit ? 0 : todo & (CONCERN_LIGHTS | CONCERN_MATERIAL);
}

}  // namespace platform::gfx
