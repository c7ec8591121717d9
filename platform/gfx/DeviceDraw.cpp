// Direct3D's fixed-function pipeline carried onto GL's, applied at each draw
// from the device state (so no GL state can outlive the state it stands for).

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/DeviceGl.h"
#include "platform/gfx/MatrixMath.h"

namespace platform::gfx {

namespace {

void ColorOf(uint32_t argb, float out[4]) {
  out[0] = ((argb >> 16) & 0xFF) / 255.0f;
  out[1] = ((argb >> 8) & 0xFF) / 255.0f;
  out[2] = (argb & 0xFF) / 255.0f;
  out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

GLenum CompareFunc(uint32_t cmp) {
  switch (cmp) {
    case CMP_NEVER:
      return GL_NEVER;
    case CMP_LESS:
      return GL_LESS;
    case CMP_EQUAL:
      return GL_EQUAL;
    case CMP_LESSEQUAL:
      return GL_LEQUAL;
    case CMP_GREATER:
      return GL_GREATER;
    case CMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case CMP_GREATEREQUAL:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// A blend factor; a value outside Direct3D's list counts as the slot's default.
GLenum BlendFactor(uint32_t blend, bool source) {
  switch (blend) {
    case BLEND_ZERO:
      return GL_ZERO;
    case BLEND_ONE:
      return GL_ONE;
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
      return source ? GL_ONE : GL_ZERO;
  }
}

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

// Where each part of a vertex lies, from its format code.
struct VertexLayout {
  bool pretransformed = false;
  uint32_t normal = 0, diffuse = 0, specular = 0;  // offsets; 0 = absent (position is at 0)
  uint32_t texSets = 0;
  uint32_t texOffset[8] = {}, texSize[8] = {};
};

VertexLayout Decode(uint32_t fvf) {
  VertexLayout l;
  const uint32_t position = fvf & FVF_POSITION_MASK;
  l.pretransformed = position == FVF_XYZRHW;
  uint32_t offset = VertexSize(position);
  if (fvf & FVF_NORMAL) {
    l.normal = offset;
    offset += 12;
  }
  if (fvf & FVF_PSIZE) offset += 4;
  if (fvf & FVF_DIFFUSE) {
    l.diffuse = offset;
    offset += 4;
  }
  if (fvf & FVF_SPECULAR) {
    l.specular = offset;
    offset += 4;
  }
  l.texSets = std::min<uint32_t>((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT, 8);
  static const uint32_t floats[4] = {2, 3, 4, 1};
  for (uint32_t i = 0; i < l.texSets; ++i) {
    l.texOffset[i] = offset;
    l.texSize[i] = floats[(fvf >> (16 + 2 * i)) & 3];
    offset += 4 * l.texSize[i];
  }
  return l;
}

// Whether an operation reads its first, second and third (arg0) argument.
void ArgumentsRead(uint32_t op, bool* arg1, bool* arg2, bool* arg0) {
  *arg1 = op != TOP_SELECTARG2;
  *arg2 = op != TOP_SELECTARG1;
  *arg0 = op == TOP_MULTIPLYADD || op == TOP_LERP;
}

bool ReadsTexture(uint32_t op, uint32_t a1, uint32_t a2, uint32_t a0) {
  bool r1, r2, r0;
  ArgumentsRead(op, &r1, &r2, &r0);
  return (r1 && (a1 & TA_SELECTMASK) == TA_TEXTURE) || (r2 && (a2 & TA_SELECTMASK) == TA_TEXTURE) ||
         (r0 && (a0 & TA_SELECTMASK) == TA_TEXTURE) || op == TOP_BLENDTEXTUREALPHA ||
         op == TOP_BLENDTEXTUREALPHAPM;
}

GLint Source(uint32_t arg) {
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
  return (arg & TA_COMPLEMENT) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
}

// One half (colour or alpha) of a stage as a GL_COMBINE set-up.
void Combine(bool alpha, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a0) {
  const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
  const GLenum src[3] = {static_cast<GLenum>(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB),
                         static_cast<GLenum>(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                         static_cast<GLenum>(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
  const GLenum operand[3] = {static_cast<GLenum>(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                             static_cast<GLenum>(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                             static_cast<GLenum>(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
  auto arg = [&](int slot, uint32_t d3dArg) {
    glTexEnvi(GL_TEXTURE_ENV, src[slot], Source(d3dArg));
    glTexEnvi(GL_TEXTURE_ENV, operand[slot], alpha ? AlphaOperand(d3dArg) : ColorOperand(d3dArg));
  };
  auto alphaOf = [&](int slot, GLint source) {
    glTexEnvi(GL_TEXTURE_ENV, src[slot], source);
    glTexEnvi(GL_TEXTURE_ENV, operand[slot], GL_SRC_ALPHA);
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
      arg(2, a0);
      break;
    case TOP_DOTPRODUCT3:
      mode = alpha ? GL_REPLACE : GL_DOT3_RGBA;
      arg(0, a1);
      arg(1, a2);
      break;
    default:  // MODULATE, 2X, 4X, and the operations GL's combiners lack
      mode = GL_MODULATE;
      factor = op == TOP_MODULATE2X ? 2.0f : op == TOP_MODULATE4X ? 4.0f : 1.0f;
      arg(0, a1);
      arg(1, a2);
      break;
  }
  glTexEnvi(GL_TEXTURE_ENV, combine, mode);
  glTexEnvf(GL_TEXTURE_ENV, scale, factor);
}

void LoadMatrix(const Matrix& m) {
  glLoadMatrixf(&m.m[0][0]);
}

}  // namespace

// The GL pipeline for the current device state and a draw of format `fvf`.
static void ApplyState(Device::Gl& gl, const DeviceState& s, const VertexLayout& layout) {
  const uint32_t* rs = s.renderStates;
  const bool pre = layout.pretransformed;
  const Viewport& vp = s.viewport;
  glBindFramebuffer(GL_FRAMEBUFFER, gl.fbo);

  // Viewport and transforms. Pre-transformed vertices are in back-buffer
  // pixels, whose centres lie on whole coordinates; GL's lie on halves.
  if (pre) {
    glViewport(0, 0, static_cast<GLsizei>(gl.fbWidth), static_cast<GLsizei>(gl.fbHeight));
    glDepthRange(0.0, 1.0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(vp.x), static_cast<GLint>(gl.fbHeight - vp.y - vp.height),
              static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
    const float w = static_cast<float>(gl.fbWidth), h = static_cast<float>(gl.fbHeight);
    Matrix screen{};
    screen.m[0][0] = 2.0f / w;
    screen.m[3][0] = 1.0f / w - 1.0f;
    screen.m[1][1] = -2.0f / h;
    screen.m[3][1] = 1.0f - 1.0f / h;
    screen.m[2][2] = 2.0f;
    screen.m[3][2] = -1.0f;
    screen.m[3][3] = 1.0f;
    glMatrixMode(GL_PROJECTION);
    LoadMatrix(screen);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  } else {
    glDisable(GL_SCISSOR_TEST);
    glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(gl.fbHeight - vp.y - vp.height),
               static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
    glDepthRange(vp.minZ, vp.maxZ);
    // Direct3D projects depth onto 0..w, GL onto -w..w: z' = 2z - w.
    Matrix fixDepth{};
    fixDepth.m[0][0] = 1;
    fixDepth.m[1][1] = 1;
    fixDepth.m[2][2] = 2;
    fixDepth.m[3][2] = -1;
    fixDepth.m[2][3] = 0;
    fixDepth.m[3][3] = 1;
    glMatrixMode(GL_PROJECTION);
    LoadMatrix(MatrixMultiply(s.projection, fixDepth));
    glMatrixMode(GL_MODELVIEW);
  }

  // Lighting. Lights are given in world space: their GL positions are set
  // under the view transform alone.
  const bool lit = !pre && rs[RS_LIGHTING];
  const bool specular = rs[RS_SPECULARENABLE] != 0;
  if (lit) {
    glEnable(GL_LIGHTING);
    LoadMatrix(s.view);
    int used = 0;
    for (const auto& [index, slot] : s.lights) {
      if (!slot.enabled || used >= gl.maxLights) continue;
      const GLenum id = GL_LIGHT0 + used++;
      const Light& l = slot.light;
      glEnable(id);
      const float zero[4] = {0, 0, 0, 1};
      glLightfv(id, GL_AMBIENT, &l.ambient.r);
      glLightfv(id, GL_DIFFUSE, &l.diffuse.r);
      glLightfv(id, GL_SPECULAR, specular ? &l.specular.r : zero);
      if (l.type == LIGHT_DIRECTIONAL) {
        const float position[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
        glLightfv(id, GL_POSITION, position);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
        glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
      } else {
        const float position[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
        glLightfv(id, GL_POSITION, position);
        const bool none = l.attenuation0 == 0 && l.attenuation1 == 0 && l.attenuation2 == 0;
        glLightf(id, GL_CONSTANT_ATTENUATION, none ? 1.0f : l.attenuation0);
        glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
        glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
        if (l.type == LIGHT_SPOT) {
          glLightfv(id, GL_SPOT_DIRECTION, &l.direction.x);
          glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f));
          glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.0f, 128.0f));
        } else {
          glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        }
      }
    }
    for (int i = used; i < gl.maxLights; ++i) glDisable(GL_LIGHT0 + i);
    const Material& m = s.material;
    const float black[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? &m.specular.r : black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.emissive.r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, 128.0f));
    float ambient[4];
    ColorOf(rs[RS_AMBIENT], ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[RS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                  specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    // The vertex colour stands in for the material colours that name it.
    const bool vertexColor = rs[RS_COLORVERTEX] && layout.diffuse;
    const bool diffuse = vertexColor && rs[RS_DIFFUSEMATERIALSOURCE] == MCS_COLOR1;
    const bool ambientToo = vertexColor && rs[RS_AMBIENTMATERIALSOURCE] == MCS_COLOR1;
    const bool emissive = vertexColor && rs[RS_EMISSIVEMATERIALSOURCE] == MCS_COLOR1;
    if (diffuse || ambientToo || emissive) {
      glColorMaterial(GL_FRONT_AND_BACK, diffuse && ambientToo ? GL_AMBIENT_AND_DIFFUSE
                                         : diffuse             ? GL_DIFFUSE
                                         : ambientToo          ? GL_AMBIENT
                                                               : GL_EMISSION);
      glEnable(GL_COLOR_MATERIAL);
    } else {
      glDisable(GL_COLOR_MATERIAL);
    }
    if (rs[RS_NORMALIZENORMALS]) {
      glEnable(GL_NORMALIZE);
    } else {
      glDisable(GL_NORMALIZE);
    }
  } else {
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_NORMALIZE);
  }
  if (!pre) LoadMatrix(MatrixMultiply(s.world, s.view));
  // Unlit vertices add their specular colour after texturing when enabled.
  if (!lit && specular && layout.specular) {
    glEnable(GL_COLOR_SUM);
  } else {
    glDisable(GL_COLOR_SUM);
  }

  // Fog: table fog when a table mode is set, else vertex fog; both by the
  // eye distance. Pre-transformed vertices are not fogged.
  const uint32_t fogMode =
      rs[RS_FOGTABLEMODE] != FOG_NONE ? rs[RS_FOGTABLEMODE] : rs[RS_FOGVERTEXMODE];
  if (!pre && rs[RS_FOGENABLE] && fogMode != FOG_NONE) {
    glEnable(GL_FOG);
    float color[4];
    ColorOf(rs[RS_FOGCOLOR], color);
    glFogfv(GL_FOG_COLOR, color);
    glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
    glFogi(GL_FOG_MODE, fogMode == FOG_EXP ? GL_EXP : fogMode == FOG_EXP2 ? GL_EXP2 : GL_LINEAR);
    glFogf(GL_FOG_START, BitsToFloat(rs[RS_FOGSTART]));
    glFogf(GL_FOG_END, BitsToFloat(rs[RS_FOGEND]));
    glFogf(GL_FOG_DENSITY, BitsToFloat(rs[RS_FOGDENSITY]));
    glHint(GL_FOG_HINT, rs[RS_FOGTABLEMODE] != FOG_NONE ? GL_NICEST : GL_FASTEST);
  } else {
    glDisable(GL_FOG);
  }

  // Rasteriser. Direct3D's front faces are clockwise on screen.
  glFrontFace(GL_CW);
  if (rs[RS_CULLMODE] == CULL_CW || rs[RS_CULLMODE] == CULL_CCW) {
    glEnable(GL_CULL_FACE);
    glCullFace(rs[RS_CULLMODE] == CULL_CCW ? GL_BACK : GL_FRONT);
  } else {
    glDisable(GL_CULL_FACE);
  }
  glPolygonMode(GL_FRONT_AND_BACK, rs[RS_FILLMODE] == FILL_POINT       ? GL_POINT
                                   : rs[RS_FILLMODE] == FILL_WIREFRAME ? GL_LINE
                                                                       : GL_FILL);
  glShadeModel(rs[RS_SHADEMODE] == SHADE_FLAT ? GL_FLAT : GL_SMOOTH);
  glPointSize(std::clamp(BitsToFloat(rs[RS_POINTSIZE]), 1.0f, 64.0f));
  const uint32_t writes = rs[RS_COLORWRITEENABLE];
  glColorMask((writes & COLORWRITEENABLE_RED) != 0, (writes & COLORWRITEENABLE_GREEN) != 0,
              (writes & COLORWRITEENABLE_BLUE) != 0, GL_TRUE);

  if (gl.hasDepth && rs[RS_ZENABLE] != ZB_FALSE) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunc(rs[RS_ZFUNC]));
    glDepthMask(rs[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  if (gl.hasDepth && rs[RS_STENCILENABLE]) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(CompareFunc(rs[RS_STENCILFUNC]), static_cast<GLint>(rs[RS_STENCILREF]),
                  rs[RS_STENCILMASK]);
    glStencilOp(StencilOperation(rs[RS_STENCILFAIL]), StencilOperation(rs[RS_STENCILZFAIL]),
                StencilOperation(rs[RS_STENCILPASS]));
    glStencilMask(rs[RS_STENCILWRITEMASK]);
  } else {
    glDisable(GL_STENCIL_TEST);
  }

  if (rs[RS_ALPHATESTENABLE]) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(CompareFunc(rs[RS_ALPHAFUNC]), (rs[RS_ALPHAREF] & 0xFF) / 255.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  if (rs[RS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    uint32_t src = rs[RS_SRCBLEND], dst = rs[RS_DESTBLEND];
    if (src == BLEND_BOTHSRCALPHA) {
      src = BLEND_SRCALPHA;
      dst = BLEND_INVSRCALPHA;
    } else if (src == BLEND_BOTHINVSRCALPHA) {
      src = BLEND_INVSRCALPHA;
      dst = BLEND_SRCALPHA;
    }
    glBlendFunc(BlendFactor(src, true), BlendFactor(dst, false));
    switch (rs[RS_BLENDOP]) {
      case BLENDOP_SUBTRACT:
        glBlendEquation(GL_FUNC_SUBTRACT);
        break;
      case BLENDOP_REVSUBTRACT:
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        break;
      case BLENDOP_MIN:
        glBlendEquation(GL_MIN);
        break;
      case BLENDOP_MAX:
        glBlendEquation(GL_MAX);
        break;
      default:
        glBlendEquation(GL_FUNC_ADD);
        break;
    }
  } else {
    glDisable(GL_BLEND);
  }

  // Texture stages. A disabled colour operation ends the chain; a stage that
  // reads a texture it lacks passes the current colour on.
  float factor[4];
  ColorOf(rs[RS_TEXTUREFACTOR], factor);
  bool chainEnded = false;
  for (int unit = 0; unit < gl.textureUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    const uint32_t* ts = s.stageStates[unit];
    const Texture* texture = s.textures[unit];
    if (chainEnded || ts[TSS_COLOROP] == TOP_DISABLE) {
      chainEnded = true;
      glDisable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, 0);
      continue;
    }
    const bool hasTexture = texture && texture->GlName() != 0;
    uint32_t cop = ts[TSS_COLOROP], c1 = ts[TSS_COLORARG1], c2 = ts[TSS_COLORARG2];
    uint32_t aop = ts[TSS_ALPHAOP], a1 = ts[TSS_ALPHAARG1], a2 = ts[TSS_ALPHAARG2];
    if (!hasTexture && ReadsTexture(cop, c1, c2, ts[TSS_COLORARG0])) {
      cop = TOP_SELECTARG1;
      c1 = TA_CURRENT;
    }
    if (aop == TOP_DISABLE || (!hasTexture && ReadsTexture(aop, a1, a2, ts[TSS_ALPHAARG0]))) {
      aop = TOP_SELECTARG1;
      a1 = TA_CURRENT;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, hasTexture ? texture->GlName() : gl.whiteTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    Combine(false, cop, c1, c2, ts[TSS_COLORARG0]);
    Combine(true, aop, a1, a2, ts[TSS_ALPHAARG0]);

    // Filters and addressing belong to the stage: a sampler object per set.
    const uint32_t mip = hasTexture && texture->GetLevelCount() > 1 ? ts[TSS_MIPFILTER] : TEXF_NONE;
    const SamplerKey key{ts[TSS_MINFILTER],   ts[TSS_MAGFILTER],     mip,
                         ts[TSS_ADDRESSU],    ts[TSS_ADDRESSV],      ts[TSS_BORDERCOLOR],
                         ts[TSS_MAXMIPLEVEL], ts[TSS_MIPMAPLODBIAS], ts[TSS_MAXANISOTROPY]};
    auto it = gl.samplers.find(key);
    if (it == gl.samplers.end()) {
      GLuint sampler = 0;
      glGenSamplers(1, &sampler);
      const bool linearMin = key[0] >= TEXF_LINEAR, linearMag = key[1] >= TEXF_LINEAR;
      GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
      if (mip == TEXF_POINT)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
      if (mip >= TEXF_LINEAR)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
      glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
      glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(key[3]));
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(key[4]));
      float border[4];
      ColorOf(key[5], border);
      glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
      glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(key[6]));
      glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsToFloat(key[7]));
      it = gl.samplers.emplace(key, sampler).first;
    }
    glBindSampler(static_cast<GLuint>(unit), it->second);
  }
  glActiveTexture(GL_TEXTURE0);
}

Status Device::Draw(PrimitiveType type, uint32_t primitiveCount, const uint8_t* vertices,
                    uint32_t vertexCount, uint32_t stride, const void* indices, Format indexFormat,
                    uint32_t indexCount) {
  (void)primitiveCount;
  if (lost_ || !gl_->context) return S_OK;
  if (recording_) return S_OK;
  MakeCurrent();
  Gl& gl = *gl_;
  const VertexLayout layout = Decode(state_.fvf);
  if (gl.stale || gl.appliedFvf != state_.fvf) {
    ApplyState(gl, state_, layout);
    gl.stale = false;
    gl.appliedFvf = state_.fvf;
  }

  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  const auto stridei = static_cast<GLsizei>(stride);
  glEnableClientState(GL_VERTEX_ARRAY);
  if (layout.pretransformed) {
    // (x, y, z) at 1 / rhw as a homogeneous point keeps texturing perspective-correct.
    gl.positions.resize(size_t{vertexCount} * 4);
    for (uint32_t i = 0; i < vertexCount; ++i) {
      float p[4];
      std::memcpy(p, vertices + size_t{i} * stride, sizeof p);
      const float w = (p[3] != 0.0f) ? 1.0f / p[3] : 1.0f;
      gl.positions[4 * i] = p[0] * w;
      gl.positions[4 * i + 1] = p[1] * w;
      gl.positions[4 * i + 2] = p[2] * w;
      gl.positions[4 * i + 3] = w;
    }
    glVertexPointer(4, GL_FLOAT, 0, gl.positions.data());
  } else {
    glVertexPointer(3, GL_FLOAT, stridei, vertices);
  }
  if (layout.normal && !layout.pretransformed) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stridei, vertices + layout.normal);
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
    glNormal3f(0, 0, 0);
  }
  if (layout.diffuse) {
    // ARGB words are B, G, R, A bytes in memory.
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stridei, vertices + layout.diffuse);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
  }
  if (layout.specular) {
    glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stridei, vertices + layout.specular);
  } else {
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    glSecondaryColor3f(0, 0, 0);
  }
  for (int unit = 0; unit < gl.textureUnits; ++unit) {
    glClientActiveTexture(GL_TEXTURE0 + unit);
    const uint32_t set = state_.stageStates[unit][TSS_TEXCOORDINDEX] & 0xFFFF;
    if (set < layout.texSets) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(static_cast<GLint>(layout.texSize[set]), GL_FLOAT, stridei,
                        vertices + layout.texOffset[set]);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glMultiTexCoord4f(GL_TEXTURE0 + unit, 0, 0, 0, 1);
    }
  }
  glClientActiveTexture(GL_TEXTURE0);

  if (indices) {
    glDrawElements(Primitive(type), static_cast<GLsizei>(indexCount),
                   indexFormat == FMT_INDEX16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, indices);
  } else {
    glDrawArrays(Primitive(type), 0, static_cast<GLsizei>(vertexCount));
  }
  return S_OK;
}

}  // namespace platform::gfx
