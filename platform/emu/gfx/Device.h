#pragma once

// The graphics device: Direct3D 8's fixed-function pipeline on OpenGL. The
// game draws into an off-screen back buffer of the size it asked for (no
// alpha channel, so destination alpha reads 1; 4:3 within a full-screen mode
// of another shape; multisampled when asked); Present letterboxes that
// picture into the window (as big as it really is) through the gamma ramp and
// waits for the display's refresh. Creation and every Reset put all state
// back to Direct3D 8's defaults. States persist from draw to draw; filters
// and addressing belong to the texture stage, not to the texture.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/emu/Status.h"
#include "platform/emu/gfx/Buffers.h"
#include "platform/emu/gfx/DeviceState.h"
#include "platform/emu/gfx/Letterbox.h"
#include "platform/emu/gfx/Texture.h"
#include "platform/emu/gfx/Types.h"

namespace platform::win {
class Window;
}

namespace platform::gfx {

class Resource;
class GlRecording;
struct VertexLayout;

// Whether the ramp maps every 8-bit level to within one level of itself, as
// an 8-bit display shows it (the high byte of each entry): such a ramp needs
// no pass of its own. A brightness ramp of i x 255 is one; so is i x 257.
bool RampIsIdentity(const GammaRamp& ramp);

class Device {
 public:
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // S_OK; D3DERR_DEVICELOST while a full-screen device's window is minimised
  // (or after SimulateLoss); then D3DERR_DEVICENOTRESET until Reset.
  Status TestCooperativeLevel();
  // Takes the new parameters, switches the window between full screen and a
  // window, and puts every state back to the defaults. Refused
  // (D3DERR_INVALIDCALL) while default-pool resources live.
  Status Reset(PresentParams* params);
  // Shows the back buffer. Its failure is nothing to act on.
  Status Present();
  // Where Present puts the back buffer in the window's drawable, as big as
  // the window really is.
  PictureRect PictureInWindow() const;

  Status GetBackBufferDesc(SurfaceDesc* out) const;
  Status GetDeviceCaps(Caps* out) const;
  Status GetDisplayMode(DisplayMode* out) const;
  const PresentParams& GetPresentParams() const { return params_; }
  win::Window* GetWindow() const { return window_; }

  // Clears the viewport (within `rects` when given) of the flagged buffers.
  Status Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t argb, float z,
               uint32_t stencil);
  Status Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    return Clear(0, nullptr, flags, argb, z, stencil);
  }
  Status BeginScene();
  Status EndScene();

  Status SetTransform(TransformState which, const Matrix& m);
  Status GetTransform(TransformState which, Matrix* out) const;
  Status SetViewport(const Viewport& viewport);
  Status GetViewport(Viewport* out) const;
  Status SetMaterial(const Material& material);
  Status GetMaterial(Material* out) const;
  Status SetLight(uint32_t index, const Light& light);
  Status GetLight(uint32_t index, Light* out) const;
  Status LightEnable(uint32_t index, bool enable);
  Status GetLightEnable(uint32_t index, bool* out) const;
  Status SetRenderState(RenderState state, uint32_t value);
  Status GetRenderState(RenderState state, uint32_t* out) const;
  Status SetTexture(uint32_t stage, Texture* texture);
  Status GetTexture(uint32_t stage, Texture** out) const;
  // The texture the stage draws with (null for none or past the stages):
  // whatever set it last, SetTexture or a state block. A caller that skips
  // a bind of the same texture compares against this object.
  Texture* BoundTexture(uint32_t stage) const {
    return stage < MAX_TEXTURE_STAGES ? state_.textures[stage] : nullptr;
  }
  Status SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
  Status GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* out) const;

  // The vertex format (an FVF code) of the following draws.
  Status SetVertexShader(uint32_t fvf);
  Status GetVertexShader(uint32_t* out) const;
  Status SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride);
  Status SetIndices(IndexBuffer* buffer, uint32_t baseVertexIndex);

  Status DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
  Status DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                              uint32_t startIndex, uint32_t primitiveCount);
  // Draws from the caller's memory; afterwards stream 0 (and the indices)
  // are unset, as in Direct3D.
  Status DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                         uint32_t stride);
  Status DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                uint32_t primitiveCount, const void* indices, Format indexFormat,
                                const void* vertices, uint32_t stride);

  // `levels` 0 makes the whole chain down to 1 x 1.
  Status CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                       Format format, uint32_t pool, std::unique_ptr<Texture>* out);
  Status CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                            std::unique_ptr<VertexBuffer>* out);
  Status CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, uint32_t pool,
                           std::unique_ptr<IndexBuffer>* out);

  // State blocks. While recording, the Set calls go into the block and leave
  // the device as it is. Tokens are nonzero.
  Status BeginStateBlock();
  Status EndStateBlock(uint32_t* token);
  Status ApplyStateBlock(uint32_t token);
  Status CaptureStateBlock(uint32_t token);
  Status DeleteStateBlock(uint32_t token);

  // The ramp maps each channel of the back buffer on its way to the screen;
  // one that RampIsIdentity passes leaves the picture as it is.
  void SetGammaRamp(uint32_t flags, const GammaRamp& ramp);
  void GetGammaRamp(GammaRamp* out) const;

  // The back buffer as the game sees it, top row first, 3 bytes (R, G, B) a pixel.
  bool ReadBackBuffer(std::vector<uint8_t>* rgb, uint32_t* width, uint32_t* height);
  bool SaveScreenshot(const std::string& pngPath);
  // For tests: with capturing on, each Present keeps what it puts into the
  // window (letterbox and gamma ramp applied), which ReadPresented hands out
  // top row first, RGB.
  void CapturePresents(bool on) { capturePresents_ = on; }
  bool ReadPresented(std::vector<uint8_t>* rgb, uint32_t* width, uint32_t* height) const;
  // For tests: runs at every Present that reaches the window, with the back
  // buffer finished and not yet shown.
  void SetPresentObserver(std::function<void(Device&)> observer) {
    presentObserver_ = std::move(observer);
  }
  // Presents that reached the window since the device was made.
  uint64_t PresentCount() const { return presentCount_; }
  // For checks: the first error GL raised on this device's context since the
  // last look (GL_NO_ERROR, 0, when none), every other one cleared with it.
  uint32_t TakeGlError();

  // Resources of this device still alive (the shell's check that nothing
  // holds on to a device it releases).
  size_t LiveResourceCount() const { return resources_.size(); }

  // For tests: the next TestCooperativeLevel reports the device lost, then
  // not reset until Reset.
  void SimulateLoss() { simulatedLoss_ = true; }
  // Present waits for the display's refresh unless this is switched off:
  // through the swap where it waits, else by the clock.
  void SetFramePacing(bool on) { pacing_ = on; }
  bool SwapWaitsForRefresh() const;

  // The GL side, known only to the layer's own source files.
  struct Gl;

 private:
  Device(win::Window* window, const PresentParams& params);
  Status Init();
  // Whether GL offers the multisample type for the back buffer.
  bool OffersSamples(uint32_t multiSampleType);
  // Makes the back buffer for the present parameters.
  bool MakeBackBuffer();
  Status ApplyParams(PresentParams* params);
  void ResetState();
  DeviceState& Target() { return recording_ ? recording_->values : state_; }
  bool PrepareDraw(const VertexLayout& layout);
  Status DrawUserVertices(PrimitiveType type, uint32_t vertexCount, const uint8_t* vertices,
                          uint32_t stride, const void* indices, Format indexFormat,
                          uint32_t indexCount, uint32_t firstIndex);
  void MarkTransform(TransformState which);
  void PresentThroughRamp(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
  PictureRect PictureIn(uint32_t windowWidth, uint32_t windowHeight) const;
  void PaceFrame();
  // Makes the context current for a replay of recorded GL calls; the window
  // to swap, null without a context.
  win::Window* BeginReplay();
  void Register(Resource* resource);
  void Unregister(Resource* resource);
  void MakeCurrent();
  void ApplyStateBlockValues(const StateBlock& block);

  win::Window* window_;
  PresentParams params_;
  // The back buffer as made: the parameters' size, or in a full-screen mode
  // that is not 4:3 the largest 4:3 size within it.
  uint32_t backBufferWidth_ = 0, backBufferHeight_ = 0;
  DeviceState state_;
  // The concerns (CONCERN_*) of the state changed since the last draw
  // applied them to GL.
  uint32_t changed_ = CONCERN_ALL;
  std::unique_ptr<Gl> gl_;
  std::vector<Resource*> resources_;
  std::map<uint32_t, std::unique_ptr<StateBlock>> stateBlocks_;
  std::unique_ptr<StateBlock> recording_;
  uint32_t nextStateBlock_ = 1;
  GammaRamp gamma_;
  bool inScene_ = false;
  bool lost_ = false;
  bool simulatedLoss_ = false;
  bool pacing_ = true;
  bool capturePresents_ = false;
  std::function<void(Device&)> presentObserver_;
  uint64_t presentCount_ = 0;
  std::vector<uint8_t> presented_;
  uint32_t presentedWidth_ = 0, presentedHeight_ = 0;

  friend class System;
  friend class Resource;
  friend class Texture;
  friend class BufferMemory;
  friend bool ReplayGlRecording(Device& device, const GlRecording& recording);
};

}  // namespace platform::gfx
