#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts the program at `path`, which must be absolute, with `arguments` as
// its argument list after its own name: no shell reads them and no search
// path picks the file, so neither a stored text nor the working directory
// can change what runs. The program inherits the working directory and the
// environment, with the signal mask and dispositions at their defaults and
// no open descriptor but the standard three. It is not waited for; programs
// started earlier that have ended are collected at the next start. False,
// with the reason in `error`, when the program could not be started.
bool StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                  std::string* error = nullptr);

}  // namespace platform
