#include "platform/Watchdog.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Written by the handlers, which may run on any of the program's threads
// (the GL driver's and the sound library's have their own).
volatile sig_atomic_t endSignal = 0;
volatile sig_atomic_t endTaken = 0;
// The deadline's line, written before it is armed; empty without one.
char deadlineLine[512];

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
  }
  return "a signal";
}

void Say(const char* text) {
  for (size_t left = std::strlen(text); left > 0;) {
    const ssize_t wrote = write(STDERR_FILENO, text, left);
    if (wrote <= 0) return;
    text += wrote;
    left -= size_t(wrote);
  }
}

// Only what is safe in a handler: write and _exit.
void OnAlarm(int) {
  if (endSignal) {
    Say("The game did not end in time after ");
    Say(SignalName(endSignal));
    Say(": it ends now.\n");
  } else {
    Say(deadlineLine);
  }
  _exit(1);
}

void OnEndSignal(int signal) {
  if (endSignal) return;
  endSignal = signal;
  // A deadline already nearer stays.
  const unsigned left = alarm(END_GRACE_SECONDS);
  if (left > 0 && left < END_GRACE_SECONDS) alarm(left);
}

void Catch(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void CatchEndSignals() {
  Catch(SIGALRM, OnAlarm);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) Catch(signal, OnEndSignal);
}

int TakeEndRequest() {
  if (!endSignal || endTaken) return 0;
  endTaken = 1;
  return endSignal;
}

Deadline::Deadline(unsigned seconds, const std::string& message) {
  const size_t length = std::min(message.size(), sizeof deadlineLine - 2);
  std::memcpy(deadlineLine, message.data(), length);
  deadlineLine[length] = '\n';
  deadlineLine[length + 1] = '\0';
  Catch(SIGALRM, OnAlarm);
  // The grace after a signal is the nearer end.
  if (!endSignal) alarm(seconds);
}

Deadline::~Deadline() {
  if (!endSignal) alarm(0);
  deadlineLine[0] = '\0';
}

}  // namespace platform
