// The sound output on OpenAL Soft: a voice is a source, the samples that
// duplicates share are one buffer, and the listener is the context's listener.
// Game coordinates are left-handed; OpenAL's are right-handed, so z flips.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/audio/QuietOutputProbe.h"
#include "platform/emu/audio/Device.h"
#include "platform/emu/audio/Voice.h"

namespace platform::audio {

namespace {

// The silent mix catches up at most this much time at once, so that a long
// pause between two looks at the voices costs no long stall.
constexpr double MAX_CATCH_UP_SECONDS = 5.0;
// Bounds the scratch memory of one render call: 4096 bytes for 16-bit stereo.
constexpr int MIX_CHUNK_FRAMES = 1024;
constexpr int SILENT_MIX_FREQUENCY = 22050;

// In seconds, and shared by every output opened with OpenPaced; it moves only through
// AdvancePacedClock.
double pacedClock = 0.0;

// OpenAL holds an error until it is read, so a step whose result matters clears old ones first;
// otherwise it would be blamed for an earlier call's failure.
void ClearAlErrors() {
  while (alGetError() != AL_NO_ERROR) {
  }
}

ALenum AlFormat(const WaveFormat& f) {
  if (f.formatTag != WAVE_FORMAT_PCM) return AL_NONE;
  if (f.samplesPerSecond < DSBFREQUENCY_MIN || f.samplesPerSecond > DSBFREQUENCY_MAX)
    return AL_NONE;
  // The block size must agree with the other fields, since uploads and seeks are rounded by it:
  // 16-bit stereo needs 2 * (16 / 8) = 4.
  if (f.blockAlign != f.channels * (f.bitsPerSample / 8)) return AL_NONE;
  if (f.channels == 1 && f.bitsPerSample == 8) return AL_FORMAT_MONO8;
  if (f.channels == 1 && f.bitsPerSample == 16) return AL_FORMAT_MONO16;
  if (f.channels == 2 && f.bitsPerSample == 8) return AL_FORMAT_STEREO8;
  if (f.channels == 2 && f.bitsPerSample == 16) return AL_FORMAT_STEREO16;
  return AL_NONE;
}

void SetAlVector(ALuint source, ALenum param, const Vector3& v) {
  alSource3f(source, param, v.x, v.y, -v.z);
}

}  // namespace

// Volume counts in hundredths of a decibel, so -2000 is -20 dB and gives a gain of 0.1. The lowest
// volume becomes true silence instead of a very small gain.
float GainFromVolume(int32_t volume) {
  if (volume <= DSBVOLUME_MIN) return 0.0f;
  if (volume >= DSBVOLUME_MAX) return 1.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// An open output. The device object, its voices, their samples and the listener share ownership,
// so OpenAL's device stays open until the last of them lets go, even after Device::Close.
struct DeviceState {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool hasDisconnect = false;
  LPALCRESETDEVICESOFT reset = nullptr;
  ListenerParams listener;

  // The silent mix: a loopback device rendered into scratch at the pace of
  // the machine's clock, or of the paced clock.
  LPALCRENDERSAMPLESSOFT render = nullptr;
  int mixChannels = 2;
  int mixBytesPerSample = 2;
  bool paced = false;
  std::chrono::steady_clock::time_point mixedUntil;
  double pacedMixedUntil = 0;
  // Time owed to the mix, in frames; the fraction below one frame is carried to the next call so
  // that the pace does not drift.
  double pendingFrames = 0;
  std::vector<uint8_t> scratch;

  DeviceState() = default;
  DeviceState(const DeviceState&) = delete;
  DeviceState& operator=(const DeviceState&) = delete;

  ~DeviceState() {
    if (context) {
      // The order matters: a context should not be current when destroyed, and a device cannot be
      // closed while it still has a context.
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  // OpenAL's source, buffer and listener calls act on the current context, so methods call this
  // before them; with two outputs open they would otherwise reach the wrong one.
  void MakeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  bool Connected() const {
    // Without the extension a loss cannot be seen, and the device counts as connected.
    if (!hasDisconnect) return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
  }

  int Frequency() const {
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    return frequency;
  }

  // The paced clock moves by what its caller gives: all of it is mixed, so
  // that no voice falls behind it.
  void MixElapsed() {
    // Only the silent mix has a render function; a real device advances its voices by itself.
    if (!render) return;
    double seconds = 0;
    if (paced) {
      seconds = pacedClock - pacedMixedUntil;
      pacedMixedUntil = pacedClock;
    } else {
      const auto now = std::chrono::steady_clock::now();
      seconds =
          std::min(std::chrono::duration<double>(now - mixedUntil).count(), MAX_CATCH_UP_SECONDS);
      mixedUntil = now;
    }
    // At 22050 Hz, 0.1 seconds add 2205 frames, rendered as 1024, 1024 and 157. 10 milliseconds
    // add 220.5: 220 are rendered and the half waits.
    pendingFrames += seconds * Frequency();
    const size_t frameBytes = static_cast<size_t>(mixChannels * mixBytesPerSample);
    // Sized anew each time, because SetOutputFormat may have changed the bytes per frame.
    scratch.resize(frameBytes * MIX_CHUNK_FRAMES);
    while (pendingFrames >= 1.0) {
      const int frames = static_cast<int>(std::min<double>(pendingFrames, MIX_CHUNK_FRAMES));
      render(device, scratch.data(), frames);
      pendingFrames -= frames;
    }
  }
};

// The samples that a voice and its duplicates share: the bytes Lock hands out, the OpenAL buffer
// holding their uploaded copy, and the sources attached to that buffer. The last voice to let go
// frees them.
struct SampleStore {
  std::shared_ptr<DeviceState> device;
  ALuint buffer = 0;
  ALenum format = AL_NONE;
  ALsizei rate = 0;
  uint32_t blockAlign = 1;
  std::vector<uint8_t> bytes;
  std::vector<ALuint> sources;
  bool locked = false;

  SampleStore() = default;
  SampleStore(const SampleStore&) = delete;
  SampleStore& operator=(const SampleStore&) = delete;

  ~SampleStore() {
    if (!buffer) return;
    device->MakeCurrent();
    // OpenAL refuses to delete a buffer that a source still holds; Voice::Reset deletes its source
    // before it drops the samples, so none is left here.
    alDeleteBuffers(1, &buffer);
  }

  // A buffer cannot change while sources hold it, so they let go, the
  // samples go in, and they take it again (stopped, from the start).
  void Upload() {
    device->MakeCurrent();
    for (ALuint s : sources) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
    }
    // OpenAL takes whole blocks only: with a block of 4, 4098 bytes upload as 4096.
    const size_t whole = bytes.size() - bytes.size() % blockAlign;
    alBufferData(buffer, format, bytes.data(), static_cast<ALsizei>(whole), rate);
    for (ALuint s : sources) alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
  }
};

// ---- Device ----

namespace {

// The silent mix: a loopback device rendering stereo 16-bit at 22050 Hz.
Status OpenSilentMix(DeviceState& made) {
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  made.render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !made.render) return DSERR_NODRIVER;
  made.device = openLoopback(nullptr);
  if (!made.device) return DSERR_NODRIVER;
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_SHORT_SOFT,
                          ALC_FREQUENCY,
                          SILENT_MIX_FREQUENCY,
                          0};
  made.context = alcCreateContext(made.device, attrs);
  if (!made.context) return DSERR_NODRIVER;
  // Both clocks start at the opening, so time that passed before it is not mixed.
  made.mixedUntil = std::chrono::steady_clock::now();
  made.pacedMixedUntil = pacedClock;
  return DS_OK;
}

// What an output offers beyond the basics, once it is open.
void FindExtensions(DeviceState& made) {
  made.hasDisconnect = alcIsExtensionPresent(made.device, "ALC_EXT_disconnect") == ALC_TRUE;
  // The reset function belongs to this extension. Where it is missing, SetOutputFormat answers
  // E_NOTIMPL.
  if (alcIsExtensionPresent(made.device, "ALC_SOFT_HRTF") == ALC_TRUE)
    made.reset = reinterpret_cast<LPALCRESETDEVICESOFT>(
        alcGetProcAddress(made.device, "alcResetDeviceSOFT"));
  made.MakeCurrent();
}

}  // namespace

void AdvancePacedClock(double seconds) {
  // Zero and negative steps are ignored, so the clock never runs backwards.
  if (seconds > 0) pacedClock += seconds;
}

double PacedClockSeconds() {
  return pacedClock;
}

// Opens the default device, or the silent mix when there is none. The old output is let go first
// and the new one is stored only when complete, so a failure leaves this object closed.
Status Device::Open() {
  Close();
  auto made = std::make_shared<DeviceState>();
  {
    const QuietOutputProbe quiet;
    made->device = alcOpenDevice(nullptr);
    if (made->device) {
      made->context = alcCreateContext(made->device, nullptr);
      // A device that gives no context is treated as no device at all, which leads to the silent
      // mix below.
      if (!made->context) {
        alcCloseDevice(made->device);
        made->device = nullptr;
      }
    }
  }
  if (!made->device) {
    static bool told = false;
    if (!told) {
      std::fprintf(stderr, "No sound output device: the sounds are mixed silently.\n");
      told = true;
    }
    const Status opened = OpenSilentMix(*made);
    if (Failed(opened)) return opened;
  }
  FindExtensions(*made);
  state = std::move(made);
  return DS_OK;
}

Status Device::OpenPaced() {
  Close();
  auto made = std::make_shared<DeviceState>();
  const Status opened = OpenSilentMix(*made);
  if (Failed(opened)) return opened;
  made->paced = true;
  FindExtensions(*made);
  state = std::move(made);
  return DS_OK;
}

Status Device::SetOutputFormat(int channels, int samplesPerSecond, int bitsPerSample) {
  if (!state) return DSERR_UNINITIALIZED;
  if ((channels != 1 && channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16) ||
      samplesPerSecond < static_cast<int>(DSBFREQUENCY_MIN) ||
      samplesPerSecond > static_cast<int>(DSBFREQUENCY_MAX))
    return DSERR_INVALIDPARAM;
  if (!state->reset) return E_NOTIMPL;
  // The time up to now is mixed at the old rate and format, since the frames owed are counted with
  // the device's current frequency.
  state->MixElapsed();
  bool done;
  if (state->render) {
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            bitsPerSample == 8 ? ALC_UNSIGNED_BYTE_SOFT : ALC_SHORT_SOFT,
                            ALC_FREQUENCY,
                            samplesPerSecond,
                            0};
    done = state->reset(state->device, attrs) == ALC_TRUE;
    if (done) {
      // Changed only after the reset succeeded: the scratch buffer is sized from these and must
      // match what the device renders.
      state->mixChannels = channels;
      state->mixBytesPerSample = bitsPerSample / 8;
    }
  } else {
    // A real device is asked for the frequency alone; the channels and bits are checked above but
    // not passed on.
    const ALCint attrs[] = {ALC_FREQUENCY, samplesPerSecond, 0};
    done = state->reset(state->device, attrs) == ALC_TRUE;
  }
  return done ? DS_OK : DSERR_GENERIC;
}

void Device::Close() {
  // Drops this object's share only; voices and listeners taken from it keep theirs.
  state.reset();
}

int Device::OutputFrequency() const {
  return state ? state->Frequency() : 0;
}

// Makes the shared samples first and then one source on them. A failure leaves `out` as it was,
// and what was already made is released by the locals' destructors.
Status Device::CreateVoice(const VoiceDesc& desc, Voice& out) {
  if (!state) return DSERR_UNINITIALIZED;
  if (desc.bufferBytes < DSBSIZE_MIN || desc.bufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  const ALenum format = AlFormat(desc.format);
  if (format == AL_NONE) return DSERR_BADFORMAT;

  state->MakeCurrent();
  ClearAlErrors();
  auto samples = std::make_shared<SampleStore>();
  samples->device = state;
  samples->format = format;
  samples->rate = static_cast<ALsizei>(desc.format.samplesPerSecond);
  samples->blockAlign = desc.format.blockAlign;
  // A new voice is silent: 8-bit samples are unsigned with their middle at 128, 16-bit ones are
  // signed around 0.
  samples->bytes.assign(desc.bufferBytes, desc.format.bitsPerSample == 8 ? 128 : 0);
  alGenBuffers(1, &samples->buffer);
  if (alGetError() != AL_NO_ERROR) {
    // Zero tells the destructor that there is no buffer to delete.
    samples->buffer = 0;
    return E_OUTOFMEMORY;
  }
  samples->Upload();
  if (alGetError() != AL_NO_ERROR) return E_OUTOFMEMORY;

  Voice made;
  made.device = state;
  made.samples = samples;
  made.flags = desc.flags;
  alGenSources(1, &made.source);
  if (alGetError() != AL_NO_ERROR) {
    made.source = 0;
    return E_OUTOFMEMORY;
  }
  // Upload detaches and reattaches the sources in this list; one left out would keep hold of the
  // buffer and make the next upload fail.
  samples->sources.push_back(made.source);
  alSourcei(made.source, AL_BUFFER, static_cast<ALint>(samples->buffer));
  made.Apply3D();
  out = std::move(made);
  return DS_OK;
}

// Adds a source on the original's buffer, so no sample is copied and a later Unlock through either
// voice changes both. The flags are taken over, but the volume and 3D parameters are not. The copy
// lives on the original's device, even if this object has since been opened again.
Status Device::DuplicateVoice(const Voice& original, Voice& out) {
  if (!state) return DSERR_UNINITIALIZED;
  if (!original.IsValid()) return DSERR_INVALIDPARAM;
  original.device->MakeCurrent();
  ClearAlErrors();
  Voice made;
  made.device = original.device;
  made.samples = original.samples;
  made.flags = original.flags;
  alGenSources(1, &made.source);
  if (alGetError() != AL_NO_ERROR) {
    made.source = 0;
    return E_OUTOFMEMORY;
  }
  made.samples->sources.push_back(made.source);
  alSourcei(made.source, AL_BUFFER, static_cast<ALint>(made.samples->buffer));
  made.Apply3D();
  out = std::move(made);
  return DS_OK;
}

Status Device::GetListener(Listener& out) {
  if (!state) return DSERR_UNINITIALIZED;
  out.device = state;
  return DS_OK;
}

// ---- Listener ----

Status Listener::GetAllParameters(ListenerParams& out) const {
  if (!device) return DSERR_UNINITIALIZED;
  out = device->listener;
  return DS_OK;
}

Status Listener::SetPosition(const Vector3& position) {
  if (!device) return DSERR_UNINITIALIZED;
  // Kept in game coordinates, as GetAllParameters returns it; only OpenAL gets the flipped z.
  device->listener.position = position;
  device->MakeCurrent();
  alListener3f(AL_POSITION, position.x, position.y, -position.z);
  return DS_OK;
}

// ---- Voice ----

Voice::Voice() = default;

Voice::~Voice() {
  Reset();
}

Voice::Voice(Voice&& other) noexcept {
  *this = std::move(other);
}

// Releases what this voice held, then takes over the other's source. The samples' list needs no
// change, since it holds source numbers and not voices.
Voice& Voice::operator=(Voice&& other) noexcept {
  if (this == &other) return *this;
  Reset();
  device = std::move(other.device);
  samples = std::move(other.samples);
  source = other.source;
  flags = other.flags;
  volume = other.volume;
  params3D = other.params3D;
  // Cleared before the Reset below, which would otherwise delete the source just taken over.
  other.source = 0;
  other.Reset();
  return *this;
}

// Deletes the source while the device is still held, takes its number off the shared list, and
// only then lets go of samples and device. An empty voice may be reset again.
void Voice::Reset() {
  if (source) {
    device->MakeCurrent();
    alDeleteSources(1, &source);
    auto& list = samples->sources;
    list.erase(std::remove(list.begin(), list.end(), source), list.end());
    source = 0;
  }
  samples.reset();
  device.reset();
  flags = 0;
  volume = DSBVOLUME_MAX;
  params3D = BufferParams3D{};
}

uint32_t Voice::SizeBytes() const {
  return samples ? static_cast<uint32_t>(samples->bytes.size()) : 0;
}

Status Voice::GetStatus(uint32_t& status) const {
  status = 0;
  if (!source) return DSERR_UNINITIALIZED;
  if (!device->Connected()) {
    // A lost device is reported through the status, while the call itself succeeds.
    status = DSBSTATUS_BUFFERLOST;
    return DS_OK;
  }
  // In the silent mix a source advances only when rendered; without this a finished voice would
  // still read as playing.
  device->MixElapsed();
  device->MakeCurrent();
  ALint state = AL_STOPPED;
  ALint looping = AL_FALSE;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  alGetSourcei(source, AL_LOOPING, &looping);
  if (state == AL_PLAYING) status = DSBSTATUS_PLAYING | (looping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

Status Voice::Play(uint32_t /*priority*/, uint32_t playFlags) {
  if (!source) return DSERR_UNINITIALIZED;
  if (!device->Connected()) return DSERR_BUFFERLOST;
  // Mixes the time before the start now, or the next mix would count it against the new voice and
  // cut its beginning.
  device->MixElapsed();
  device->MakeCurrent();
  ClearAlErrors();
  alSourcei(source, AL_LOOPING, (playFlags & DSBPLAY_LOOPING) ? AL_TRUE : AL_FALSE);
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  // Starting a playing source would rewind it, so a second Play changes only the looping and the
  // voice goes on from where it is.
  if (state != AL_PLAYING) alSourcePlay(source);
  return alGetError() == AL_NO_ERROR ? DS_OK : DSERR_GENERIC;
}

Status Voice::SetCurrentPosition(uint32_t byteOffset) {
  if (!source) return DSERR_UNINITIALIZED;
  if (byteOffset >= samples->bytes.size()) return DSERR_INVALIDPARAM;
  device->MakeCurrent();
  alSourcei(source, AL_BYTE_OFFSET,
            static_cast<ALint>(byteOffset - byteOffset % samples->blockAlign));
  ClearAlErrors();
  return DS_OK;
}

Status Voice::SetVolume(int32_t newVolume) {
  if (!source) return DSERR_UNINITIALIZED;
  if (!(flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (newVolume < DSBVOLUME_MIN || newVolume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  volume = newVolume;
  device->MakeCurrent();
  alSourcef(source, AL_GAIN, GainFromVolume(volume));
  return DS_OK;
}

Status Voice::GetVolume(int32_t& out) const {
  if (!source) return DSERR_UNINITIALIZED;
  if (!(flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  out = volume;
  return DS_OK;
}

// Hands out a pointer into the shared bytes; what is written there is not heard until Unlock
// uploads it. One lock covers all duplicates, and a range past the end is refused, not wrapped:
// 200 bytes at offset 900 of 1000 fail.
Status Voice::Lock(uint32_t offset, uint32_t bytes, uint8_t*& data, uint32_t& lockedBytes) {
  data = nullptr;
  lockedBytes = 0;
  if (!source) return DSERR_UNINITIALIZED;
  if (samples->locked) return DSERR_INVALIDCALL;
  const size_t size = samples->bytes.size();
  // Comparing with what is left after the offset avoids a sum that could overflow.
  if (bytes == 0 || offset >= size || bytes > size - offset) return DSERR_INVALIDPARAM;
  samples->locked = true;
  data = samples->bytes.data() + offset;
  lockedBytes = bytes;
  return DS_OK;
}

Status Voice::Unlock() {
  if (!source) return DSERR_UNINITIALIZED;
  if (!samples->locked) return DSERR_INVALIDCALL;
  samples->locked = false;
  ClearAlErrors();
  // Uploads the whole buffer, not just the locked range, and stops every voice that shares it.
  samples->Upload();
  return alGetError() == AL_NO_ERROR ? DS_OK : DSERR_GENERIC;
}

Status Voice::Restore() {
  if (!source) return DSERR_UNINITIALIZED;
  return device->Connected() ? DS_OK : DSERR_BUFFERLOST;
}

Status Voice::Get3D(Voice3D& out) {
  out = Voice3D();
  if (!source) return DSERR_UNINITIALIZED;
  if (!(flags & DSBCAPS_CTRL3D)) return E_NOINTERFACE;
  // The result refers to this very object, so it must not be used after the voice is destroyed,
  // and must be fetched again if the voice is moved.
  out = Voice3D(this);
  return DS_OK;
}

// A voice without 3D control sounds at the listener, as a 2D buffer does.
void Voice::Apply3D() {
  device->MakeCurrent();
  if (!(flags & DSBCAPS_CTRL3D)) {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    return;
  }
  const BufferParams3D& p = params3D;
  // In the normal mode the position is a place in the world; in the others it counts from the
  // listener, and a disabled voice sits right on it.
  alSourcei(source, AL_SOURCE_RELATIVE, p.mode == DS3DMODE_NORMAL ? AL_FALSE : AL_TRUE);
  if (p.mode == DS3DMODE_DISABLE)
    alSource3f(source, AL_POSITION, 0, 0, 0);
  else
    SetAlVector(source, AL_POSITION, p.position);
  SetAlVector(source, AL_VELOCITY, p.velocity);
  SetAlVector(source, AL_DIRECTION, p.coneOrientation);
  // OpenAL accepts cone angles up to 360 degrees only, so larger values are cut.
  alSourcef(source, AL_CONE_INNER_ANGLE, static_cast<ALfloat>(std::min(p.insideConeAngle, 360u)));
  alSourcef(source, AL_CONE_OUTER_ANGLE, static_cast<ALfloat>(std::min(p.outsideConeAngle, 360u)));
  alSourcef(source, AL_CONE_OUTER_GAIN, GainFromVolume(p.coneOutsideVolume));
  alSourcef(source, AL_REFERENCE_DISTANCE, p.minDistance);
  alSourcef(source, AL_MAX_DISTANCE, p.maxDistance);
  ClearAlErrors();
}

// ---- Voice3D ----

Status Voice3D::GetAllParameters(BufferParams3D& out) const {
  if (!voice || !voice->IsValid()) return DSERR_UNINITIALIZED;
  out = voice->params3D;
  return DS_OK;
}

Status Voice3D::SetAllParameters(const BufferParams3D& params) {
  if (!voice || !voice->IsValid()) return DSERR_UNINITIALIZED;
  // Written as "not greater than zero" so that a NaN distance is refused too. Nothing is stored
  // unless all checks pass.
  if (params.mode > DS3DMODE_DISABLE || !(params.minDistance > 0) || !(params.maxDistance > 0) ||
      params.coneOutsideVolume < DSBVOLUME_MIN || params.coneOutsideVolume > DSBVOLUME_MAX)
    return DSERR_INVALIDPARAM;
  voice->params3D = params;
  voice->Apply3D();
  return DS_OK;
}

Status Voice3D::SetPosition(const Vector3& position) {
  if (!voice || !voice->IsValid()) return DSERR_UNINITIALIZED;
  voice->params3D.position = position;
  // Sends all of the voice's 3D parameters again; without 3D control the position is stored but
  // the voice stays at the listener.
  voice->Apply3D();
  return DS_OK;
}

}  // namespace platform::audio
