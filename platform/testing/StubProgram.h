#pragma once

// Test support, included only by test programs: a stand-in program that
// records how it was started (its arguments one a line, then its working
// directory) into a file beside it, for the tests of the program starts;
// and the children of this process that have ended and wait to be collected.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace platform::testing {

struct StubProgram {
  std::filesystem::path path;    // the program
  std::filesystem::path record;  // what it writes when it runs

  // Writes the stub as `path` (made executable). The record is written
  // whole under a temporary name and then renamed, so that a reader never
  // sees half of it.
  static StubProgram Write(const std::filesystem::path& path) {
    StubProgram stub{path, path.string() + ".record"};
    std::ofstream(path)
        << "#!/bin/sh\n"
           "out='"
        << stub.record.string()
        << "'\n"
           "for a in \"$@\"; do printf 'argument %s\\n' \"$a\"; done > \"$out.part\"\n"
           "printf 'directory %s\\n' \"$(pwd -P)\" >> \"$out.part\"\n"
           "mv \"$out.part\" \"$out\"\n";
    chmod(path.c_str(), 0755);
    return stub;
  }

  // The record once it is there, or "" after `seconds` without it.
  std::string WaitForRecord(double seconds = 10.0) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      std::ifstream in(record);
      if (in) return std::string(std::istreambuf_iterator<char>(in), {});
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }
};

// How many children of this process are defunct (state Z in /proc): ended,
// and not collected by anyone.
inline int DefunctChildren() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    // "pid (name) state parent ...": the name may hold anything, ')' too.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    long parent = 0;
    if (rest >> state >> parent && state == 'Z' && parent == getpid()) ++count;
  }
  return count;
}

// Waits up to `seconds` for DefunctChildren to be `count`; whether it was.
inline bool WaitForDefunctChildren(int count, double seconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (DefunctChildren() != count) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace platform::testing
