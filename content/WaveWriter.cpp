/*
 * Builds a complete wave file in memory and writes it out in one go. WaveFileBytes sizes the
 * buffer for header and samples first, and PutAt then fills in the numbers at fixed offsets, low
 * byte first whatever the machine's own order.
 */
#include "content/WaveWriter.h"

#include <cstring>

#include "platform/Files.h"

namespace content {

namespace {

constexpr size_t HEADER_BYTES = 44;

// Writes the low `count` bytes of `v` at `at`, lowest first.
void PutAt(std::vector<uint8_t>& out, size_t at, uint32_t v, int count) {
  for (int i = 0; i < count; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> WaveFileBytes(const std::vector<int16_t>& samples, uint32_t samplesPerSecond) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out(HEADER_BYTES + dataBytes);
  std::memcpy(&out[0], "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 100 samples make 200 data bytes and a size of
  // 236.
  PutAt(out, 4, static_cast<uint32_t>(HEADER_BYTES - 8) + dataBytes, 4);
  std::memcpy(&out[8], "WAVEfmt ", 8);
  PutAt(out, 16, 16, 4);  // format size
  PutAt(out, 20, 1, 2);   // PCM
  PutAt(out, 22, 1, 2);   // mono
  PutAt(out, 24, samplesPerSecond, 4);
  // Bytes a second, at two bytes a sample; it must agree with the block alignment below.
  PutAt(out, 28, samplesPerSecond * 2, 4);
  PutAt(out, 32, 2, 2);  // block alignment
  PutAt(out, 34, 16, 2);
  std::memcpy(&out[36], "data", 4);
  PutAt(out, 40, dataBytes, 4);
  for (size_t i = 0; i < samples.size(); ++i)
    PutAt(out, HEADER_BYTES + 2 * i, static_cast<uint16_t>(samples[i]), 2);
  return out;
}

bool WriteWave(const std::string& name, const std::string& folder,
               const std::vector<int16_t>& samples, uint32_t samplesPerSecond) {
  const std::vector<uint8_t> bytes = WaveFileBytes(samples, samplesPerSecond);
  return platform::files::WriteAllAtomic(name, bytes.data(), bytes.size(), folder);
}

}  // namespace content
