// Alone in its file: Xlib's macros (Status, None, Bool) must not meet the
// layer's own headers.
#include "platform/testing/SilentWindowManager.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace platform::testing {

namespace {

bool redirectRefused = false;

int NoteRefusal(Display*, XErrorEvent*) {
  redirectRefused = true;
  return 0;
}

}  // namespace

SilentWindowManager::SilentWindowManager(const std::string& display) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return;
  display_ = x;
  // Another client holding it already makes the server refuse.
  redirectRefused = false;
  XErrorHandler before = XSetErrorHandler(NoteRefusal);
  XSelectInput(x, DefaultRootWindow(x), SubstructureRedirectMask);
  XSync(x, False);
  XSetErrorHandler(before);
  running_ = !redirectRefused;
}

SilentWindowManager::~SilentWindowManager() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool SilentWindowManager::WaitForMapRequest(double seconds) {
  auto* x = static_cast<Display*>(display_);
  if (!running_) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    while (XPending(x)) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == MapRequest && asked_.insert(event.xmaprequest.window).second) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{ConnectionNumber(x), POLLIN, 0};
    poll(&wait, 1, int(left.count()));
  }
}

}  // namespace platform::testing
