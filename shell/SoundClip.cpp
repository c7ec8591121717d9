/*
 * Keeps one wave ready in several voices, so that a sound can start again while it still plays.
 * The constructor writes the samples into the first voice, a caller picks a voice with
 * FindFreeVoice, and PlayVoice starts it. PlayVoice first passes through RecoverVoice, and a voice
 * that had to be restored is filled again from the wave, which the clip keeps for that purpose.
 */
#include "shell/SoundClip.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "core/Random.h"

using platform::E_FAIL;
using platform::E_INVALIDARG;
using platform::S_FALSE;
using platform::S_OK;
using platform::Status;
using platform::audio::CO_E_NOTINITIALIZED;

// The first try is immediate and each later one waits 10 ms, so five failures block the calling
// thread for at least 40 ms.
Status RestoreWithRetries(const std::function<Status()>& restore) {
  Status status = E_FAIL;
  for (int attempt = 0; attempt < VOICE_RESTORE_ATTEMPTS; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    status = restore();
    if (platform::Succeeded(status)) break;
  }
  return status;
}

// Members are built in the order the class declares them, so voiceCount can read voices.size()
// only because voices is declared first.
SoundClip::SoundClip(std::vector<platform::audio::Voice> voiceList, uint32_t size,
                     std::unique_ptr<WaveData> waveData)
    : voices(std::move(voiceList)),
      dataSize(size),
      wave(std::move(waveData)),
      voiceCount(static_cast<int>(voices.size())) {
  if (voices.empty()) return;
  FillVoice(&voices[0]);
  for (platform::audio::Voice& v : voices) v.SetCurrentPosition(0);
}

SoundClip::~SoundClip() = default;

platform::audio::Voice* SoundClip::FindFreeVoice(int* index) {
  if (voices.empty()) return nullptr;
  int chosen = 0;
  while (chosen < voiceCount) {
    // A status that cannot be read counts as not playing.
    uint32_t status = 0;
    voices[chosen].GetStatus(status);
    if (!(status & platform::audio::DSBSTATUS_PLAYING)) break;
    ++chosen;
  }
  // With every voice busy, the voice handed back is still sounding.
  if (chosen == voiceCount) chosen = RandomInt(0, voiceCount);
  if (index) *index = chosen;
  return &voices[chosen];
}

platform::audio::Voice* SoundClip::Voice(int index) {
  if (index < 0 || index >= voiceCount) return nullptr;
  return &voices[index];
}

// The output is cleared first, so a failed call leaves an empty 3D side rather than an old one.
Status SoundClip::Voice3D(int index, platform::audio::Voice3D& out) {
  out = platform::audio::Voice3D();
  if (voices.empty()) return CO_E_NOTINITIALIZED;
  if (index < 0 || index >= voiceCount) return E_INVALIDARG;
  return voices[index].Get3D(out);
}

Status SoundClip::PlayVoice(uint32_t priority, uint32_t playFlags, platform::audio::Voice* buffer) {
  if (voices.empty()) return CO_E_NOTINITIALIZED;
  if (!buffer) return E_FAIL;
  bool restored = false;
  const Status recovered = RecoverVoice(buffer, &restored);
  if (platform::Failed(recovered)) return recovered;
  // A restored buffer has lost its samples, so they are written again before it starts. One fill
  // serves all voices, as they share the memory.
  if (restored) {
    FillVoice(buffer);
    RewindAll();
  }
  return buffer->Play(priority, playFlags);
}

// Failure is the top bit of a status, so ORing keeps it if one voice fails, but the mixed value
// need not be a real error code.
Status SoundClip::RewindAll() {
  uint32_t bits = 0;
  for (platform::audio::Voice& v : voices) bits |= static_cast<uint32_t>(v.SetCurrentPosition(0));
  return static_cast<Status>(bits);
}

Status SoundClip::FillVoice(platform::audio::Voice* buffer) {
  if (!buffer || !wave) return CO_E_NOTINITIALIZED;
  const Status recovered = RecoverVoice(buffer, nullptr);
  if (platform::Failed(recovered)) return recovered;
  uint8_t* data = nullptr;
  uint32_t locked = 0;
  Status status = buffer->Lock(0, dataSize, data, locked);
  if (platform::Failed(status)) return status;
  uint32_t read = 0;
  // An earlier fill leaves the wave at its end, so reading starts over.
  status = wave->Rewind();
  if (platform::Succeeded(status)) status = wave->Read(data, locked, &read);
  if (platform::Succeeded(status) && read < locked) {
    // Silence is the midpoint of the sample range: 128 for unsigned 8-bit samples, 0 for signed
    // 16-bit ones. With 1000 bytes locked and 900 read, the last 100 are padded.
    const uint8_t silence = wave->format.bitsPerSample == 8 ? 128 : 0;
    std::memset(data + read, silence, locked - read);
  }
  // The voice is unlocked whatever the read gave, so it stays usable.
  buffer->Unlock();
  return platform::Succeeded(status) ? S_OK : status;
}

Status SoundClip::RecoverVoice(platform::audio::Voice* buffer, bool* restored) {
  if (!buffer) return CO_E_NOTINITIALIZED;
  // Cleared before the first call that can fail, so the caller's flag is valid on every return
  // below.
  if (restored) *restored = false;
  uint32_t status = 0;
  const Status got = buffer->GetStatus(status);
  if (platform::Failed(got)) return got;
  if (!(status & platform::audio::DSBSTATUS_BUFFERLOST)) return S_FALSE;
  const Status back = RestoreWithRetries([buffer] { return buffer->Restore(); });
  if (platform::Failed(back)) return back;
  if (restored) *restored = true;
  return S_OK;
}
