#pragma once

#include <cstdint>
#include <vector>

#include "platform/emu/Status.h"

namespace platform::audio {

// Flags, status bits and limits with DirectSound's values, which the game
// stores, passes and compares.
constexpr uint32_t DSBPLAY_LOOPING = 0x1;
constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x2;
constexpr uint32_t DSBSTATUS_LOOPING = 0x4;
constexpr uint32_t DSBCAPS_CTRL3D = 0x10;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr uint32_t DSBSIZE_MIN = 4;
constexpr uint32_t DSBSIZE_MAX = 0x0FFFFFFF;
constexpr uint32_t DSBFREQUENCY_MIN = 100;
constexpr uint32_t DSBFREQUENCY_MAX = 100000;
constexpr int32_t DSBVOLUME_MIN = -10000;
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr uint32_t DS3DMODE_NORMAL = 0;
constexpr uint32_t DS3DMODE_HEADRELATIVE = 1;
constexpr uint32_t DS3DMODE_DISABLE = 2;
constexpr uint16_t WAVE_FORMAT_PCM = 1;

constexpr Status DS_OK = S_OK;
constexpr Status DS_NO_VIRTUALIZATION = StatusFromBits(0x0878000Au);
constexpr Status DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr Status DSERR_GENERIC = E_FAIL;
constexpr Status DSERR_CONTROLUNAVAIL = StatusFromBits(0x8878001Eu);
constexpr Status DSERR_INVALIDCALL = StatusFromBits(0x88780032u);
constexpr Status DSERR_BADFORMAT = StatusFromBits(0x88780064u);
constexpr Status DSERR_NODRIVER = StatusFromBits(0x88780078u);
constexpr Status DSERR_BUFFERLOST = StatusFromBits(0x88780096u);
constexpr Status DSERR_UNINITIALIZED = StatusFromBits(0x887800AAu);
constexpr Status E_NOINTERFACE = StatusFromBits(0x80004002u);
constexpr Status CO_E_NOTINITIALIZED = StatusFromBits(0x800401F0u);

// An attenuation in hundredths of a decibel (0 full, -10000 silent) as a
// linear gain: 10^(volume / 2000); -10000 and below give exactly 0.
float GainFromVolume(int32_t volume);

// The format record of a wave: the PCM fields, then whatever extra bytes a
// compressed format carries.
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t avgBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::vector<uint8_t> extra;
};

// Game axes: left-handed, x right, y up, z into the screen.
struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
};

// The 3D settings of a voice, with DirectSound's defaults.
struct BufferParams3D {
  Vector3 position;
  Vector3 velocity;
  uint32_t insideConeAngle = 360;
  uint32_t outsideConeAngle = 360;
  Vector3 coneOrientation{0, 0, 1};
  int32_t coneOutsideVolume = 0;
  float minDistance = 1.0f;
  float maxDistance = 1.0e9f;
  uint32_t mode = DS3DMODE_NORMAL;
};

// The listener's settings, with DirectSound's defaults.
struct ListenerParams {
  Vector3 position;
  Vector3 velocity;
  Vector3 orientFront{0, 0, 1};
  Vector3 orientTop{0, 1, 0};
  float distanceFactor = 1.0f;
  float rolloffFactor = 1.0f;
  float dopplerFactor = 1.0f;
};

// What a new voice holds: its control flags (DSBCAPS_*), its size in bytes
// and the format of its samples.
struct VoiceDesc {
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;
  WaveFormat format;
};

}  // namespace platform::audio
