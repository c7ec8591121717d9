/*
 * Starts programs with posix_spawn and keeps the process ids of those not yet reaped in one list.
 * A start first reaps what has ended, then checks the path and arguments, sets up the child's
 * signals and descriptors, and spawns; a spawn that succeeds adds its id. The list has no lock, so
 * two threads must not call in here at once.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

// Programs started and not yet collected.
std::vector<pid_t> startedPrograms;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The spawn attributes and file actions, released on every path.
struct SpawnSetup {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  bool ready = false;

  SpawnSetup() {
    if (posix_spawnattr_init(&attributes) != 0) return;
    if (posix_spawn_file_actions_init(&actions) != 0) {
      // The destructor skips an object that is not ready, so the half already made is released
      // here.
      posix_spawnattr_destroy(&attributes);
      return;
    }
    ready = true;
  }
  ~SpawnSetup() {
    if (!ready) return;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The child starts clean: no blocked or ignored signal of ours, no
  // descriptor of ours beyond the standard three.
  bool Configure(ProgramOutput output) {
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    if (posix_spawnattr_setsigmask(&attributes, &none) != 0) return false;
    if (posix_spawnattr_setsigdefault(&attributes, &all) != 0) return false;
    // The mask and the default set above take effect only with these flags.
    if (posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) != 0)
      return false;
    if (output == ProgramOutput::DISCARDED)
      for (int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0) != 0)
          return false;
    return posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  }
};

}  // namespace

void CollectEndedPrograms() {
  std::erase_if(startedPrograms, [](pid_t pid) {
    int status = 0;
    // waitpid gives 0 while the child still runs, its id once reaped and -1 when it is no longer
    // ours to wait for; the last two drop the entry.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

void ForgetStartedPrograms() {
  CollectEndedPrograms();
  startedPrograms.clear();
}

bool StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                  std::string* error, ProgramOutput output) {
  CollectEndedPrograms();
  if (path.empty() || path.front() != '/') {
    SetError(error, "not an absolute path: \"" + path + "\"");
    return false;
  }
  // The child gets C strings, which end at the first zero byte: an argument "a\0b" would arrive as
  // "a".
  if (path.find('\0') != std::string::npos ||
      std::any_of(arguments.begin(), arguments.end(),
                  [](const std::string& a) { return a.find('\0') != std::string::npos; })) {
    SetError(error, "a zero byte in the program's path or arguments");
    return false;
  }

  SpawnSetup setup;
  if (!setup.ready || !setup.Configure(output)) {
    SetError(error, "the start could not be prepared");
    return false;
  }
  std::vector<char*> argv;
  // Two more than the arguments: the program's own name and the closing null.
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn, never posix_spawnp: the path is taken as it stands. The C
  // library reports a program that cannot be run as the result.
  const int result =
      posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  // The result is itself the error number; errno is not read.
  if (result != 0) {
    SetError(error, path + ": " + std::strerror(result));
    return false;
  }
  startedPrograms.push_back(pid);
  return true;
}

}  // namespace platform
