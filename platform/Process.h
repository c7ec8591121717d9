#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts the program at `path`, which must be absolute, with `arguments` as
// its argument list after its own name: no shell reads them and no search
// path picks the file, so neither a stored text nor the working directory
// can change what runs. The program inherits the working directory and the
// environment, with the signal mask and dispositions at their defaults and
// no open descriptor but the standard three. It is never waited for: the
// programs started that have ended are collected by CollectEndedPrograms,
// which every start runs first. False, with the reason in `error`, when the
// program could not be started.
// With DISCARDED the program's standard output and error go to /dev/null.
enum class ProgramOutput { INHERITED, DISCARDED };
bool StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                  std::string* error = nullptr, ProgramOutput output = ProgramOutput::INHERITED);

// Collects the programs started here that have ended, without waiting for
// any that still runs, so none is left over as a defunct process. The shell
// runs it at every turn of its message loop.
void CollectEndedPrograms();
// Collects the programs that have ended and forgets the others, as a fresh
// process knows of none: for the reset of the global objects.
void ForgetStartedPrograms();

}  // namespace platform
