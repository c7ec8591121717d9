#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/emu/Status.h"
#include "platform/emu/audio/AudioTypes.h"
#include "platform/emu/audio/Device.h"
#include "platform/emu/audio/Voice.h"
#include "shell/AudioDevice.h"
#include "shell/SoundClip.h"

namespace platform::win {
class Window;
}

// Names of loaded sounds are shorter than this.
constexpr size_t SOUND_NAME_SIZE = 20;
constexpr uint32_t SOUND_VOICES = 5;

// What SoundBank::Play fills for its caller: the voice that plays and its 3D
// side. Both refer to the bank's current opening and are void after Release.
struct SoundHandle {
  platform::audio::Voice* voiceSlot = nullptr;
  platform::audio::Voice3D buffer3D;

  // True while the voice sounds; false for a handle that nothing played into.
  bool IsPlaying() const;
};

// The game's sounds: wave files of the folder "sound" loaded by name, each as
// a clip of five voices, played and set in volume by name. Volumes are
// hundredths of a decibel, 0 (full) down to -10000 (silent), truncated toward
// zero. A name that is not loaded (or whose file could not be read) plays
// nothing and touches no voice.
class SoundBank {
 public:
  // Opens the output (2 channels, 22050 Hz, 16 bits) with the listener at the
  // origin and empties the names. The output does not depend on the window.
  // A bank that is still open is released first. Without any output the bank
  // stays silent: every load leaves its entry empty.
  void Open(platform::win::Window* window);
  // Appends an entry under `fileName` and loads the wave into it from the
  // folder "sound". A name of SOUND_NAME_SIZE characters or more is refused.
  void Load(const std::string& fileName);
  // The first entry with exactly this name, or the number of entries.
  size_t IndexOf(std::string_view name) const;
  // The voice (0..4) that Play would take: the first one not playing, or a
  // random one when all play; 0 for a name that is not loaded.
  int FreeVoiceIndex(std::string_view name);
  // Plays the named sound on a free voice (DSBPLAY_LOOPING loops it), head
  // relative and so without distance fading, and fills *handle with the
  // voice. Returns the play's status; E_FAIL (handle left empty) for a name
  // that is not loaded.
  platform::Status Play(std::string_view name, uint32_t playFlags, SoundHandle* handle,
                        float volume);
  // Sets the volume of voice `voice` of the named sound.
  void SetVolume(std::string_view name, float volume, int voice);
  // Lets go of the listener, the clips and the output; the names stay, empty,
  // until the next Open. Running it again does nothing more.
  void Release();

 private:
  SoundClip* ClipNamed(std::string_view name);

  std::unique_ptr<AudioDevice> device;
  std::vector<std::unique_ptr<SoundClip>> clips;
  std::vector<std::string> names;
  platform::audio::BufferParams3D bufferParams;
  platform::audio::Listener listener;
  platform::audio::ListenerParams listenerParams;
};

extern SoundBank soundBank;
// The handles of the sounds started once; the race drops those whose voice
// has stopped.
extern std::vector<std::unique_ptr<SoundHandle>> playingSounds;
