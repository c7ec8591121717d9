#pragma once

// The GL side of a device, shared by the device's source files, which alone
// include it (it brings the GL headers through the record of GL state).

#include <array>
#include <map>
#include <vector>

#include "platform/emu/gfx/Device.h"
#include "platform/gfx/FramePacer.h"
#include "platform/gfx/GlState.h"

namespace platform::win {
struct GlContext;
}

namespace platform::gfx {

// A stage's filters and addressing, which pick its GL sampler object.
using SamplerKey = std::array<uint32_t, 9>;

// A stream of data written for one draw each: user-pointer vertices and
// indices, and converted pre-transformed vertices. Written from the front;
// a write that does not fit starts a fresh store (the old one stays with the
// draws that read it), growing it when one draw needs more than it holds.
// Frames take turns with a few buffers, so that a frame writes only where no
// draw of the frames still on their way reads, and every frame streams at
// the same offsets; nothing is allocated from frame to frame.
struct StreamRing {
  static constexpr int BUFFERS = 3;
  uint32_t target = 0;  // GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER
  uint32_t buffers[BUFFERS] = {};
  size_t sizes[BUFFERS] = {};
  int turn = 0;  // the buffer of this frame
  size_t head = 0;
  uint32_t Buffer() const { return buffers[turn]; }
  // Makes the buffers, each of `size` bytes, on the current context.
  void Create(uint32_t target, size_t size);
  void Release();
  // Writes `bytes` at a multiple of `align` and answers the offset.
  size_t Write(GlState& state, const void* data, size_t bytes, size_t align);
  // The next frame's buffer, written from the front again.
  void Restart();
};

struct Device::Gl {
  win::GlContext* context = nullptr;
  int textureUnits = 1;
  int maxLights = 8;

  // The back buffer: an RGB frame buffer object, so destination alpha reads 1.
  // With samples, `fbo` holds multisampled render buffers and `resolveFbo`
  // the texture they are resolved into; without, `fbo` holds the texture.
  uint32_t fbo = 0, colorTexture = 0, depthBuffer = 0;
  uint32_t resolveFbo = 0, colorBuffer = 0;
  uint32_t fbWidth = 0, fbHeight = 0;
  uint32_t samples = 0;
  bool hasDepth = false;
  // The area the picture is letterboxed into before the window: a full-screen
  // mode's size, which the screen shows as a monitor in that mode would. In a
  // window it is the back buffer's own.
  uint32_t areaWidth = 0, areaHeight = 0;
  // The frame buffer holding the single-sampled picture.
  uint32_t PictureFbo() const { return resolveFbo ? resolveFbo : fbo; }
  // Draws go straight into the window (frame buffer 0) while it stands for
  // the back buffer exactly (see ChooseTarget), and to `fbo` otherwise.
  bool direct = false;
  bool windowPlain = false;         // the window's buffer: RGB8 without alpha, one sample
  bool windowDepthStencil = false;  // ... with 24 depth and 8 stencil bits
  bool windowNoDepth = false;       // ... with neither
  uint32_t Target() const { return direct ? 0 : fbo; }

  // Bound where a stage has no texture but its operation reads none.
  uint32_t whiteTexture = 0;
  std::map<SamplerKey, uint32_t> samplers;

  // The presentation pass: the back buffer through the gamma ramp, which
  // needs a shader pass only while it is not the identity.
  uint32_t presentProgram = 0, gammaTexture = 0;
  bool gammaDirty = true;
  bool gammaIdentity = true;
  bool vsync = false;  // the swap waits for the display's refresh
  double refreshSeconds = 1.0 / 60.0;
  FramePacer pacer;

  // What GL holds (the device keeps which concerns its state changed since
  // the last draw applied them).
  GlState state;
  uint32_t appliedLayout = 0xFFFFFFFFu;  // pre-transformed, diffuse and specular of the last draw
  int appliedStages = -1;                // units the last draw left enabled
  int appliedLights = -1;                // GL lights the last draw left enabled
  int activeStages = 0;                  // stages before the first disabled one

  StreamRing vertexRing, indexRing;
  std::vector<uint8_t> scratch;  // pre-transformed vertices made homogeneous
};

// What a back buffer is made of.
struct BackBufferShape {
  uint32_t width = 0, height = 0;
  bool depth = false;
  uint32_t samples = 0;                    // 0, or a multisample type GL offers
  uint32_t areaWidth = 0, areaHeight = 0;  // see Device::Gl::areaWidth
};

// Releases the GL objects of the back buffer and makes them for `shape`.
// Draws then go to the window if it can stand for the back buffer.
bool CreateBackBuffer(Device::Gl* gl, const BackBufferShape& shape, uint32_t windowWidth,
                      uint32_t windowHeight);
// Copies the multisampled back buffer into its picture (nothing without samples).
void ResolveBackBuffer(Device::Gl* gl);
// The sample counts beyond one that GL offers for the back buffer's colour
// format (RGB8, whatever the back buffer's format), on the current context.
std::vector<uint32_t> OffscreenSampleCounts();
// Whether the next frame draws straight into a window of this size.
void ChooseTarget(Device::Gl* gl, uint32_t windowWidth, uint32_t windowHeight);

// The layout of a vertex format, and the GL pipeline of a draw in it.
struct VertexLayout {
  bool pretransformed = false;
  uint32_t normal = 0, diffuse = 0, specular = 0;  // offsets; 0 = absent (position is at 0)
  uint32_t texSets = 0;
  uint32_t texOffset[8] = {}, texSize[8] = {};
};
VertexLayout DecodeVertexFormat(uint32_t fvf);
// Sets the concerns in `todo` for the device state and the draw's layout;
// answers those it left for a later draw.
uint32_t ApplyPipeline(Device::Gl& gl, const DeviceState& s, const VertexLayout& layout,
                       uint32_t todo);

// For the benchmarks' own GL work on another context: the device that was
// current is current no more.
void ForgetCurrentDevice();

}  // namespace platform::gfx
