#pragma once

// Test support, included only by test programs: a stand-in program that
// records how it was started (its arguments one a line, then its working
// directory) into a file beside it, for the tests of the program starts;
// and the children of this process with their states, and the waits on them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

namespace platform::testing {

// Waits up to `seconds` for `holds` to answer true; whether it did. The
// bound is generous, since a loaded machine can hold a short program back
// for seconds, and costs nothing when the wait ends at once.
template <typename Condition>
bool WaitUntil(Condition holds, double seconds = 60.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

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
  std::string WaitForRecord(double seconds = 60.0) const {
    std::string text;
    WaitUntil(
        [&] {
          std::ifstream in(record);
          if (in) text.assign(std::istreambuf_iterator<char>(in), {});
          return bool(in);
        },
        seconds);
    return text;
  }
};

// The children of this process and the state of each as /proc gives it:
// 'Z' for one that has ended and waits to be collected, 'R', 'S', 'D' and
// the others for one that still runs.
inline std::map<pid_t, char> ChildStates() {
  std::map<pid_t, char> states;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end between the listing and the read, and its read
    // then fails: it is skipped (a stream would throw there).
    const int fd = ::open((it->path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char text[512];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) continue;
    const std::string stat(text, size_t(got));
    // "pid (name) state parent ...": the name may hold anything, ')' too.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;
    std::istringstream rest(stat.substr(nameEnd + 1));
    char state = 0;
    long parent = 0;
    if (rest >> state >> parent && parent == getpid())
      states[static_cast<pid_t>(std::stol(name))] = state;
  }
  return states;
}

// The children as "pid state" pairs, for a failure's message.
inline std::string DescribeChildren() {
  std::string text;
  for (const auto& [pid, state] : ChildStates())
    text += (text.empty() ? "" : ", ") + std::to_string(pid) + " " + state;
  return text.empty() ? "no children" : "children: " + text;
}

// How many children of this process are defunct: ended, and not collected
// by anyone.
inline int DefunctChildren() {
  int count = 0;
  for (const auto& [pid, state] : ChildStates()) count += state == 'Z';
  return count;
}

// Waits up to `seconds` for DefunctChildren to be `count`; whether it was.
inline bool WaitForDefunctChildren(int count, double seconds = 60.0) {
  return WaitUntil([count] { return DefunctChildren() == count; }, seconds);
}

}  // namespace platform::testing
