#define ZEPHRIN_GL_NO_REDIRECT 1
#include "platform/gfx/GlCalls.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/emu/gfx/Device.h"
#include "platform/gfx/GlTrace.h"
#include "platform/win/GlContext.h"

namespace platform::gfx {

namespace glcalls {

bool watching = false;

namespace {

constexpr const char* NAMES[] = {
#define ZEPHRIN_GL_NAME(name) #name,
    ZEPHRIN_GL_FUNCTIONS(ZEPHRIN_GL_NAME)
#undef ZEPHRIN_GL_NAME
};
constexpr uint32_t FUNCTION_COUNT = static_cast<uint32_t>(Fn::COUNT);
constexpr uint32_t SWAP = FUNCTION_COUNT;  // the recorded window swap

bool counting = false;
std::array<uint64_t, FUNCTION_COUNT> counts{};
uint64_t bytesUploaded = 0;
uint64_t swaps = 0;
std::unique_ptr<GlRecording> recording;

// Bytes of one pixel of a format and type the layer hands to GL.
uint64_t PixelBytes(uint64_t format, uint64_t type) {
  switch (type) {
    case GL_UNSIGNED_INT_8_8_8_8_REV:
      return 4;
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
      return 2;
    default:
      break;
  }
  const uint64_t size = type == GL_UNSIGNED_SHORT ? 2 : 1;
  switch (format) {
    case GL_RGB:
    case GL_BGR:
      return 3 * size;
    case GL_RGBA:
    case GL_BGRA:
      return 4 * size;
    case GL_LUMINANCE_ALPHA:
      return 2 * size;
    default:
      return size;
  }
}

uint64_t UploadBytes(Fn fn, const uint64_t* s) {
  switch (fn) {
    case Fn::glBufferData:
      return s[2] ? s[1] : 0;
    case Fn::glBufferSubData:
      return s[2];
    case Fn::glTexImage1D:  // target, level, internal, w, border, format, type, pixels
      return s[7] ? s[3] * PixelBytes(s[5], s[6]) : 0;
    case Fn::glTexImage2D:  // target, level, internal, w, h, border, format, type, pixels
      return s[8] ? s[3] * s[4] * PixelBytes(s[6], s[7]) : 0;
    case Fn::glTexSubImage2D:  // target, level, x, y, w, h, format, type, pixels
      return s[8] ? s[4] * s[5] * PixelBytes(s[6], s[7]) : 0;
    default:
      return 0;
  }
}

constexpr int NO_DATA = -1, NOT_REPLAYABLE = -2;

// Which argument points at data the call reads, and how many bytes; or that
// the call cannot be replayed. Pointers the layer passes as offsets into a
// bound buffer (the array pointers, the index offsets) are kept as they are.
int DataArgument(Fn fn, const uint64_t* s, uint64_t* bytes) {
  switch (fn) {
    case Fn::glLoadMatrixf:
      *bytes = 64;
      return 0;
    case Fn::glLightfv:
      *bytes = s[1] == GL_SPOT_DIRECTION ? 12 : 16;
      return 2;
    case Fn::glMaterialfv:
    case Fn::glTexEnvfv:
    case Fn::glSamplerParameterfv:
      *bytes = 16;
      return 2;
    case Fn::glLightModelfv:
    case Fn::glFogfv:
      *bytes = 16;
      return 1;
    case Fn::glBufferSubData:
      *bytes = s[2];
      return 3;
    case Fn::glBufferData:
      if (!s[2]) return NO_DATA;
      *bytes = s[1];
      return 2;
    case Fn::glTexImage1D:
      return s[7] ? NOT_REPLAYABLE : NO_DATA;
    case Fn::glTexImage2D:
    case Fn::glTexSubImage2D:
      return s[8] ? NOT_REPLAYABLE : NO_DATA;
    case Fn::glGenBuffers:
    case Fn::glGenFramebuffers:
    case Fn::glGenRenderbuffers:
    case Fn::glGenSamplers:
    case Fn::glGenTextures:
    case Fn::glDeleteBuffers:
    case Fn::glDeleteFramebuffers:
    case Fn::glDeleteRenderbuffers:
    case Fn::glDeleteSamplers:
    case Fn::glDeleteTextures:
    case Fn::glGetIntegerv:
    case Fn::glGetProgramiv:
    case Fn::glGetShaderInfoLog:
    case Fn::glGetShaderiv:
    case Fn::glGetTexImage:
    case Fn::glGetUniformLocation:
    case Fn::glReadPixels:
    case Fn::glShaderSource:
    case Fn::glCreateProgram:
    case Fn::glCreateShader:
    case Fn::glDeleteProgram:
    case Fn::glDeleteShader:
      return NOT_REPLAYABLE;
    default:
      return NO_DATA;
  }
}

// Calls the real function with the recorded slots, a data argument pointing
// into the recording's data.
template <Fn id, auto F>
struct Replayer;

template <Fn id, class R, class... P, R (*F)(P...)>
struct Replayer<id, F> {
  static void Run(const uint64_t* slots, int dataArgument, const uint8_t* data) {
    Call(slots, dataArgument, data, std::index_sequence_for<P...>{});
  }
  template <size_t... I>
  static void Call([[maybe_unused]] const uint64_t* slots, [[maybe_unused]] int dataArgument,
                   [[maybe_unused]] const uint8_t* data, std::index_sequence<I...>) {
    F(Argument<P>(slots[I], static_cast<int>(I) == dataArgument, data)...);
  }
  template <class T>
  static T Argument(uint64_t slot, [[maybe_unused]] bool isData,
                    [[maybe_unused]] const uint8_t* data) {
    if constexpr (std::is_pointer_v<T>) {
      if (isData) return reinterpret_cast<T>(const_cast<uint8_t*>(data));
    }
    return FromSlot<T>(slot);
  }
};

using ReplayFunction = void (*)(const uint64_t*, int, const uint8_t*);
constexpr ReplayFunction REPLAY[] = {
#define ZEPHRIN_GL_REPLAY(name) &Replayer<Fn::name, &::name>::Run,
    ZEPHRIN_GL_FUNCTIONS(ZEPHRIN_GL_REPLAY)
#undef ZEPHRIN_GL_REPLAY
};

void UpdateWatching() {
  watching = counting || recording;
}

}  // namespace

void Note(Fn fn, const uint64_t* slots, int count) {
  if (counting) {
    ++counts[static_cast<uint32_t>(fn)];
    bytesUploaded += UploadBytes(fn, slots);
  }
  if (recording) RecordGlCall(recording.get(), static_cast<uint32_t>(fn), slots, count);
}

namespace {

void NoteSwap() {
  if (counting) ++swaps;
  if (recording) RecordGlCall(recording.get(), SWAP, nullptr, 0);
}

}  // namespace

void SwapWindow(const win::Window& window) {
  NoteSwap();
  win::SwapGlWindow(window);
}

void SwapWindow(SDL_Window* window) {
  NoteSwap();
  SDL_GL_SwapWindow(window);
}

}  // namespace glcalls

using glcalls::Fn;

void RecordGlCall(GlRecording* r, uint32_t fn, const uint64_t* slots, int count) {
  ++r->calls_;
  uint64_t bytes = 0;
  const int data = fn == glcalls::SWAP ? glcalls::NO_DATA
                                       : glcalls::DataArgument(static_cast<Fn>(fn), slots, &bytes);
  if (data == glcalls::NOT_REPLAYABLE) {
    if (r->gap_.empty()) r->gap_ = glcalls::NAMES[fn];
    return;
  }
  r->words_.push_back(fn);
  r->words_.push_back(static_cast<uint64_t>(count));
  r->words_.insert(r->words_.end(), slots, slots + count);
  r->words_.push_back(static_cast<uint64_t>(static_cast<int64_t>(data)));
  r->words_.push_back(r->data_.size());
  if (data >= 0) {
    const auto* from = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(slots[data]));
    r->data_.insert(r->data_.end(), from, from + bytes);
    // Keep every block aligned for the floats the calls read.
    r->data_.resize((r->data_.size() + 15) & ~size_t{15});
  }
}

void StartGlCounting() {
  glcalls::counting = true;
  glcalls::counts.fill(0);
  glcalls::bytesUploaded = 0;
  glcalls::swaps = 0;
  glcalls::UpdateWatching();
}

GlCounts ReadGlCounts() {
  GlCounts out;
  out.bytesUploaded = glcalls::bytesUploaded;
  out.swaps = glcalls::swaps;
  for (uint32_t i = 0; i < glcalls::FUNCTION_COUNT; ++i) {
    if (!glcalls::counts[i]) continue;
    out.calls += glcalls::counts[i];
    out.byFunction.push_back(GlCallCount{glcalls::NAMES[i], glcalls::counts[i]});
  }
  std::stable_sort(out.byFunction.begin(), out.byFunction.end(),
                   [](const GlCallCount& a, const GlCallCount& b) { return a.calls > b.calls; });
  return out;
}

void StopGlCounting() {
  glcalls::counting = false;
  glcalls::UpdateWatching();
}

void StartGlRecording() {
  glcalls::recording = std::make_unique<GlRecording>();
  glcalls::UpdateWatching();
}

std::unique_ptr<GlRecording> StopGlRecording() {
  std::unique_ptr<GlRecording> out = std::move(glcalls::recording);
  glcalls::UpdateWatching();
  return out;
}

bool ReplayGlRecording(Device& device, const GlRecording& r) {
  if (!r.gap_.empty()) return false;
  win::Window* window = device.BeginReplay();
  if (!window) return false;
  const uint64_t* w = r.words_.data();
  const uint64_t* end = w + r.words_.size();
  while (w < end) {
    const auto fn = static_cast<uint32_t>(w[0]);
    const auto count = static_cast<size_t>(w[1]);
    const uint64_t* slots = w + 2;
    const auto data = static_cast<int>(static_cast<int64_t>(slots[count]));
    const uint8_t* bytes = r.data_.data() + slots[count + 1];
    if (fn == glcalls::SWAP) {
      win::SwapGlWindow(*window);
    } else {
      glcalls::REPLAY[fn](slots, data, bytes);
    }
    w = slots + count + 2;
  }
  return true;
}

}  // namespace platform::gfx
