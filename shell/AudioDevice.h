#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/emu/Status.h"
#include "platform/emu/audio/Device.h"
#include "shell/SoundClip.h"

// The sound output the sound bank plays through, and the maker of its clips.
class AudioDevice {
 public:
  // Opens the default output (a previous one is let go first) and asks for
  // the mixing format; only a failure to open is returned. With a fixed frame
  // time (ZEPHRIN_FRAME_TIME) the output is the silent mix paced by the
  // frames, which StepRunControls moves on.
  platform::Status Open(int channels, int samplesPerSecond, int bitsPerSample);
  // CO_E_NOTINITIALIZED before Open.
  platform::Status SetOutputFormat(int channels, int samplesPerSecond, int bitsPerSample);
  platform::Status GetListener(platform::audio::Listener* out);
  // Reads the wave `fileName` in `folder` and makes a clip of `voiceCount`
  // voices with the control flags `bufferFlags` (DSBCAPS_*) in *out. On
  // failure *out is left as it was.
  platform::Status CreateClip(std::unique_ptr<SoundClip>* out, const std::string& fileName,
                              uint32_t bufferFlags, uint32_t voiceCount,
                              const std::string& folder = "");
  void Close();
  bool IsOpen() const { return device.IsOpen(); }

 private:
  platform::audio::Device device;
};
