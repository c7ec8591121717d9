#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/emu/Status.h"
#include "platform/emu/audio/AudioTypes.h"

// The bytes a wave file may hold: a sound buffer takes at most DSBSIZE_MAX
// bytes of samples, so a wave with more can never play; its other chunks
// (the format, lists, cue points) get 1 MiB beside them.
constexpr size_t MAX_WAVE_FILE_SIZE = size_t(platform::audio::DSBSIZE_MAX) + (size_t(1) << 20);

// A RIFF wave file read for a sound clip. The file's bytes are kept for the
// clip's whole life, since refilling a restored voice reads the wave again.
class WaveData {
 public:
  // Reads `fileName` (in `folder`): a "RIFF" chunk of form "WAVE" holding a
  // "fmt " chunk of at least 16 bytes and a "data" chunk, found in any order
  // among other chunks. E_FAIL for a missing or unreadable file, one larger
  // than MAX_WAVE_FILE_SIZE, a missing or short chunk, or a chunk that runs
  // past the end of the file.
  platform::Status Open(const std::string& fileName, const std::string& folder = "");
  uint32_t Size() const { return dataSize; }
  // Back to the first byte of the "data" chunk.
  platform::Status Rewind();
  // Up to `length` bytes from the read position; the count goes to *bytesRead.
  platform::Status Read(uint8_t* destination, uint32_t length, uint32_t* bytesRead);
  void Close();

  // For PCM (tag 1) the 16 bytes of the "fmt " chunk; any other tag also
  // carries the extra bytes that its extra-size field counts.
  platform::audio::WaveFormat format;

 private:
  bool FindChunk(const char id[4], size_t& offset, uint32_t& size) const;

  std::vector<uint8_t> file;  // empty while closed
  bool open = false;
  size_t riffDataOffset = 0;  // just after the form type
  size_t riffEnd = 0;
  size_t readOffset = 0;  // in the "data" chunk
  uint32_t bytesLeft = 0;
  uint32_t dataSize = 0;
};
