#pragma once

// Builds wave files byte by byte, so that tests can make broken ones too.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A chunk: id, size, body, and the pad byte of an odd body.
inline Bytes Chunk(const char* id, const Bytes& body) {
  Bytes b(id, id + 4);
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
  return b;
}

inline Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body{'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return Chunk("RIFF", body);
}

inline Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes b;
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  Put16(b, tag);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * align);
  Put16(b, align);
  Put16(b, bits);
  return b;
}

// `seconds` of a 440 Hz tone, mono, 16-bit, 22050 Hz, at half scale.
inline Bytes ToneSamples(double seconds) {
  Bytes b;
  const int count = static_cast<int>(seconds * 22050);
  for (int i = 0; i < count; ++i)
    Put16(b, static_cast<uint16_t>(
                 static_cast<int16_t>(16000 * std::sin(2 * 3.14159265358979 * 440 * i / 22050.0))));
  return b;
}

inline Bytes ToneWave(double seconds) {
  return Riff({Chunk("fmt ", FormatBody(1, 1, 22050, 16)), Chunk("data", ToneSamples(seconds))});
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}
