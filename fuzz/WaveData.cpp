// The wave reader: the input stored as a wave file and opened. An opened wave
// reads exactly its data chunk, a run of the file's bytes, again after each
// rewind; a refused one reads nothing.
#include "shell/WaveData.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/Files.h"
#include "platform/emu/Status.h"
#include "platform/emu/audio/AudioTypes.h"

using platform::Failed;
using platform::Status;

namespace {

constexpr char NAME[] = "sound\\fuzz.wav";
// "RIFF", its size, "WAVE", and the headers of a "fmt " chunk of 16 bytes
// and of a "data" chunk: the least a wave holds besides its samples.
constexpr size_t LEAST_WAVE = 12 + 8 + 16 + 8;

std::vector<uint8_t> ReadAll(WaveData& wave) {
  std::vector<uint8_t> samples;
  uint8_t buffer[1000];
  for (;;) {
    uint32_t got = 12345;
    const Status status = wave.Read(buffer, sizeof buffer, &got);
    FUZZ_CHECK(!Failed(status) && got <= sizeof buffer, "a read of an open wave failed");
    if (got == 0) return samples;
    samples.insert(samples.end(), buffer, buffer + got);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = fuzz::PrivateFolder();
  FUZZ_CHECK(platform::files::WriteAllAtomic(NAME, data, size, folder), "cannot write the wave");
  WaveData wave;
  const Status opened = wave.Open(NAME, folder);
  uint8_t byte = 0;
  uint32_t got = 0;
  if (Failed(opened)) {
    FUZZ_CHECK(wave.Size() == 0, "a refused wave has %u bytes", wave.Size());
    FUZZ_CHECK(wave.Read(&byte, 1, &got) == platform::audio::CO_E_NOTINITIALIZED &&
                   wave.Rewind() == platform::audio::CO_E_NOTINITIALIZED,
               "a refused wave can still be read");
    return 0;
  }

  FUZZ_CHECK(LEAST_WAVE + wave.Size() <= size, "a %zu-byte file holds %u bytes of samples", size,
             wave.Size());
  const size_t extra = wave.format.extra.size();
  if (wave.format.formatTag == platform::audio::WAVE_FORMAT_PCM)
    FUZZ_CHECK(extra == 0, "a PCM format carries %zu extra bytes", extra);
  else
    FUZZ_CHECK(LEAST_WAVE + 2 + extra + wave.Size() <= size,
               "a %zu-byte file holds %zu extra format bytes and %u of samples", size, extra,
               wave.Size());

  const std::vector<uint8_t> samples = ReadAll(wave);
  FUZZ_CHECK(samples.size() == wave.Size(), "a wave of %u bytes reads %zu", wave.Size(),
             samples.size());
  FUZZ_CHECK(std::search(data, data + size, samples.begin(), samples.end()) != data + size,
             "the samples read are not bytes of the file");
  FUZZ_CHECK(wave.Read(nullptr, 1, &got) == platform::E_INVALIDARG &&
                 wave.Read(&byte, 1, nullptr) == platform::E_INVALIDARG,
             "a read with no buffer or no count is not refused");
  FUZZ_CHECK(!Failed(wave.Rewind()), "an open wave does not rewind");
  FUZZ_CHECK(ReadAll(wave) == samples, "a rewound wave reads other bytes");
  return 0;
}
