// The device's GL context, its back buffer, presentation and read-back.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/Screenshot.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/DeviceGl.h"
#include "platform/win/SdlVideo.h"
#include "platform/win/Window.h"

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
  if (gl->colorTexture) glDeleteTextures(1, &gl->colorTexture);
  if (gl->depthBuffer) glDeleteRenderbuffers(1, &gl->depthBuffer);
  gl->fbo = gl->colorTexture = gl->depthBuffer = 0;
}

// Whether a swap waits for the display's refresh. The driver may say so
// and not do it (a virtual display has no refresh), or queue a few frames
// before it waits: once its queue is full, swaps of an empty window take a
// refresh each, while swaps that do not wait take next to nothing.
bool MeasureSwapWait(SDL_Window* window, bool intervalSet, double refreshSeconds) {
  if (!intervalSet) return false;
  constexpr int QUEUED = 3, TIMED = 4;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0, 0, 0, 1);
  for (int i = 0; i < QUEUED; ++i) {
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  const uint64_t start = SDL_GetPerformanceCounter();
  for (int i = 0; i < TIMED; ++i) {
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
  return seconds >= 0.5 * TIMED * refreshSeconds;
}

}  // namespace

bool CreateBackBuffer(Device::Gl* gl, uint32_t width, uint32_t height, bool depth) {
  DeleteBackBuffer(gl);
  glGenTextures(1, &gl->colorTexture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gl->colorTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
               0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &gl->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, gl->fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl->colorTexture, 0);
  if (depth) {
    glGenRenderbuffers(1, &gl->depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, gl->depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              gl->depthBuffer);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl->fbWidth = width;
  gl->fbHeight = height;
  gl->hasDepth = depth;
  gl->dirty = DIRTY_ALL;
  // A fresh back buffer starts black, as a new device's does.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
  if (!complete) std::fprintf(stderr, "The back buffer's frame buffer is incomplete\n");
  return complete;
}

void Device::MakeCurrent() {
  if (currentDevice == this || !gl_->context) return;
  SDL_GL_MakeCurrent(window_->Sdl(), static_cast<SDL_GLContext>(gl_->context));
  currentDevice = this;
}

bool Device::Init() {
  SDL_GLContext context = SDL_GL_CreateContext(window_->Sdl());
  if (!context) {
    std::fprintf(stderr, "No OpenGL context: %s\n", SDL_GetError());
    return false;
  }
  gl_->context = context;
  currentDevice = nullptr;
  MakeCurrent();
  GLint units = 1, lights = 8;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  glGetIntegerv(GL_MAX_LIGHTS, &lights);
  gl_->textureUnits = std::clamp<int>(units, 1, MAX_TEXTURE_STAGES);
  gl_->maxLights = std::max<int>(lights, 1);
  const bool intervalSet = SDL_GL_SetSwapInterval(1) == 0;
  SDL_DisplayMode mode{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_->Sdl()));
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    gl_->refreshSeconds = 1.0 / mode.refresh_rate;
  }
  gl_->vsync = MeasureSwapWait(window_->Sdl(), intervalSet, gl_->refreshSeconds);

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

  if (!CreateBackBuffer(gl_.get(), params_.backBufferWidth, params_.backBufferHeight,
                        params_.enableAutoDepthStencil)) {
    return false;
  }
  ResetState();
  gl_->lastPresentCounter = SDL_GetPerformanceCounter();
  return true;
}

Device::~Device() {
  if (gl_->context && !win::IsLiveWindow(window_)) {
    // The window went first: its context can no longer be made current, and
    // deleting the context frees every GL object with it.
    std::fprintf(stderr, "A device was released after its window\n");
    for (Resource* r : resources_) r->device_ = nullptr;
    resources_.clear();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_->context));
    gl_->context = nullptr;
  }
  if (gl_->context) {
    MakeCurrent();
    for (Resource* r : resources_) {
      r->ReleaseGl();
      r->device_ = nullptr;
    }
    resources_.clear();
    DeleteBackBuffer(gl_.get());
    for (auto& [key, sampler] : gl_->samplers) glDeleteSamplers(1, &sampler);
    if (gl_->whiteTexture) glDeleteTextures(1, &gl_->whiteTexture);
    if (gl_->gammaTexture) glDeleteTextures(1, &gl_->gammaTexture);
    if (gl_->presentProgram) glDeleteProgram(gl_->presentProgram);
    SDL_GL_MakeCurrent(window_->Sdl(), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_->context));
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
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->fbo);
  GLbitfield mask = 0;
  if (flags & CLEAR_TARGET) {
    mask |= GL_COLOR_BUFFER_BIT;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                 (argb & 0xFF) / 255.0f, 1.0f);
  }
  if (flags & CLEAR_ZBUFFER) {
    mask |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
  }
  if (flags & CLEAR_STENCIL) {
    mask |= GL_STENCIL_BUFFER_BIT;
    glStencilMask(0xFFFFFFFFu);
    glClearStencil(static_cast<GLint>(stencil));
  }
  gl_->dirty |= DIRTY_RASTER | DIRTY_TRANSFORM;
  if (!mask) return S_OK;
  // Direct3D clears the viewport, within the given rectangles.
  const Viewport& v = state_.viewport;
  const Rect viewport{static_cast<int32_t>(v.x), static_cast<int32_t>(v.y),
                      static_cast<int32_t>(v.x + v.width), static_cast<int32_t>(v.y + v.height)};
  auto clearRect = [&](const Rect& r) {
    const int32_t left = std::max(r.left, viewport.left), top = std::max(r.top, viewport.top);
    const int32_t right = std::min(r.right, viewport.right);
    const int32_t bottom = std::min(r.bottom, viewport.bottom);
    if (right <= left || bottom <= top) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, static_cast<GLint>(gl_->fbHeight) - bottom, right - left, bottom - top);
    glClear(mask);
  };
  if (rectCount == 0 || !rects) {
    clearRect(viewport);
  } else {
    for (uint32_t i = 0; i < rectCount; ++i) clearRect(rects[i]);
  }
  glDisable(GL_SCISSOR_TEST);
  return S_OK;
}

Status Device::Present() {
  if (lost_) return D3DERR_DEVICELOST;
  if (presentObserver_) presentObserver_(*this);
  MakeCurrent();
  Gl& gl = *gl_;
  ++presentCount_;
  if (gl.gammaDirty) {
    uint16_t ramp[256 * 3];
    for (int i = 0; i < 256; ++i) {
      ramp[3 * i] = gamma_.red[i];
      ramp[3 * i + 1] = gamma_.green[i];
      ramp[3 * i + 2] = gamma_.blue[i];
    }
    glBindTexture(GL_TEXTURE_1D, gl.gammaTexture);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB16, 256, 0, GL_RGB, GL_UNSIGNED_SHORT, ramp);
    glBindTexture(GL_TEXTURE_1D, 0);
    gl.gammaDirty = false;
  }

  // Letterbox: the whole back buffer, scaled to fit and centred, black around.
  uint32_t w = 0, h = 0;
  window_->GetDrawableSize(&w, &h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (w > 0 && h > 0) {
    const double scale =
        std::min(static_cast<double>(w) / gl.fbWidth, static_cast<double>(h) / gl.fbHeight);
    const GLsizei dw = std::max<GLsizei>(1, static_cast<GLsizei>(gl.fbWidth * scale + 0.5));
    const GLsizei dh = std::max<GLsizei>(1, static_cast<GLsizei>(gl.fbHeight * scale + 0.5));
    glViewport((static_cast<GLsizei>(w) - dw) / 2, (static_cast<GLsizei>(h) - dh) / 2, dw, dh);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE1);
    glBindSampler(1, 0);
    glBindTexture(GL_TEXTURE_1D, gl.gammaTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, gl.colorTexture);
    if (gl.presentProgram) {
      glUseProgram(gl.presentProgram);
    } else {
      // Without shaders the ramp is applied as the multiply of its top entry.
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glColor4f(gamma_.red[255] / 65535.0f, gamma_.green[255] / 65535.0f,
                gamma_.blue[255] / 65535.0f, 1.0f);
    }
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
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_1D, 0);
    glActiveTexture(GL_TEXTURE0);
  }
  if (capturePresents_) {
    std::vector<uint8_t> bottomUp(size_t{w} * h * 3);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGB, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    presented_.resize(bottomUp.size());
    for (uint32_t y = 0; y < h; ++y) {
      std::copy_n(bottomUp.data() + size_t{h - 1 - y} * w * 3, size_t{w} * 3,
                  presented_.data() + size_t{y} * w * 3);
    }
    presentedWidth_ = w;
    presentedHeight_ = h;
  }
  SDL_GL_SwapWindow(window_->Sdl());
  gl.dirty = DIRTY_ALL;
  gl.appliedFvf = 0xFFFFFFFFu;

  // Where the swap does not wait for the refresh, wait here. Where it does,
  // waiting as well would miss refreshes whenever the reported rate is not
  // the display's own (59 for 59.94 Hz).
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  if (pacing_ && !gl.vsync) {
    const uint64_t period = static_cast<uint64_t>(gl.refreshSeconds * frequency);
    const uint64_t due = gl.lastPresentCounter + period;
    uint64_t now = SDL_GetPerformanceCounter();
    if (now < due) {
      const uint64_t ms = (due - now) * 1000 / frequency;
      if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));
      while ((now = SDL_GetPerformanceCounter()) < due) {
      }
    }
    gl.lastPresentCounter = (now - gl.lastPresentCounter > 2 * period) ? now : due;
  } else {
    gl.lastPresentCounter = SDL_GetPerformanceCounter();
  }
  return S_OK;
}

bool Device::ReadBackBuffer(std::vector<uint8_t>* rgb, uint32_t* width, uint32_t* height) {
  if (!gl_->context || !rgb) return false;
  MakeCurrent();
  const uint32_t w = gl_->fbWidth, h = gl_->fbHeight;
  std::vector<uint8_t> bottomUp(size_t{w} * h * 3);
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->fbo);
  glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGB, GL_UNSIGNED_BYTE,
               bottomUp.data());
  rgb->resize(bottomUp.size());
  for (uint32_t y = 0; y < h; ++y) {
    std::copy_n(bottomUp.data() + size_t{h - 1 - y} * w * 3, size_t{w} * 3,
                rgb->data() + size_t{y} * w * 3);
  }
  if (width) *width = w;
  if (height) *height = h;
  return true;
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
