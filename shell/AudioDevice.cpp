/*
 * Opens the sound output and turns wave files into clips that own several voices. Open has to
 * succeed first, since the format, listener and clip calls answer CO_E_NOTINITIALIZED while the
 * device is closed. CreateClip loads the wave, creates one voice from its format and size,
 * duplicates the rest from that voice, and hands the voices and the wave over to the clip.
 */
#include "shell/AudioDevice.h"

#include <utility>
#include <vector>

#include "shell/RunControls.h"

using platform::E_FAIL;
using platform::E_INVALIDARG;
using platform::S_OK;
using platform::Status;
using platform::audio::CO_E_NOTINITIALIZED;

Status AudioDevice::Open(int channels, int samplesPerSecond, int bitsPerSample) {
  // At a fixed frame time the sounds keep the frames' time, not the machine's.
  const Status opened = RunControls::Get().frameTime > 0.0f ? device.OpenPaced() : device.Open();
  if (platform::Failed(opened)) return opened;
  SetOutputFormat(channels, samplesPerSecond, bitsPerSample);
  return S_OK;
}

Status AudioDevice::SetOutputFormat(int channels, int samplesPerSecond, int bitsPerSample) {
  if (!device.IsOpen()) return CO_E_NOTINITIALIZED;
  return device.SetOutputFormat(channels, samplesPerSecond, bitsPerSample);
}

Status AudioDevice::GetListener(platform::audio::Listener* out) {
  if (!out) return E_INVALIDARG;
  if (!device.IsOpen()) return CO_E_NOTINITIALIZED;
  *out = platform::audio::Listener();
  // Once the device is open, *out has lost its old contents even if this call fails.
  return device.GetListener(*out);
}

Status AudioDevice::CreateClip(std::unique_ptr<SoundClip>* out, const std::string& fileName,
                               uint32_t bufferFlags, uint32_t voiceCount,
                               const std::string& folder) {
  if (!device.IsOpen()) return CO_E_NOTINITIALIZED;
  // A count of 0 is refused because voices[0] is used unconditionally below.
  if (fileName.empty() || !out || voiceCount == 0) return E_INVALIDARG;

  auto wave = std::make_unique<WaveData>();
  wave->Open(fileName, folder);
  if (wave->Size() == 0) return E_FAIL;

  platform::audio::VoiceDesc desc;
  desc.flags = bufferFlags;
  desc.bufferBytes = wave->Size();
  desc.format = wave->format;
  std::vector<platform::audio::Voice> voices(voiceCount);
  const Status result = device.CreateVoice(desc, voices[0]);
  if (platform::Failed(result)) return result;
  // With a count of 4 this makes voices 1 to 3; with 1 it does nothing. A failure drops the voices
  // made so far with the local vector.
  for (uint32_t i = 1; i < voiceCount; ++i) {
    const Status duplicated = device.DuplicateVoice(voices[0], voices[i]);
    if (platform::Failed(duplicated)) return duplicated;
  }
  const uint32_t size = wave->Size();
  *out = std::make_unique<SoundClip>(std::move(voices), size, std::move(wave));
  return result;
}

void AudioDevice::Close() {
  device.Close();
}
