#include "shell/WaveData.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"
#include "platform/LittleEndian.h"
#include "platform/Report.h"
#include "platform/emu/audio/AudioTypes.h"
#include "shell/DataFileRead.h"

using platform::E_FAIL;
using platform::E_INVALIDARG;
using platform::S_OK;
using platform::Status;
using platform::audio::CO_E_NOTINITIALIZED;

namespace {

constexpr size_t CHUNK_HEADER = 8;
constexpr size_t FORM_TYPE_END = 12;  // "RIFF", its size, "WAVE"
constexpr uint32_t PCM_FORMAT_BYTES = 16;

}  // namespace

// Walks the chunks of the RIFF body from its start. Chunks are word aligned:
// an odd size is followed by a pad byte. A chunk found with a size that runs
// past what the body holds counts as missing.
bool WaveData::FindChunk(const char id[4], size_t& offset, uint32_t& size) const {
  size_t at = riffDataOffset;
  while (at < riffEnd && riffEnd - at >= CHUNK_HEADER) {
    const uint32_t chunkSize = platform::LoadU32(&file[at + 4]);
    const size_t body = at + CHUNK_HEADER;
    if (std::memcmp(&file[at], id, 4) == 0) {
      if (chunkSize > riffEnd - body) return false;
      offset = body;
      size = chunkSize;
      return true;
    }
    const uint64_t next = static_cast<uint64_t>(body) + chunkSize + (chunkSize & 1);
    if (next >= riffEnd) return false;
    at = static_cast<size_t>(next);
  }
  return false;
}

Status WaveData::Open(const std::string& fileName, const std::string& folder) {
  if (fileName.empty()) return E_INVALIDARG;
  Close();
  // A file that cannot be opened fails; there is nothing else to look in.
  if (!ReadDataFile(fileName, folder, {MAX_WAVE_FILE_SIZE, "a wave file"}, "the sound stays silent",
                    file))
    return E_FAIL;
  // The device reset loads every sound again: each fault is said once.
  auto fail = [&](const char* why) {
    Close();
    platform::ReportOnce("The wave file " +
                         platform::ShownText(platform::files::Resolve(fileName, folder)) + " " +
                         why + "; the sound stays silent.");
    return E_FAIL;
  };
  if (file.size() < FORM_TYPE_END || std::memcmp(&file[0], "RIFF", 4) != 0 ||
      std::memcmp(&file[8], "WAVE", 4) != 0)
    return fail("is not a RIFF file of form WAVE");
  // A RIFF size beyond the end of the file is read as far as the file goes;
  // each chunk inside must still lie wholly in the file.
  const uint64_t declaredEnd = static_cast<uint64_t>(CHUNK_HEADER) + platform::LoadU32(&file[4]);
  riffEnd = static_cast<size_t>(std::min<uint64_t>(declaredEnd, file.size()));
  riffDataOffset = FORM_TYPE_END;
  open = true;

  size_t fmtOffset = 0;
  uint32_t fmtSize = 0;
  if (!FindChunk("fmt ", fmtOffset, fmtSize) || fmtSize < PCM_FORMAT_BYTES)
    return fail("has no whole \"fmt \" chunk of 16 bytes or more");
  const uint8_t* f = &file[fmtOffset];
  format.formatTag = platform::LoadU16(f);
  format.channels = platform::LoadU16(f + 2);
  format.samplesPerSecond = platform::LoadU32(f + 4);
  format.avgBytesPerSecond = platform::LoadU32(f + 8);
  format.blockAlign = platform::LoadU16(f + 12);
  format.bitsPerSample = platform::LoadU16(f + 14);
  if (format.formatTag != platform::audio::WAVE_FORMAT_PCM) {
    if (fmtSize < PCM_FORMAT_BYTES + 2)
      return fail("has no extra-size field in its \"fmt \" chunk");
    const uint16_t extraSize = platform::LoadU16(f + PCM_FORMAT_BYTES);
    if (extraSize > fmtSize - PCM_FORMAT_BYTES - 2)
      return fail("has a \"fmt \" chunk shorter than its extra bytes");
    const uint8_t* extra = f + PCM_FORMAT_BYTES + 2;
    format.extra.assign(extra, extra + extraSize);
  }

  if (platform::Failed(Rewind())) return fail("has no whole \"data\" chunk");
  dataSize = bytesLeft;
  return S_OK;
}

Status WaveData::Rewind() {
  if (!open) return CO_E_NOTINITIALIZED;
  size_t offset = 0;
  uint32_t size = 0;
  if (!FindChunk("data", offset, size)) return E_FAIL;
  readOffset = offset;
  bytesLeft = size;
  return S_OK;
}

Status WaveData::Read(uint8_t* destination, uint32_t length, uint32_t* bytesRead) {
  if (!open) return CO_E_NOTINITIALIZED;
  if (!destination || !bytesRead) return E_INVALIDARG;
  const uint32_t count = std::min(length, bytesLeft);
  if (count) std::memcpy(destination, &file[readOffset], count);
  readOffset += count;
  bytesLeft -= count;
  *bytesRead = count;
  return S_OK;
}

void WaveData::Close() {
  file.clear();
  file.shrink_to_fit();
  open = false;
  format = platform::audio::WaveFormat{};
  riffDataOffset = riffEnd = readOffset = 0;
  bytesLeft = dataSize = 0;
}
