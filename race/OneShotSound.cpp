/*
 * The shared list playingSounds owns the handle of a sound started here until a later sweep frees
 * it.
 */
#include "race/OneShotSound.h"

#include <algorithm>
#include <memory>

#include "data/GameSettings.h"
#include "race/GameApp.h"
#include "shell/SoundBank.h"

void PlayOneShotSound(const char* name) {
  if (!gameSettings.soundOn) return;
  // The handle is on the heap, so the pointer given to Play stays valid when the vector grows.
  playingSounds.push_back(std::make_unique<SoundHandle>());
  // A level of 100 gives 0, full volume, and 0 gives -10000.
  soundBank.Play(name, 0, playingSounds.back().get(),
                 static_cast<float>(gameApp.volumeLevel) * 100.0f - 10000.0f);
}

void DropFinishedSounds() {
  std::erase_if(playingSounds, [](const std::unique_ptr<SoundHandle>& handle) {
    return !gameSettings.soundOn || !handle || !handle->IsPlaying();
  });
}
