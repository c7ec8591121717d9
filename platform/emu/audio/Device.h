#pragma once

#include <memory>

#include "platform/emu/audio/AudioTypes.h"
#include "platform/emu/audio/Voice.h"

namespace platform::audio {

// The listener of a device's output: a reference that keeps the output alive.
class Listener {
 public:
  bool IsValid() const { return device != nullptr; }
  Status GetAllParameters(ListenerParams& out) const;
  Status SetPosition(const Vector3& position);

 private:
  friend class Device;
  std::shared_ptr<DeviceState> device;
};

// The sound output. Open takes the system's default output; where there is
// none (no sound card, as on a build machine) the voices are mixed without an
// output at the pace of the clock, so that they start and finish as they would
// aloud. Setting OpenAL's ALSOFT_DRIVERS chooses another output (null, wave).
// The clock of the paced outputs (Device::OpenPaced), from 0: it moves by
// what its caller gives and by nothing else. Every paced output mixes up to it
// before its voices are looked at or started.
void AdvancePacedClock(double seconds);
double PacedClockSeconds();

class Device {
 public:
  Device() = default;
  ~Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // DSERR_NODRIVER when not even the silent mix can be made.
  Status Open();
  // The silent mix paced by its caller instead of the machine's clock: the
  // voices move on only as AdvancePacedClock moves the paced clock, so that
  // when they start and finish depends on no machine's speed. DSERR_NODRIVER
  // when the silent mix cannot be made.
  Status OpenPaced();
  // The mixing format of the output: the rate becomes the output frequency.
  Status SetOutputFormat(int channels, int samplesPerSecond, int bitsPerSample);
  // Lets the output go; it closes when the last voice and listener are gone.
  void Close();
  bool IsOpen() const { return state != nullptr; }
  int OutputFrequency() const;

  // A silent voice of desc.bufferBytes bytes in desc.format (8- or 16-bit
  // PCM, one or two channels); DSERR_BADFORMAT for any other format.
  Status CreateVoice(const VoiceDesc& desc, Voice& out);
  // A voice over the same samples as `original`, with its own position,
  // volume and 3D settings.
  Status DuplicateVoice(const Voice& original, Voice& out);
  Status GetListener(Listener& out);

 private:
  std::shared_ptr<DeviceState> state;
};

}  // namespace platform::audio
