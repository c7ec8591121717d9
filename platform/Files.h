#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::files {

// The game names its data files as they were stored: relative to the working
// directory, with backslashes as folder separators, written for a file system
// that ignores case. These functions turn such a name into a path here.
// A folder is joined onto the name instead of changing the process's directory.

// The path of `name` inside `folder` (either may be empty): backslashes become
// slashes; when that exact path does not exist, each component is matched
// without regard to case against what the folder holds. When nothing matches,
// the joined path itself is returned, so a create or an error names it.
std::string Resolve(const std::string& name, const std::string& folder = "");

// fopen of the resolved path; null when it cannot be opened.
std::FILE* Open(const std::string& name, const char* mode, const std::string& folder = "");

// Reads the whole file into `bytes`. False (and `bytes` empty) when it cannot be read.
bool ReadAll(const std::string& name, std::vector<uint8_t>& bytes, const std::string& folder = "");

// True when the name resolves to an existing regular file.
bool Exists(const std::string& name, const std::string& folder = "");

// Replaces the file with `bytes` so that a crash or a full disk never leaves it
// half written: a temporary file in the same folder is written, flushed to disk
// and renamed over the old one. On failure the old file is left as it was, the
// temporary file is removed, the reason goes to stderr and false is returned.
bool WriteAllAtomic(const std::string& name, const uint8_t* bytes, size_t size,
                    const std::string& folder = "");

}  // namespace platform::files
