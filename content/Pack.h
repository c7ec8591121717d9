#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace content {

// zephrin-pack encrypt|decrypt --key track|data IN OUT ("-" for standard input
// or output): writes IN as an encrypted container, or a container's plain
// text. Returns the exit code: 0, 1 for a container that fails to decipher or
// its check, 2 for wrong usage or a file that cannot be read or written.
// `args` are the arguments after the program name.
int RunPack(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace content
