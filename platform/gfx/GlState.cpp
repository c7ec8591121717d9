/*
 * Finds where each GL parameter is kept in the record, and drops entries once GL no longer holds
 * them. The lookup functions turn an enumerant into an index or a pointer for the inline setters
 * of the class, with null or -1 meaning that the value is not recorded and so is sent on every
 * call. The vertex array methods share one numbering of the arrays, so switches, pointers and lost
 * current values stay in step.
 */
#include "platform/gfx/GlState.h"

namespace platform::gfx {

namespace {

// The position here is the index into caps_, whose size of 11 has to match the number of entries.
constexpr uint32_t CAPABILITIES[] = {
    GL_LIGHTING,  GL_COLOR_MATERIAL, GL_NORMALIZE,    GL_COLOR_SUM,  GL_SCISSOR_TEST, GL_FOG,
    GL_CULL_FACE, GL_DEPTH_TEST,     GL_STENCIL_TEST, GL_ALPHA_TEST, GL_BLEND};

int ArrayIndex(uint32_t array, int unit) {
  switch (array) {
    case GL_VERTEX_ARRAY:
      return 0;
    case GL_NORMAL_ARRAY:
      return 1;
    case GL_COLOR_ARRAY:
      return 2;
    case GL_SECONDARY_COLOR_ARRAY:
      return 3;
    default:
      // Texture coordinates of unit 2 land in slot 6; unit is ignored for the four arrays above.
      return 4 + unit;
  }
}

}  // namespace

Known<bool>* GlState::Capability(uint32_t cap) {
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + GL_STATE_LIGHTS) return &lightOn_[cap - GL_LIGHT0];
  for (size_t i = 0; i < std::size(CAPABILITIES); ++i) {
    if (CAPABILITIES[i] == cap) return &caps_[i];
  }
  return nullptr;
}

int GlState::LightSlot(uint32_t pname) {
  switch (pname) {
    case GL_AMBIENT:
      return 0;
    case GL_DIFFUSE:
      return 1;
    case GL_SPECULAR:
      return 2;
    case GL_CONSTANT_ATTENUATION:
      return 3;
    case GL_LINEAR_ATTENUATION:
      return 4;
    case GL_QUADRATIC_ATTENUATION:
      return 5;
    case GL_SPOT_CUTOFF:
      return 6;
    case GL_SPOT_EXPONENT:
      return 7;
    default:
      return -1;  // positions and directions go through the modelview: always sent
  }
}

int GlState::MaterialSlot(uint32_t pname) {
  switch (pname) {
    case GL_AMBIENT:
      return 0;
    case GL_DIFFUSE:
      return 1;
    case GL_SPECULAR:
      return 2;
    case GL_EMISSION:
      return 3;
    default:
      return 4;  // shininess
  }
}

Known<int32_t>* GlState::EnvSlot(int unit, uint32_t pname) {
  GlTexEnv& e = env_[unit];
  switch (pname) {
    case GL_TEXTURE_ENV_MODE:
      return &e.mode;
    case GL_COMBINE_RGB:
      return &e.combineRgb;
    case GL_COMBINE_ALPHA:
      return &e.combineAlpha;
    case GL_SRC0_RGB:
    case GL_SRC1_RGB:
    case GL_SRC2_RGB:
      return &e.source[pname - GL_SRC0_RGB];
    case GL_SRC0_ALPHA:
    case GL_SRC1_ALPHA:
    case GL_SRC2_ALPHA:
      // The alpha sources follow the three rgb ones, so GL_SRC1_ALPHA gives 3 + 1 = 4.
      return &e.source[3 + pname - GL_SRC0_ALPHA];
    case GL_OPERAND0_RGB:
    case GL_OPERAND1_RGB:
    case GL_OPERAND2_RGB:
      return &e.operand[pname - GL_OPERAND0_RGB];
    case GL_OPERAND0_ALPHA:
    case GL_OPERAND1_ALPHA:
    case GL_OPERAND2_ALPHA:
      return &e.operand[3 + pname - GL_OPERAND0_ALPHA];
    default:
      return nullptr;
  }
}

void GlState::ForgetBuffer(uint32_t name) {
  // GL may hand a deleted name out again; without this, binding the new buffer would compare equal
  // and be skipped.
  if (arrayBuffer_.value == name) arrayBuffer_.known = false;
  if (elementBuffer_.value == name) elementBuffer_.known = false;
  for (Known<GlArrayPointer>& p : arrayPointer_) {
    if (p.value.buffer == name) p.known = false;
  }
}

void GlState::ForgetTexture(uint32_t name) {
  for (int unit = 0; unit < GL_STATE_UNITS; ++unit) {
    if (texture2D_[unit].value == name) texture2D_[unit].known = false;
    if (texture1D_[unit].value == name) texture1D_[unit].known = false;
  }
}

void GlState::ClientState(uint32_t array, int unit, bool on) {
  const int i = ArrayIndex(array, unit);
  if (!arrayOn_[i].Update(on)) return;
  // A coordinate array is switched for the client active unit, so that unit has to be selected
  // before the call.
  if (i >= 4) ClientActiveTexture(unit);
  if (on) {
    glEnableClientState(array);
  } else {
    glDisableClientState(array);
  }
}

void GlState::ArrayPointer(uint32_t array, int unit, int32_t size, uint32_t type, uint32_t stride,
                           uintptr_t offset) {
  const int i = ArrayIndex(array, unit);
  // GL ties the pointer to the array buffer bound at this moment, so the same offset in another
  // buffer counts as a change. Bind the buffer first.
  const GlArrayPointer p{size, type, stride, arrayBuffer_.value, offset};
  if (!arrayPointer_[i].Update(p)) return;
  const auto* pointer = reinterpret_cast<const void*>(offset);
  const auto s = static_cast<GLsizei>(stride);
  switch (array) {
    case GL_VERTEX_ARRAY:
      glVertexPointer(size, type, s, pointer);
      break;
    case GL_NORMAL_ARRAY:
      glNormalPointer(type, s, pointer);
      break;
    case GL_COLOR_ARRAY:
      glColorPointer(size, type, s, pointer);
      break;
    case GL_SECONDARY_COLOR_ARRAY:
      glSecondaryColorPointer(size, type, s, pointer);
      break;
    default:
      ClientActiveTexture(unit);
      glTexCoordPointer(size, type, s, pointer);
      break;
  }
}

void GlState::DrewWithArrays() {
  // The vertex array, slot 0, has no current value to lose. Slots never set hold false and are
  // skipped.
  if (arrayOn_[1].value) currentNormal_.known = false;
  if (arrayOn_[2].value) currentColor_.known = false;
  if (arrayOn_[3].value) currentSecondary_.known = false;
  for (int unit = 0; unit < GL_STATE_UNITS; ++unit) {
    if (arrayOn_[4 + unit].value) currentTexCoord_[unit].known = false;
  }
}

}  // namespace platform::gfx
