/*
 * Keeps sounds as named clips and plays them on free voices with 3D buffers. Open creates the
 * device and Load adds a clip; Play then finds it by name, takes a free voice and fills the
 * caller's handle. One index serves both names and clips, so the two lists must grow together.
 */
#include "shell/SoundBank.h"

#include <cmath>
#include <cstdio>

#include "platform/Report.h"

using platform::E_FAIL;
using platform::Status;

namespace {

const char* const SOUND_FOLDER = "sound";

// Truncated toward zero; what no integer holds is passed on as out of range,
// which the voice refuses.
int32_t TruncateVolume(float volume) {
  // Casting NaN or a value beyond int32_t is undefined, so both are caught first. -350.7 becomes
  // -350.
  if (std::isnan(volume)) return platform::audio::DSBVOLUME_MIN;
  if (volume <= -1.0e9f) return -1000000000;
  if (volume >= 1.0e9f) return 1000000000;
  return static_cast<int32_t>(volume);
}

}  // namespace

bool SoundHandle::IsPlaying() const {
  if (!voiceSlot) return false;
  uint32_t status = 0;
  return platform::Succeeded(voiceSlot->GetStatus(status)) &&
         (status & platform::audio::DSBSTATUS_PLAYING);
}

void SoundBank::Open(platform::win::Window* /*window*/) {
  if (device || !clips.empty()) Release();
  device = std::make_unique<AudioDevice>();
  device->Open(2, 22050, 16);
  if (platform::Succeeded(device->GetListener(&listener))) {
    listener.GetAllParameters(listenerParams);
    listener.SetPosition({0, 0, 0});
  }
  // Release blanks the names but keeps their number; without this clear, the next name loaded
  // would get a higher index than its clip.
  names.clear();
}

void SoundBank::Load(const std::string& fileName) {
  if (fileName.size() >= SOUND_NAME_SIZE) {
    std::fprintf(stderr, "Sound name too long, not loaded: %s\n",
                 platform::ShownText(fileName).c_str());
    return;
  }
  // Both lists grow even without a device, to stay in step; a clip left null then counts as an
  // unknown name.
  clips.emplace_back();
  names.push_back(fileName);
  if (device)
    device->CreateClip(&clips.back(), fileName,
                       platform::audio::DSBCAPS_CTRL3D | platform::audio::DSBCAPS_CTRLVOLUME,
                       SOUND_VOICES, SOUND_FOLDER);
}

size_t SoundBank::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return names.size();
}

SoundClip* SoundBank::ClipNamed(std::string_view name) {
  const size_t index = IndexOf(name);
  // An unknown name gives names.size(), which is out of range here. After Release clips is empty,
  // so the names still listed find nothing either.
  return index < clips.size() ? clips[index].get() : nullptr;
}

int SoundBank::FreeVoiceIndex(std::string_view name) {
  SoundClip* clip = ClipNamed(name);
  int index = 0;
  if (clip) clip->FindFreeVoice(&index);
  return index;
}

Status SoundBank::Play(std::string_view name, uint32_t playFlags, SoundHandle* handle,
                       float volume) {
  SoundHandle scratch;
  // Lets the code below write through `handle` without testing it again.
  if (!handle) handle = &scratch;
  *handle = SoundHandle{};
  SoundClip* clip = ClipNamed(name);
  if (!clip) return E_FAIL;

  int index = 0;
  platform::audio::Voice* voice = clip->FindFreeVoice(&index);
  if (!voice) return E_FAIL;
  handle->voiceSlot = voice;
  clip->Voice3D(index, handle->buffer3D);
  // Read first, so that the fields not set here keep their values. If the reading fails, the sound
  // is still played.
  if (platform::Succeeded(handle->buffer3D.GetAllParameters(bufferParams))) {
    bufferParams.mode = platform::audio::DS3DMODE_HEADRELATIVE;
    bufferParams.coneOutsideVolume = platform::audio::DSBVOLUME_MIN;
    handle->buffer3D.SetAllParameters(bufferParams);
  }
  voice->SetVolume(TruncateVolume(volume));
  return clip->PlayVoice(0, playFlags, voice);
}

void SoundBank::SetVolume(std::string_view name, float volume, int voice) {
  SoundClip* clip = ClipNamed(name);
  platform::audio::Voice* target = clip ? clip->Voice(voice) : nullptr;
  if (target) target->SetVolume(TruncateVolume(volume));
}

void SoundBank::Release() {
  for (std::string& name : names) name.clear();
  listener = platform::audio::Listener();
  // The clips go before the device that created them.
  clips.clear();
  if (device) {
    device->Close();
    device.reset();
  }
}
