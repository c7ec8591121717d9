// The device's GL context, its back buffer, presentation and read-back.

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/Screenshot.h"
#include "platform/emu/gfx/Device.h"
#include "platform/emu/gfx/Letterbox.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "platform/emu/win/Window.h"
#include "platform/gfx/DeviceGl.h"
#include "platform/win/GlContext.h"
#include "platform/win/SdlVideo.h"

namespace platform::gfx {

namespace {

Device* currentDevice = nullptr;

const char* const PRESENT_VERTEX_SHADER = R"(
#version 110
varying vec2 uv;
void main() {
  uv = gl_MultiTexCoord0.xy;
  gl_Position = gl_Vertex;
}
)";

// Each channel goes through its 256-entry ramp; texel k of the ramp holds
// the output for input k / 255.
const char* const PRESENT_FRAGMENT_SHADER = R"(
#version 110
uniform sampler2D scene;
uniform sampler1D ramp;
varying vec2 uv;
void main() {
  vec3 c = texture2D(scene, uv).rgb * (255.0 / 256.0) + 0.5 / 256.0;
  gl_FragColor = vec4(texture1D(ramp, c.r).r, texture1D(ramp, c.g).g, texture1D(ramp, c.b).b, 1.0);
}
)";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "Presentation shader failed: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint MakePresentProgram() {
  const GLuint vs = Compile(GL_VERTEX_SHADER, PRESENT_VERTEX_SHADER);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, PRESENT_FRAGMENT_SHADER);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(program);
    return 0;
  }
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "scene"), 0);
  glUniform1i(glGetUniformLocation(program, "ramp"), 1);
  glUseProgram(0);
  return program;
}

void DeleteBackBuffer(Device::Gl* gl) {
  if (gl->fbo) glDeleteFramebuffers(1, &gl->fbo);
  if (gl->resolveFbo) glDeleteFramebuffers(1, &gl->resolveFbo);
  if (gl->colorTexture) {
    glDeleteTextures(1, &gl->colorTexture);
    gl->state.ForgetTexture(gl->colorTexture);
  }
  if (gl->colorBuffer) glDeleteRenderbuffers(1, &gl->colorBuffer);
  if (gl->depthBuffer) glDeleteRenderbuffers(1, &gl->depthBuffer);
  gl->fbo = gl->resolveFbo = gl->colorTexture = gl->colorBuffer = gl->depthBuffer = 0;
}

// A render buffer of the back buffer's size, with `samples` (0: one).
GLuint MakeRenderbuffer(GLenum format, uint32_t width, uint32_t height, uint32_t samples) {
  GLuint buffer = 0;
  glGenRenderbuffers(1, &buffer);
  glBindRenderbuffer(GL_RENDERBUFFER, buffer);
  const auto w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
  if (samples) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), format, w, h);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return buffer;
}

// Whether a swap waits for the display's refresh. The driver may say so
// and not do it (a virtual display has no refresh), or queue a few frames
// before it waits: once its queue is full, swaps of an empty window take a
// refresh each, while swaps that do not wait take next to nothing.
bool MeasureSwapWait(const win::Window& window, bool intervalSet, double refreshSeconds) {
  if (!intervalSet) return false;
  constexpr int QUEUED = 3, TIMED = 4;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0, 0, 0, 1);
  for (int i = 0; i < QUEUED; ++i) {
    glClear(GL_COLOR_BUFFER_BIT);
    win::SwapGlWindow(window);
  }
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < TIMED; ++i) {
    glClear(GL_COLOR_BUFFER_BIT);
    win::SwapGlWindow(window);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return seconds >= 0.5 * TIMED * refreshSeconds;
}

// The bound read frame buffer's w x h pixels as RGB rows from the top: GL
// counts rows from the bottom.
void ReadRowsFromTop(uint32_t w, uint32_t h, std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> bottomUp(size_t{w} * h * 3);
  glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGB, GL_UNSIGNED_BYTE,
               bottomUp.data());
  rgb.resize(bottomUp.size());
  for (uint32_t y = 0; y < h; ++y) {
    std::copy_n(bottomUp.data() + size_t{h - 1 - y} * w * 3, size_t{w} * 3,
                rgb.data() + size_t{y} * w * 3);
  }
}

}  // namespace

// Draws go straight into the window while it can stand for the back buffer
// exactly: the same size, no alpha (destination alpha reads 1), the same depth
// and stencil, one sample, and no ramp to apply on the way out. Otherwise they
// go to the frame buffer object, which Present copies out.
void ChooseTarget(Device::Gl* gl, uint32_t windowWidth, uint32_t windowHeight) {
  gl->direct = gl->gammaIdentity && gl->windowPlain && gl->samples == 0 &&
               windowWidth == gl->fbWidth && windowHeight == gl->fbHeight &&
               gl->areaWidth == gl->fbWidth && gl->areaHeight == gl->fbHeight &&
               (gl->hasDepth ? gl->windowDepthStencil : gl->windowNoDepth);
}

// The frame so far moves from the window to the frame buffer object, which
// draws go to from now on.
void LeaveWindow(Device::Gl* gl) {
  GlState& g = gl->state;
  const auto w = static_cast<GLint>(gl->fbWidth), h = static_cast<GLint>(gl->fbHeight);
  g.BindFramebuffers(0, gl->fbo);
  g.Enable(GL_SCISSOR_TEST, false, CONCERN_VIEWPORT);
  g.ColorMask(true, true, true, true, CONCERN_COLOR_WRITE);
  GLbitfield mask = GL_COLOR_BUFFER_BIT;
  if (gl->hasDepth) {
    g.DepthMask(true, CONCERN_DEPTH);
    g.StencilMask(0xFFFFFFFFu, CONCERN_STENCIL);
    mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, mask, GL_NEAREST);
  gl->direct = false;
}

bool CreateBackBuffer(Device::Gl* gl, const BackBufferShape& shape, uint32_t windowWidth,
                      uint32_t windowHeight) {
  DeleteBackBuffer(gl);
  GlState& g = gl->state;
  const uint32_t width = shape.width, height = shape.height;
  const bool depth = shape.depth;
  glGenTextures(1, &gl->colorTexture);
  g.BindTexture(0, GL_TEXTURE_2D, gl->colorTexture, CONCERN_STAGE0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
               0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  bool complete = true;
  if (shape.samples) {
    glGenFramebuffers(1, &gl->resolveFbo);
    g.BindFramebuffer(gl->resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl->colorTexture,
                           0);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl->colorBuffer = MakeRenderbuffer(GL_RGB8, width, height, shape.samples);
  }
  glGenFramebuffers(1, &gl->fbo);
  g.BindFramebuffer(gl->fbo);
  if (shape.samples) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              gl->colorBuffer);
  } else {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl->colorTexture,
                           0);
  }
  if (depth) {
    gl->depthBuffer = MakeRenderbuffer(GL_DEPTH24_STENCIL8, width, height, shape.samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              gl->depthBuffer);
  }
  complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl->fbWidth = width;
  gl->fbHeight = height;
  gl->hasDepth = depth;
  gl->samples = shape.samples;
  gl->areaWidth = shape.areaWidth ? shape.areaWidth : width;
  gl->areaHeight = shape.areaHeight ? shape.areaHeight : height;
  // A fresh back buffer starts black, as a new device's does.
  g.Enable(GL_SCISSOR_TEST, false, CONCERN_VIEWPORT);
  g.ColorMask(true, true, true, true, CONCERN_COLOR_WRITE);
  g.DepthMask(true, CONCERN_DEPTH);
  g.StencilMask(0xFFFFFFFFu, CONCERN_STENCIL);
  g.ClearColor(0, 0, 0, 1);
  g.ClearDepth(1.0);
  g.ClearStencil(0);
  const GLbitfield all =
      GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0);
  glClear(all);
  ChooseTarget(gl, windowWidth, windowHeight);
  if (gl->direct) {
    g.BindFramebuffer(0);
    glClear(all);
  }
  if (!complete) std::fprintf(stderr, "The back buffer's frame buffer is incomplete\n");
  return complete;
}

void ResolveBackBuffer(Device::Gl* gl) {
  if (!gl->resolveFbo) return;
  const auto w = static_cast<GLint>(gl->fbWidth), h = static_cast<GLint>(gl->fbHeight);
  gl->state.BindFramebuffers(gl->fbo, gl->resolveFbo);
  gl->state.Enable(GL_SCISSOR_TEST, false, CONCERN_VIEWPORT);
  gl->state.ColorMask(true, true, true, true, CONCERN_COLOR_WRITE);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

win::Window* Device::BeginReplay() {
  if (!gl_->context) return nullptr;
  MakeCurrent();
  return window_;
}

void ForgetCurrentDevice() {
  currentDevice = nullptr;
}

void Device::MakeCurrent() {
  if (currentDevice == this || !gl_->context) return;
  win::MakeGlCurrent(*window_, gl_->context);
  currentDevice = this;
}

Status Device::Init() {
  std::string error;
  win::GlContext* context = win::CreateGlContext(*window_, &error);
  if (!context) {
    std::fprintf(stderr, "No OpenGL context: %s\n", error.c_str());
    return D3DERR_NOTAVAILABLE;
  }
  gl_->context = context;
  currentDevice = nullptr;
  MakeCurrent();
  GLint units = 1, lights = 8;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  glGetIntegerv(GL_MAX_LIGHTS, &lights);
  gl_->textureUnits = std::clamp<int>(units, 1, MAX_TEXTURE_STAGES);
  gl_->maxLights = std::max<int>(lights, 1);
  const bool intervalSet = win::WaitSwapForRefresh();
  win::DisplaySize mode;
  if (win::WindowDisplayMode(*window_, &mode) && mode.refresh > 0) {
    gl_->refreshSeconds = 1.0 / mode.refresh;
  }
  gl_->vsync = MeasureSwapWait(*window_, intervalSet, gl_->refreshSeconds);

  // What the window's own frame buffer holds (no other is made yet).
  GLint bits[7] = {};
  const GLenum queries[7] = {GL_RED_BITS,   GL_GREEN_BITS,   GL_BLUE_BITS,     GL_ALPHA_BITS,
                             GL_DEPTH_BITS, GL_STENCIL_BITS, GL_SAMPLE_BUFFERS};
  for (int i = 0; i < 7; ++i) glGetIntegerv(queries[i], &bits[i]);
  gl_->windowPlain = bits[0] == 8 && bits[1] == 8 && bits[2] == 8 && bits[3] == 0 && bits[6] == 0;
  gl_->windowDepthStencil = bits[4] == 24 && bits[5] == 8;
  gl_->windowNoDepth = bits[4] == 0 && bits[5] == 0;

  // Made before the record starts, which knows nothing of what they bound.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &gl_->whiteTexture);
  glBindTexture(GL_TEXTURE_2D, gl_->whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenTextures(1, &gl_->gammaTexture);
  glBindTexture(GL_TEXTURE_1D, gl_->gammaTexture);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_1D, 0);
  gl_->presentProgram = MakePresentProgram();
  gl_->gammaDirty = true;

  // Direct3D's flat shading takes the first vertex's colour.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);

  gl_->vertexRing.Create(GL_ARRAY_BUFFER, size_t{1} << 20);
  gl_->indexRing.Create(GL_ELEMENT_ARRAY_BUFFER, size_t{256} << 10);
  gl_->state.Forget();

  if (!OffersSamples(params_.multiSampleType)) return D3DERR_INVALIDCALL;
  if (!MakeBackBuffer()) return D3DERR_NOTAVAILABLE;
  ResetState();
  gl_->pacer.Restart();
  return S_OK;
}

bool Device::OffersSamples(uint32_t multiSampleType) {
  if (multiSampleType == MULTISAMPLE_NONE) return true;
  MakeCurrent();
  const std::vector<uint32_t> counts = OffscreenSampleCounts();
  return std::find(counts.begin(), counts.end(), multiSampleType) != counts.end();
}

bool Device::MakeBackBuffer() {
  MakeCurrent();
  BackBufferShape shape;
  shape.width = backBufferWidth_;
  shape.height = backBufferHeight_;
  shape.depth = params_.enableAutoDepthStencil;
  shape.samples = params_.multiSampleType;
  if (!params_.windowed) {
    shape.areaWidth = params_.backBufferWidth;
    shape.areaHeight = params_.backBufferHeight;
  }
  uint32_t windowWidth = 0, windowHeight = 0;
  window_->GetDrawableSize(&windowWidth, &windowHeight);
  // The screen projection and the viewport follow the size.
  changed_ = CONCERN_ALL;
  return CreateBackBuffer(gl_.get(), shape, windowWidth, windowHeight);
}

Device::~Device() {
  if (gl_->context && !win::IsLiveWindow(window_)) {
    // The window went first: its context can no longer be made current, and
    // deleting the context frees every GL object with it.
    std::fprintf(stderr, "A device was released after its window\n");
    for (Resource* r : resources_) r->device_ = nullptr;
    resources_.clear();
    win::DeleteGlContext(gl_->context);
    gl_->context = nullptr;
  }
  if (gl_->context) {
    MakeCurrent();
    for (Resource* r : resources_) {
      r->ReleaseGl(true);
      r->device_ = nullptr;
    }
    resources_.clear();
    DeleteBackBuffer(gl_.get());
    for (auto& [key, sampler] : gl_->samplers) glDeleteSamplers(1, &sampler);
    gl_->vertexRing.Release();
    gl_->indexRing.Release();
    if (gl_->whiteTexture) glDeleteTextures(1, &gl_->whiteTexture);
    if (gl_->gammaTexture) glDeleteTextures(1, &gl_->gammaTexture);
    if (gl_->presentProgram) glDeleteProgram(gl_->presentProgram);
    win::MakeGlCurrent(*window_, nullptr);
    win::DeleteGlContext(gl_->context);
  } else {
    for (Resource* r : resources_) r->device_ = nullptr;
  }
  if (currentDevice == this) currentDevice = nullptr;
}

Status Device::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t argb, float z,
                     uint32_t stencil) {
  if (flags & ~(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL)) return D3DERR_INVALIDCALL;
  if ((flags & (CLEAR_ZBUFFER | CLEAR_STENCIL)) && !gl_->hasDepth) return D3DERR_INVALIDCALL;
  if (lost_) return S_OK;
  MakeCurrent();
  if (gl_->direct) {
    // A window resized since the last present no longer holds the back
    // buffer (a frame begins with a clear).
    uint32_t w = 0, h = 0;
    window_->GetDrawableSize(&w, &h);
    if (w != gl_->fbWidth || h != gl_->fbHeight) LeaveWindow(gl_.get());
  }
  GlState& g = gl_->state;
  g.BindFramebuffer(gl_->Target());
  GLbitfield mask = 0;
  if (flags & CLEAR_TARGET) {
    mask |= GL_COLOR_BUFFER_BIT;
    g.ColorMask(true, true, true, true, CONCERN_COLOR_WRITE);
    g.ClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                 (argb & 0xFF) / 255.0f, 1.0f);
  }
  if (flags & CLEAR_ZBUFFER) {
    mask |= GL_DEPTH_BUFFER_BIT;
    g.DepthMask(true, CONCERN_DEPTH);
    g.ClearDepth(std::clamp(z, 0.0f, 1.0f));
  }
  if (flags & CLEAR_STENCIL) {
    mask |= GL_STENCIL_BUFFER_BIT;
    g.StencilMask(0xFFFFFFFFu, CONCERN_STENCIL);
    g.ClearStencil(static_cast<GLint>(stencil));
  }
  if (!mask) return S_OK;
  // Direct3D clears the viewport, within the given rectangles.
  const Viewport& v = state_.viewport;
  const Rect viewport{static_cast<int32_t>(v.x), static_cast<int32_t>(v.y),
                      static_cast<int32_t>(v.x + v.width), static_cast<int32_t>(v.y + v.height)};
  const bool whole = v.x == 0 && v.y == 0 && v.width == gl_->fbWidth && v.height == gl_->fbHeight;
  auto clearRect = [&](const Rect& r) {
    const int32_t left = std::max(r.left, viewport.left), top = std::max(r.top, viewport.top);
    const int32_t right = std::min(r.right, viewport.right);
    const int32_t bottom = std::min(r.bottom, viewport.bottom);
    if (right <= left || bottom <= top) return;
    g.Enable(GL_SCISSOR_TEST, true, CONCERN_VIEWPORT);
    g.Scissor(left, static_cast<GLint>(gl_->fbHeight) - bottom, right - left, bottom - top,
              CONCERN_VIEWPORT);
    glClear(mask);
  };
  if ((rectCount == 0 || !rects) && whole) {
    g.Enable(GL_SCISSOR_TEST, false, CONCERN_VIEWPORT);
    glClear(mask);
  } else if (rectCount == 0 || !rects) {
    clearRect(viewport);
  } else {
    for (uint32_t i = 0; i < rectCount; ++i) clearRect(rects[i]);
  }
  return S_OK;
}

void Device::PresentThroughRamp(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  Gl& gl = *gl_;
  GlState& g = gl.state;
  if (gl.gammaDirty) {
    uint16_t ramp[256 * 3];
    for (int i = 0; i < 256; ++i) {
      ramp[3 * i] = gamma_.red[i];
      ramp[3 * i + 1] = gamma_.green[i];
      ramp[3 * i + 2] = gamma_.blue[i];
    }
    g.BindTexture(1, GL_TEXTURE_1D, gl.gammaTexture, CONCERN_STAGE0 << 1);
    // The upload goes to the active unit's texture; a bind the record knows
    // of already is skipped, and leaves another unit active.
    g.ActiveTexture(1);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB16, 256, 0, GL_RGB, GL_UNSIGNED_SHORT, ramp);
    gl.gammaDirty = false;
  }
  g.Viewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w),
             static_cast<GLsizei>(h), CONCERN_VIEWPORT);
  g.Enable(GL_DEPTH_TEST, false, CONCERN_DEPTH);
  g.Enable(GL_BLEND, false, CONCERN_BLEND);
  g.Enable(GL_ALPHA_TEST, false, CONCERN_ALPHA_TEST);
  g.Enable(GL_CULL_FACE, false, CONCERN_RASTER);
  g.Enable(GL_STENCIL_TEST, false, CONCERN_STENCIL);
  g.Enable(GL_FOG, false, CONCERN_FOG);
  g.Enable(GL_LIGHTING, false, CONCERN_LIGHTING);
  g.PolygonMode(GL_FILL, CONCERN_RASTER);
  const Matrix identity = MatrixIdentity();
  g.LoadMatrix(GL_PROJECTION, &identity.m[0][0], CONCERN_PROJECTION);
  g.LoadMatrix(GL_MODELVIEW, &identity.m[0][0], CONCERN_MODELVIEW);
  g.BindTexture(1, GL_TEXTURE_1D, gl.gammaTexture, CONCERN_STAGE0 << 1);
  g.BindSampler(1, 0, CONCERN_STAGE0 << 1);
  g.BindSampler(0, 0, CONCERN_STAGE0);
  g.BindTexture(0, GL_TEXTURE_2D, gl.colorTexture, CONCERN_STAGE0);
  if (gl.presentProgram) {
    g.UseProgram(gl.presentProgram);
  } else {
    // Without shaders the ramp is applied as the multiply of its top entry.
    g.EnableTexture2D(0, true, CONCERN_STAGE0);
    g.TexEnvi(0, GL_TEXTURE_ENV_MODE, GL_MODULATE, CONCERN_STAGE0);
  }
  g.ClientState(GL_COLOR_ARRAY, 0, false);
  g.CurrentColor(gamma_.red[255] / 65535.0f, gamma_.green[255] / 65535.0f,
                 gamma_.blue[255] / 65535.0f, 1.0f);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, 1);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glEnd();
  // Immediate mode leaves its texture coordinate as unit 0's current one.
  g.ForgetCurrentTexCoord(0);
  g.UseProgram(0);
}

Status Device::Present() {
  if (lost_) return D3DERR_DEVICELOST;
  if (presentObserver_) presentObserver_(*this);
  MakeCurrent();
  Gl& gl = *gl_;
  GlState& g = gl.state;
  ++presentCount_;

  // Letterbox: the whole back buffer, scaled to fit and centred, black around.
  uint32_t w = 0, h = 0;
  window_->GetDrawableSize(&w, &h);
  // Drawn straight into the window, the picture is in place already; unless
  // the window changed size or a ramp came during the frame: then it goes
  // through the frame buffer object like any other.
  if (gl.direct && !(w == gl.fbWidth && h == gl.fbHeight && gl.gammaIdentity)) LeaveWindow(&gl);
  if (!gl.direct && w > 0 && h > 0) {
    const PictureRect place = PictureIn(w, h);
    const uint32_t dw = place.width, dh = place.height;
    // GL counts rows from the bottom.
    const uint32_t x = place.left, y = h - place.top - dh;
    ResolveBackBuffer(&gl);
    g.BindFramebuffers(gl.PictureFbo(), 0);
    g.ColorMask(true, true, true, true, CONCERN_COLOR_WRITE);
    // Only the bars are cleared: the picture covers the rest.
    if (dw < w || dh < h) {
      g.ClearColor(0, 0, 0, 1);
      g.Enable(GL_SCISSOR_TEST, true, CONCERN_VIEWPORT);
      const uint32_t bars[4][4] = {{0, 0, x, h},                  // left
                                   {x + dw, 0, w - x - dw, h},    // right
                                   {x, 0, dw, y},                 // bottom
                                   {x, y + dh, dw, h - y - dh}};  // top
      for (const auto& b : bars) {
        if (b[2] == 0 || b[3] == 0) continue;
        g.Scissor(static_cast<GLint>(b[0]), static_cast<GLint>(b[1]), static_cast<GLsizei>(b[2]),
                  static_cast<GLsizei>(b[3]), CONCERN_VIEWPORT);
        glClear(GL_COLOR_BUFFER_BIT);
      }
    }
    g.Enable(GL_SCISSOR_TEST, false, CONCERN_VIEWPORT);
    // The picture as it is, one copy, where it keeps its size. Scaled, it is
    // drawn as the ramp draws it, to the same pixels: a filtered blit has
    // Mesa's software GL build a program of its own at every start, where
    // the ramp's program is built once and kept on disk.
    const bool sameSize = dw == gl.fbWidth && dh == gl.fbHeight;
    if (gl.gammaIdentity && sameSize) {
      glBlitFramebuffer(0, 0, static_cast<GLint>(gl.fbWidth), static_cast<GLint>(gl.fbHeight),
                        static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLint>(x + dw),
                        static_cast<GLint>(y + dh), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
      g.BindFramebuffer(0);
      PresentThroughRamp(x, y, dw, dh);
    }
  }
  if (capturePresents_) {
    g.BindFramebuffer(0);
    glReadBuffer(GL_BACK);
    ReadRowsFromTop(w, h, presented_);
    presentedWidth_ = w;
    presentedHeight_ = h;
  }
  glcalls::SwapWindow(*window_);
  gl.vertexRing.Restart();
  gl.indexRing.Restart();
  ChooseTarget(&gl, w, h);
  PaceFrame();
  return S_OK;
}

PictureRect Device::PictureInWindow() const {
  uint32_t w = 0, h = 0;
  window_->GetDrawableSize(&w, &h);
  return PictureIn(w, h);
}

PictureRect Device::PictureIn(uint32_t windowWidth, uint32_t windowHeight) const {
  // In full screen the back buffer fits the mode's area, which fits the
  // window; a full screen the window does not really have is a window.
  const bool inMode = !params_.windowed && window_->CoversDisplay();
  return FitPicture(gl_->fbWidth, gl_->fbHeight, inMode ? gl_->areaWidth : 0,
                    inMode ? gl_->areaHeight : 0, windowWidth, windowHeight);
}

// Where the swap does not wait for the refresh, wait here. Where it does,
// waiting as well would miss refreshes whenever the reported rate is not the
// display's own (59 for 59.94 Hz).
void Device::PaceFrame() {
  Gl& gl = *gl_;
  if (!pacing_ || gl.vsync) {
    gl.pacer.Restart();
    return;
  }
  gl.pacer.Wait(gl.refreshSeconds);
}

bool Device::ReadBackBuffer(std::vector<uint8_t>* rgb, uint32_t* width, uint32_t* height) {
  if (!gl_->context || !rgb) return false;
  MakeCurrent();
  const uint32_t w = gl_->fbWidth, h = gl_->fbHeight;
  ResolveBackBuffer(gl_.get());
  gl_->state.BindFramebuffer(gl_->direct ? 0 : gl_->PictureFbo());
  ReadRowsFromTop(w, h, *rgb);
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

uint32_t Device::TakeGlError() {
  if (!gl_->context) return GL_NO_ERROR;
  MakeCurrent();
  const GLenum first = glGetError();
  // A lost context keeps answering; the loop ends there.
  for (int more = 0; first != GL_NO_ERROR && more < 32 && glGetError() != GL_NO_ERROR; ++more) {
  }
  return first;
}

bool Device::SwapWaitsForRefresh() const {
  return gl_->vsync;
}

bool Device::ReadPresented(std::vector<uint8_t>* rgb, uint32_t* width, uint32_t* height) const {
  if (!rgb || presented_.empty()) return false;
  *rgb = presented_;
  if (width) *width = presentedWidth_;
  if (height) *height = presentedHeight_;
  return true;
}

bool Device::SaveScreenshot(const std::string& pngPath) {
  std::vector<uint8_t> rgb;
  uint32_t w = 0, h = 0;
  return ReadBackBuffer(&rgb, &w, &h) && WritePng(pngPath, w, h, rgb);
}

}  // namespace platform::gfx
