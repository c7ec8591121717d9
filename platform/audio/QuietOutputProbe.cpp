#include "platform/audio/QuietOutputProbe.h"

#include <dlfcn.h>

#include <cstdlib>

namespace platform::audio {

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// One instance of ALSA's library serves the process, whoever opens it (OpenAL
// links it or opens it when it first looks for a card), so the handler set
// here is the one OpenAL's calls meet. A null handler is ALSA's own again.
QuietOutputProbe::QuietOutputProbe() {
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  alsa_ = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa_) return;
  setErrorHandler_ =
      reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa_, "snd_lib_error_set_handler"));
  if (setErrorHandler_) setErrorHandler_(IgnoreAlsaError);
}

QuietOutputProbe::~QuietOutputProbe() {
  if (setErrorHandler_) setErrorHandler_(nullptr);
  if (alsa_) dlclose(alsa_);
}

}  // namespace platform::audio
