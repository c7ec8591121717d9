#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// The bytes of a RIFF wave of mono 16-bit PCM samples at `samplesPerSecond`.
std::vector<uint8_t> WaveFileBytes(const std::vector<int16_t>& samples, uint32_t samplesPerSecond);

// Writes them as `name` in `folder`; false after reporting a failure on stderr.
bool WriteWave(const std::string& name, const std::string& folder,
               const std::vector<int16_t>& samples, uint32_t samplesPerSecond);

}  // namespace content
