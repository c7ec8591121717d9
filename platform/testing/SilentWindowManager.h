#pragma once

// Test support: a window manager that never maps a window. It takes the
// root window's substructure on its display, as every manager does, so the
// server hands it every program's request to map a window, and it answers
// none: the windows stay unmapped, children of the root.

#include <set>
#include <string>

namespace platform::testing {

class SilentWindowManager {
 public:
  explicit SilentWindowManager(const std::string& display);
  ~SilentWindowManager();
  SilentWindowManager(const SilentWindowManager&) = delete;
  SilentWindowManager& operator=(const SilentWindowManager&) = delete;

  // Whether it holds the root's substructure.
  bool Running() const { return running_; }
  // Waits at most `seconds` for a request to map a window that asked for
  // none before (a program may ask for its window again and again).
  bool WaitForMapRequest(double seconds);

 private:
  void* display_ = nullptr;
  bool running_ = false;
  std::set<unsigned long> asked_;
};

}  // namespace platform::testing
