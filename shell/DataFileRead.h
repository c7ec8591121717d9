#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"

// What a read that failed found (ReadPath's status and errno), as a message
// says it: "there is no such file", "it is a folder", "it is not a regular
// file", "it is larger than the 8192 bytes a wave file may hold".
// Apart from platform::files::ReadFailure, which looks at the file again to
// name its kind: the lights, wave and script messages say these shorter words.
std::string ReadFailureText(platform::files::ReadStatus read, int error,
                            const platform::files::ByteLimit& limit);

// Reads the data file `name` of `folder` (platform::files::Resolve) whole
// into `bytes`. A file the game ships and cannot do well without that is
// missing, cannot be read or is larger than `limit` is said on stderr once a
// run, with the file, what is wrong with it and what the game does instead
// (`instead`: "the track has no lights"); false then, with `bytes` empty. A
// file past its limit is said as platform::files::Read says it.
bool ReadDataFile(const std::string& name, const std::string& folder,
                  const platform::files::ByteLimit& limit, const char* instead,
                  std::vector<uint8_t>& bytes);
