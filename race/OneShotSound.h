#pragma once

// Plays a sound effect once while the sound-on setting is set: a new handle
// goes into playingSounds and the named sound plays into it at the volume of
// the options (volumeLevel x 100 - 10000 hundredths of a decibel). The race
// update drops the handles of sounds that have finished.
void PlayOneShotSound(const char* name);

// Frees the handles of playingSounds whose voice has stopped, and with the
// sound-on setting clear every handle; the rest keep their order. Freeing a
// handle stops no sound.
void DropFinishedSounds();
