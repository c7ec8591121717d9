#pragma once

// Test support, included only by test programs: what reading and writing
// files costs the process, and a disk that is full.

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>

namespace platform::testing {

// The bytes this process has read through read() and its kin so far, as the
// kernel counts them ("rchar" of /proc/self/io). The difference across a call
// says how much of a file it read.
inline uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// While it lives, every write to a regular file past its first `bytes` bytes
// fails with EFBIG, as on a full disk (the file-size limit, its signal
// ignored). Tests run as root, who may write in any folder, so this is the
// way they reach a save that fails.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes = 0) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit full{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit old_{};
  void (*previous_)(int) = SIG_DFL;
};

}  // namespace platform::testing
