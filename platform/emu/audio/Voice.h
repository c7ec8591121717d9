#pragma once

#include <cstdint>
#include <memory>

#include "platform/emu/audio/AudioTypes.h"

namespace platform::audio {

struct DeviceState;
struct SampleStore;
class Voice;

// The 3D side of a voice: a view of it, valid while the voice lives where it
// is (a clip never moves its voices once made).
class Voice3D {
 public:
  Voice3D() = default;
  bool IsValid() const { return voice != nullptr; }
  Status GetAllParameters(BufferParams3D& out) const;
  Status SetAllParameters(const BufferParams3D& params);
  Status SetPosition(const Vector3& position);

 private:
  friend class Voice;
  explicit Voice3D(Voice* v) : voice(v) {}
  Voice* voice = nullptr;
};

// One playing copy of a sound: an output source over a block of samples.
// Duplicates made by Device::DuplicateVoice share the block, so filling one
// fills them all. A voice keeps its device's output alive until it goes.
class Voice {
 public:
  Voice();
  ~Voice();
  Voice(Voice&& other) noexcept;
  Voice& operator=(Voice&& other) noexcept;
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  bool IsValid() const { return source != 0; }
  uint32_t SizeBytes() const;

  // DSBSTATUS_PLAYING while it sounds (with DSBSTATUS_LOOPING for a loop);
  // DSBSTATUS_BUFFERLOST alone while the output device is gone.
  Status GetStatus(uint32_t& status) const;
  // Starts it from its play position; on a voice that already plays only the
  // looping flag changes, the sound goes on where it is.
  Status Play(uint32_t priority, uint32_t flags);
  Status SetCurrentPosition(uint32_t byteOffset);
  // Hundredths of a decibel, DSBVOLUME_MIN .. DSBVOLUME_MAX; anything else is
  // refused and the volume stays.
  Status SetVolume(int32_t volume);
  Status GetVolume(int32_t& volume) const;
  // The shared samples from `offset` for `bytes` bytes, for writing; Unlock
  // hands them to the output (every sharing voice stops and rewinds).
  Status Lock(uint32_t offset, uint32_t bytes, uint8_t*& data, uint32_t& lockedBytes);
  Status Unlock();
  // DS_OK once the output device is back, else DSERR_BUFFERLOST.
  Status Restore();
  // E_NOINTERFACE for a voice made without DSBCAPS_CTRL3D.
  Status Get3D(Voice3D& out);

 private:
  friend class Device;
  friend class Voice3D;
  void Apply3D();
  void Reset();

  std::shared_ptr<DeviceState> device;
  std::shared_ptr<SampleStore> samples;
  uint32_t source = 0;
  uint32_t flags = 0;
  int32_t volume = DSBVOLUME_MAX;
  BufferParams3D params3D;
};

}  // namespace platform::audio
