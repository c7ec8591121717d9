#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/emu/Status.h"
#include "platform/emu/audio/Voice.h"
#include "shell/WaveData.h"

// How often a lost voice's restore is tried, 10 ms apart, before the play is
// given up: the output comes back at once when it comes back at all.
constexpr int VOICE_RESTORE_ATTEMPTS = 5;

// Calls `restore` until it succeeds, at most VOICE_RESTORE_ATTEMPTS times,
// and returns its last status.
platform::Status RestoreWithRetries(const std::function<platform::Status()>& restore);

// One wave held in several voices that share its samples, so that the same
// sound can play several times at once.
class SoundClip {
 public:
  // Fills the first voice from the wave (the duplicates share it) and puts
  // every voice at its start.
  SoundClip(std::vector<platform::audio::Voice> voices, uint32_t dataSize,
            std::unique_ptr<WaveData> wave);
  virtual ~SoundClip();
  SoundClip(const SoundClip&) = delete;
  SoundClip& operator=(const SoundClip&) = delete;

  // The first voice that is not playing; when all play, voice
  // RandomInt(0, voiceCount). Its index goes to *index when given.
  platform::audio::Voice* FindFreeVoice(int* index);
  // The voice at `index`, or none when the index is not below voiceCount.
  platform::audio::Voice* Voice(int index);
  platform::Status Voice3D(int index, platform::audio::Voice3D& out);
  // Restores and refills a lost voice first (rewinding every voice), then
  // starts it.
  platform::Status PlayVoice(uint32_t priority, uint32_t playFlags, platform::audio::Voice* buffer);
  // The statuses of putting every voice at its start, ORed.
  platform::Status RewindAll();
  platform::Status FillVoice(platform::audio::Voice* buffer);
  // S_FALSE when the voice was not lost; S_OK with *restored set once it is
  // back; the restore's failure when it stays lost.
  platform::Status RecoverVoice(platform::audio::Voice* buffer, bool* restored);
  int VoiceCount() const { return voiceCount; }

 private:
  std::vector<platform::audio::Voice> voices;
  uint32_t dataSize = 0;
  std::unique_ptr<WaveData> wave;
  int voiceCount = 0;
};
