#pragma once

namespace platform::audio {

// While it lives, looking for a sound output says nothing on stderr. OpenAL
// Soft tries its backends each time an output is opened; on a machine without
// a sound card, ALSA's library prints a block of errors at every try and
// OpenAL a line of its own, where the output's single line says what matters.
// So ALSA's errors go to a handler that drops them, and OpenAL logs no errors
// unless ALSOFT_LOGLEVEL asks for them: a setting it reads once, at its first
// use, so the first probe must come before any other OpenAL call.
class QuietOutputProbe {
 public:
  QuietOutputProbe();
  ~QuietOutputProbe();
  QuietOutputProbe(const QuietOutputProbe&) = delete;
  QuietOutputProbe& operator=(const QuietOutputProbe&) = delete;

 private:
  void* alsa_ = nullptr;
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  int (*setErrorHandler_)(ErrorHandler) = nullptr;
};

}  // namespace platform::audio
