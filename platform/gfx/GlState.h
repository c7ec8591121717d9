/*
 * Filters redundant GL calls by comparing each new value with the last one sent. A setter runs
 * Update on the matching Known record, returns when nothing changed, and otherwise issues the GL
 * call, first reporting its concern through Touched if it has one. Setters for state reached
 * through the active texture unit select that unit first, and the selection is itself recorded.
 * While applying is set, changes leave stale alone; otherwise their concerns collect there. GL
 * calls made past this class leave the record out of step until Forget or a narrower forget method
 * is used.
 */
#pragma once

// The record of the GL state the layer has set, kept true by sending every
// change through it: a value equal to the recorded one sends nothing. Each
// value belongs to one concern of the device's pipeline (see DeviceGl.h); a
// change made outside the state application of a draw (a clear, a texture
// upload, the presentation pass) marks that concern stale, so that the next
// draw sets it again for its own state.

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/gfx/GlCalls.h"

namespace platform::gfx {

// Units index fixed-size arrays directly, so callers have to pass 0 to 7; the same holds for the
// light number given to Light.
constexpr int GL_STATE_UNITS = 8;
constexpr int GL_STATE_LIGHTS = 8;

// A cached value: unknown until first set.
template <class T>
struct Known {
  T value{};
  bool known = false;
  // True when `v` differs from the record (which then holds it).
  bool Update(const T& v) {
    // Bytes are compared, not values: -0.0f after 0.0f is sent again, while a NaN with the same
    // bits is not. T therefore has to be trivially copyable and free of padding. The known test
    // makes a first Update(0) go out although value already holds 0.
    if (known && std::memcmp(&value, &v, sizeof(T)) == 0) return false;
    value = v;
    known = true;
    return true;
  }
};

// The four 32-bit fields ahead of offset fill 16 bytes, so no padding arises before a 64-bit
// offset and Known can compare the bytes. buffer takes part in the comparison because GL resolves
// the offset against the buffer bound when the pointer was set.
struct GlArrayPointer {
  int32_t size = 0;
  uint32_t type = 0, stride = 0, buffer = 0;
  uintptr_t offset = 0;
};

// One unit's texture environment, split by type: TexEnvi finds the integer settings through
// EnvSlot, while the scales and the colour have setters of their own.
struct GlTexEnv {
  Known<int32_t> mode, combineRgb, combineAlpha;
  Known<int32_t> source[6], operand[6];  // rgb 0..2, alpha 0..2
  Known<float> rgbScale, alphaScale;
  Known<std::array<float, 4>> color;
};

class GlState {
 public:
  // Concerns changed outside a draw's state application go here.
  uint32_t stale = 0;
  // While true, Touched leaves stale as it is. If stale is 1 and a viewport with concern 4
  // changes, stale becomes 5 when this is false and stays 1 when it is true.
  bool applying = false;

  // Sends nothing itself: it makes every value unknown, so the next setter call for each goes to
  // GL. It also resets stale and applying.
  void Forget() { *this = GlState{}; }

  // --- capabilities ---
  void Enable(uint32_t cap, bool on, uint32_t concern) {
    Known<bool>* k = Capability(cap);
    // Null means a capability without a record, which is sent and marked on each call.
    if (k && !k->Update(on)) return;
    Touched(concern);
    if (on) {
      glEnable(cap);
    } else {
      glDisable(cap);
    }
  }

  // --- transforms and viewport ---
  void MatrixMode(uint32_t mode) {
    if (matrixMode_.Update(mode)) glMatrixMode(mode);
  }
  // Loads `m` into the matrix of `mode` (GL_PROJECTION or GL_MODELVIEW).
  void LoadMatrix(uint32_t mode, const float* m, uint32_t concern) {
    std::array<float, 16> v;
    std::memcpy(v.data(), m, sizeof v);
    Known<std::array<float, 16>>& k = mode == GL_PROJECTION ? projection_ : modelview_;
    if (!k.Update(v)) return;
    Touched(concern);
    // glLoadMatrixf acts on the current matrix mode, so the mode is selected first. An unchanged
    // matrix returns earlier and leaves the mode as it was.
    MatrixMode(mode);
    glLoadMatrixf(m);
  }
  void Viewport(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t concern) {
    if (!viewport_.Update({x, y, w, h})) return;
    Touched(concern);
    glViewport(x, y, w, h);
  }
  void Scissor(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t concern) {
    if (!scissor_.Update({x, y, w, h})) return;
    Touched(concern);
    glScissor(x, y, w, h);
  }
  void DepthRange(double n, double f, uint32_t concern) {
    if (!depthRange_.Update({n, f})) return;
    Touched(concern);
    glDepthRange(n, f);
  }

  // --- lighting ---
  void Light(int light, uint32_t pname, const float* v, int count, uint32_t concern) {
    const int slot = LightSlot(pname);
    // Zero filling makes the unused elements comparable: a cut-off of 45 with count 1 is recorded
    // as {45, 0, 0, 0}. count may be at most 4, the size of the array.
    std::array<float, 4> a{};
    std::memcpy(a.data(), v, sizeof(float) * count);
    // Slot -1 skips the record: GL transforms positions and directions by the modelview matrix
    // current at the call, so equal numbers can mean a different light. Load the matrix before
    // sending them.
    if (slot >= 0 && !lights_[light][slot].Update(a)) return;
    Touched(concern);
    if (count == 1) {
      glLightf(GL_LIGHT0 + light, pname, v[0]);
    } else {
      glLightfv(GL_LIGHT0 + light, pname, v);
    }
  }
  void Material(uint32_t pname, const float* v, int count, uint32_t concern) {
    const int slot = MaterialSlot(pname);
    std::array<float, 4> a{};
    std::memcpy(a.data(), v, sizeof(float) * count);
    if (!material_[slot].Update(a)) return;
    Touched(concern);
    // The scalar form takes only single-valued parameters, which for materials means shininess;
    // the colours need count 4.
    if (count == 1) {
      glMaterialf(GL_FRONT_AND_BACK, pname, v[0]);
    } else {
      glMaterialfv(GL_FRONT_AND_BACK, pname, v);
    }
  }
  void LightModelAmbient(const float* v, uint32_t concern) {
    std::array<float, 4> a;
    std::memcpy(a.data(), v, sizeof a);
    if (!modelAmbient_.Update(a)) return;
    Touched(concern);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, v);
  }
  void LightModel(uint32_t pname, int32_t value, uint32_t concern) {
    // Any pname but the local viewer uses the colorControl_ record, so only one other parameter
    // can go through here without its values being compared with another's.
    Known<int32_t>& k = pname == GL_LIGHT_MODEL_LOCAL_VIEWER ? localViewer_ : colorControl_;
    if (!k.Update(value)) return;
    Touched(concern);
    glLightModeli(pname, value);
  }
  void ColorMaterial(uint32_t mode, uint32_t concern) {
    if (!colorMaterial_.Update(mode)) return;
    Touched(concern);
    glColorMaterial(GL_FRONT_AND_BACK, mode);
  }

  // --- fog ---
  void FogColor(const float* v, uint32_t concern) {
    std::array<float, 4> a;
    std::memcpy(a.data(), v, sizeof a);
    if (!fogColor_.Update(a)) return;
    Touched(concern);
    glFogfv(GL_FOG_COLOR, v);
  }
  void Fogi(uint32_t pname, int32_t value, uint32_t concern) {
    // Parameters other than GL_FOG_MODE share one record in the same way.
    Known<int32_t>& k = pname == GL_FOG_MODE ? fogMode_ : fogSource_;
    if (!k.Update(value)) return;
    Touched(concern);
    glFogi(pname, value);
  }
  void Fogf(uint32_t pname, float value, uint32_t concern) {
    Known<float>& k = pname == GL_FOG_START ? fogStart_
                      : pname == GL_FOG_END ? fogEnd_
                                            : fogDensity_;
    if (!k.Update(value)) return;
    Touched(concern);
    glFogf(pname, value);
  }
  void FogHint(uint32_t mode, uint32_t concern) {
    if (!fogHint_.Update(mode)) return;
    Touched(concern);
    glHint(GL_FOG_HINT, mode);
  }

  // --- rasteriser, tests and blending ---
  void FrontFace(uint32_t v, uint32_t c) {
    Set(frontFace_, v, c, [&] { glFrontFace(v); });
  }
  void CullFace(uint32_t v, uint32_t c) {
    Set(cullFace_, v, c, [&] { glCullFace(v); });
  }
  void PolygonMode(uint32_t v, uint32_t c) {
    Set(polygonMode_, v, c, [&] { glPolygonMode(GL_FRONT_AND_BACK, v); });
  }
  void ShadeModel(uint32_t v, uint32_t c) {
    Set(shadeModel_, v, c, [&] { glShadeModel(v); });
  }
  void PointSize(float v, uint32_t c) {
    Set(pointSize_, v, c, [&] { glPointSize(v); });
  }
  void ColorMask(bool r, bool g, bool b, bool a, uint32_t c) {
    const std::array<bool, 4> v{r, g, b, a};
    Set(colorMask_, v, c, [&] { glColorMask(r, g, b, a); });
  }
  void DepthFunc(uint32_t v, uint32_t c) {
    Set(depthFunc_, v, c, [&] { glDepthFunc(v); });
  }
  void DepthMask(bool v, uint32_t c) {
    Set(depthMask_, v, c, [&] { glDepthMask(v); });
  }
  void StencilFunc(uint32_t func, int32_t ref, uint32_t mask, uint32_t c) {
    // ref is kept by its bits, so -1 is recorded as 0xFFFFFFFF, while GL still receives the signed
    // value.
    const std::array<uint32_t, 3> v{func, static_cast<uint32_t>(ref), mask};
    Set(stencilFunc_, v, c, [&] { glStencilFunc(func, ref, mask); });
  }
  void StencilOp(uint32_t fail, uint32_t zfail, uint32_t pass, uint32_t c) {
    const std::array<uint32_t, 3> v{fail, zfail, pass};
    Set(stencilOp_, v, c, [&] { glStencilOp(fail, zfail, pass); });
  }
  void StencilMask(uint32_t v, uint32_t c) {
    Set(stencilMask_, v, c, [&] { glStencilMask(v); });
  }
  void AlphaFunc(uint32_t func, float ref, uint32_t c) {
    // The function is stored as a float to share one array with ref. GL comparison enumerants such
    // as GL_ALWAYS, 0x0207, are small enough for a float to hold exactly.
    const std::array<float, 2> v{static_cast<float>(func), ref};
    Set(alphaFunc_, v, c, [&] { glAlphaFunc(func, ref); });
  }
  void BlendFunc(uint32_t src, uint32_t dst, uint32_t c) {
    const std::array<uint32_t, 2> v{src, dst};
    Set(blendFunc_, v, c, [&] { glBlendFunc(src, dst); });
  }
  void BlendEquation(uint32_t v, uint32_t c) {
    Set(blendEquation_, v, c, [&] { glBlendEquation(v); });
  }

  // --- clearing ---
  void ClearColor(float r, float g, float b, float a) {
    // Clear values affect glClear and no draw, so these three setters carry no concern.
    if (clearColor_.Update({r, g, b, a})) glClearColor(r, g, b, a);
  }
  void ClearDepth(double d) {
    if (clearDepth_.Update(d)) glClearDepth(d);
  }
  void ClearStencil(int32_t s) {
    if (clearStencil_.Update(s)) glClearStencil(s);
  }

  // --- texture units ---
  void ActiveTexture(int unit) {
    if (activeTexture_.Update(unit)) glActiveTexture(GL_TEXTURE0 + unit);
  }
  void BindTexture(int unit, uint32_t target, uint32_t name, uint32_t concern) {
    Known<uint32_t>& k = target == GL_TEXTURE_1D ? texture1D_[unit] : texture2D_[unit];
    if (!k.Update(name)) return;
    Touched(concern);
    // The unit is selected only when the binding changes. Code that goes on to upload with
    // glTexImage2D has to call ActiveTexture itself, as an unchanged binding may leave another
    // unit active.
    ActiveTexture(unit);
    glBindTexture(target, name);
  }
  // A texture deleted from GL is bound nowhere any more.
  void ForgetTexture(uint32_t name);
  uint32_t BoundTexture2D(int unit) const {
    // 0 is a real answer, GL's default texture, so an unknown binding needs a value of its own.
    return texture2D_[unit].known ? texture2D_[unit].value : 0xFFFFFFFFu;
  }
  // GL switches GL_TEXTURE_2D per unit, which is why it has a record for each unit and does not
  // belong in Enable.
  void EnableTexture2D(int unit, bool on, uint32_t concern) {
    if (!textureEnabled_[unit].Update(on)) return;
    Touched(concern);
    ActiveTexture(unit);
    if (on) {
      glEnable(GL_TEXTURE_2D);
    } else {
      glDisable(GL_TEXTURE_2D);
    }
  }
  void BindSampler(int unit, uint32_t sampler, uint32_t concern) {
    if (!sampler_[unit].Update(sampler)) return;
    Touched(concern);
    // glBindSampler takes the plain unit number, not GL_TEXTURE0 + unit, and does not depend on
    // the active unit.
    glBindSampler(static_cast<uint32_t>(unit), sampler);
  }
  void TexEnvi(int unit, uint32_t pname, int32_t value, uint32_t concern) {
    Known<int32_t>* k = EnvSlot(unit, pname);
    if (k && !k->Update(value)) return;
    Touched(concern);
    ActiveTexture(unit);
    glTexEnvi(GL_TEXTURE_ENV, pname, value);
  }
  void TexEnvScale(int unit, uint32_t pname, float value, uint32_t concern) {
    Known<float>& k = pname == GL_RGB_SCALE ? env_[unit].rgbScale : env_[unit].alphaScale;
    if (!k.Update(value)) return;
    Touched(concern);
    ActiveTexture(unit);
    glTexEnvf(GL_TEXTURE_ENV, pname, value);
  }
  void TexEnvColor(int unit, const float* v, uint32_t concern) {
    std::array<float, 4> a;
    std::memcpy(a.data(), v, sizeof a);
    if (!env_[unit].color.Update(a)) return;
    Touched(concern);
    ActiveTexture(unit);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, v);
  }

  // --- vertex input ---
  void BindArrayBuffer(uint32_t name) {
    if (arrayBuffer_.Update(name)) glBindBuffer(GL_ARRAY_BUFFER, name);
  }
  void BindElementBuffer(uint32_t name) {
    if (elementBuffer_.Update(name)) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
  }
  uint32_t ArrayBuffer() const { return arrayBuffer_.known ? arrayBuffer_.value : 0xFFFFFFFFu; }
  // A buffer deleted from GL is bound nowhere any more.
  void ForgetBuffer(uint32_t name);
  void ClientActiveTexture(int unit) {
    // GL keeps this selector apart from the active texture unit: it decides whose coordinate array
    // a pointer or client state call changes.
    if (clientActiveTexture_.Update(unit)) glClientActiveTexture(GL_TEXTURE0 + unit);
  }
  // One of GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
  // GL_SECONDARY_COLOR_ARRAY, or unit's GL_TEXTURE_COORD_ARRAY.
  void ClientState(uint32_t array, int unit, bool on);
  // The array's pointer into the bound array buffer.
  void ArrayPointer(uint32_t array, int unit, int32_t size, uint32_t type, uint32_t stride,
                    uintptr_t offset);
  // The value an attribute takes while its array is off. After a draw with
  // the array on, GL leaves the value undefined.
  void CurrentColor(float r, float g, float b, float a) {
    if (currentColor_.Update({r, g, b, a})) glColor4f(r, g, b, a);
  }
  void CurrentNormal(float x, float y, float z) {
    if (currentNormal_.Update({x, y, z})) glNormal3f(x, y, z);
  }
  void CurrentSecondaryColor(float r, float g, float b) {
    if (currentSecondary_.Update({r, g, b})) glSecondaryColor3f(r, g, b);
  }
  void CurrentTexCoord(int unit, float s, float t, float r, float q) {
    if (currentTexCoord_[unit].Update({s, t, r, q}))
      glMultiTexCoord4f(GL_TEXTURE0 + unit, s, t, r, q);
  }
  void ForgetCurrentTexCoord(int unit) { currentTexCoord_[unit].known = false; }
  // A draw has run with the enabled arrays: their current values are lost.
  void DrewWithArrays();

  // --- frame buffers and programs ---
  void BindFramebuffer(uint32_t name) { BindFramebuffers(name, name); }
  void BindFramebuffers(uint32_t read, uint32_t draw) {
    const std::array<uint32_t, 2> v{read, draw};
    if (!framebuffer_.Update(v)) return;
    // The pair is recorded as a whole, so going from {3, 3} to {3, 5} sends both targets again.
    // With equal names a single bind to GL_FRAMEBUFFER sets both.
    if (read == draw) {
      glBindFramebuffer(GL_FRAMEBUFFER, read);
    } else {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    }
  }
  void UseProgram(uint32_t name) {
    if (program_.Update(name)) glUseProgram(name);
  }
  void UnpackRowLength(int32_t v) {
    if (unpackRowLength_.Update(v)) glPixelStorei(GL_UNPACK_ROW_LENGTH, v);
  }
  void UnpackSkip(int32_t pixels, int32_t rows) {
    // The skips are compared separately: going from (4, 0) to (4, 2) sends only the rows.
    if (unpackSkipPixels_.Update(pixels)) glPixelStorei(GL_UNPACK_SKIP_PIXELS, pixels);
    if (unpackSkipRows_.Update(rows)) glPixelStorei(GL_UNPACK_SKIP_ROWS, rows);
  }

 private:
  void Touched(uint32_t concern) {
    if (!applying) stale |= concern;
  }
  // The common path of the setters above that pass a lambda. T is deduced from both the record and
  // v, so the two must have the same type; send runs at once, so it may capture the setter's
  // parameters by reference.
  template <class T, class F>
  void Set(Known<T>& k, const T& v, uint32_t concern, F send) {
    if (!k.Update(v)) return;
    Touched(concern);
    send();
  }
  Known<bool>* Capability(uint32_t cap);
  static int LightSlot(uint32_t pname);
  static int MaterialSlot(uint32_t pname);
  Known<int32_t>* EnvSlot(int unit, uint32_t pname);

  // Capabilities: the fixed set the layer switches, lights and the eight units apart.
  std::array<Known<bool>, 11> caps_;
  std::array<Known<bool>, GL_STATE_LIGHTS> lightOn_;

  Known<uint32_t> matrixMode_;
  Known<std::array<float, 16>> projection_, modelview_;
  Known<std::array<int32_t, 4>> viewport_, scissor_;
  Known<std::array<double, 2>> depthRange_;

  // ambient, diffuse, specular, constant, linear, quadratic attenuation,
  // spot cut-off, spot exponent; positions and directions are always sent.
  std::array<std::array<Known<std::array<float, 4>>, 8>, GL_STATE_LIGHTS> lights_;
  // Slots as given by MaterialSlot: ambient, diffuse, specular, emission, shininess.
  std::array<Known<std::array<float, 4>>, 5> material_;
  Known<std::array<float, 4>> modelAmbient_;
  Known<int32_t> localViewer_, colorControl_;
  Known<uint32_t> colorMaterial_;

  Known<std::array<float, 4>> fogColor_;
  Known<int32_t> fogMode_, fogSource_;
  Known<float> fogStart_, fogEnd_, fogDensity_;
  Known<uint32_t> fogHint_;

  Known<uint32_t> frontFace_, cullFace_, polygonMode_, shadeModel_;
  Known<float> pointSize_;
  Known<std::array<bool, 4>> colorMask_;
  Known<uint32_t> depthFunc_;
  Known<bool> depthMask_;
  Known<std::array<uint32_t, 3>> stencilFunc_, stencilOp_;
  Known<uint32_t> stencilMask_;
  Known<std::array<float, 2>> alphaFunc_;
  Known<std::array<uint32_t, 2>> blendFunc_;
  Known<uint32_t> blendEquation_;

  Known<std::array<float, 4>> clearColor_;
  Known<double> clearDepth_;
  Known<int32_t> clearStencil_;

  Known<int> activeTexture_, clientActiveTexture_;
  // 1D and 2D are separate binding targets in GL, so one unit can have a texture on each and needs
  // both records.
  std::array<Known<uint32_t>, GL_STATE_UNITS> texture2D_, texture1D_, sampler_;
  std::array<Known<bool>, GL_STATE_UNITS> textureEnabled_;
  std::array<GlTexEnv, GL_STATE_UNITS> env_;

  Known<uint32_t> arrayBuffer_, elementBuffer_;
  // vertex, normal, colour, secondary colour, then the units' coordinates
  std::array<Known<bool>, 4 + GL_STATE_UNITS> arrayOn_;
  std::array<Known<GlArrayPointer>, 4 + GL_STATE_UNITS> arrayPointer_;
  Known<std::array<float, 4>> currentColor_;
  Known<std::array<float, 3>> currentNormal_, currentSecondary_;
  std::array<Known<std::array<float, 4>>, GL_STATE_UNITS> currentTexCoord_;

  Known<std::array<uint32_t, 2>> framebuffer_;  // read, draw
  Known<uint32_t> program_;
  // GL applies these to each later texture upload until they change, so an upload has to set the
  // ones it depends on, even to zero.
  Known<int32_t> unpackRowLength_, unpackSkipPixels_, unpackSkipRows_;
};

}  // namespace platform::gfx
