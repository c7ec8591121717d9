// What a PNG costs to decode against the pixels it holds: a file of one
// pixel packed with 999 compressed text chunks, each inflating to 7.9 MB of
// zeros (7.7 MB in all, well inside the picture limit), against a real
// 2048 x 2048 picture of about the same size. A picture of one pixel should
// cost no more than one of four million.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/Ratio.h"
#include "platform/image/Codecs.h"

namespace image = platform::image;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int PACKED_CHUNKS = 999;
constexpr size_t INFLATED_CHUNK_BYTES = 7'900'000;
constexpr uint32_t REAL_SIDE = 2048;

void PutBigEndian32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

Bytes Chunk(const char* type, const Bytes& data) {
  Bytes b;
  PutBigEndian32(b, uint32_t(data.size()));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  const uLong check =
      crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4), data.data(), uInt(data.size()));
  PutBigEndian32(b, uint32_t(check));
  return b;
}

const Bytes& PackedPixel() {
  static const Bytes file = [] {
    image::Image pixel;
    pixel.width = pixel.height = 1;
    pixel.pixels = {0xFF102030u};
    Bytes plain;
    std::string error;
    image::EncodePng(pixel, plain, error);
    const Bytes zeros(INFLATED_CHUNK_BYTES, 0);
    uLongf size = compressBound(uLong(zeros.size()));
    Bytes text{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const size_t at = text.size();
    text.resize(at + size);
    compress2(text.data() + at, &size, zeros.data(), uLong(zeros.size()), 9);
    text.resize(at + size);
    const Bytes chunk = Chunk("zTXt", text);
    const size_t afterHeader = 8 + 12 + 13;
    Bytes packed(plain.begin(), plain.begin() + afterHeader);
    for (int i = 0; i < PACKED_CHUNKS; ++i) packed.insert(packed.end(), chunk.begin(), chunk.end());
    packed.insert(packed.end(), plain.begin() + afterHeader, plain.end());
    return packed;
  }();
  return file;
}

// Five bits of noise in each channel: a file of about the packed one's size.
const Bytes& RealPicture() {
  static const Bytes file = [] {
    image::Image picture;
    picture.width = picture.height = REAL_SIDE;
    uint32_t x = 12345;
    for (size_t i = 0; i < size_t(REAL_SIDE) * REAL_SIDE; ++i) {
      x = x * 1103515245u + 12345u;
      picture.pixels.push_back(0xFF000000u | ((x >> 8) & 0x1F1F1Fu));
    }
    Bytes bytes;
    std::string error;
    image::EncodePng(picture, bytes, error);
    return bytes;
  }();
  return file;
}

void Decode(benchmark::State& state, const Bytes& file, uint32_t side) {
  for (auto _ : state) {
    image::Image picture;
    std::string error;
    if (!image::Decode(file, picture, error) || picture.width != side) {
      state.SkipWithError(("the picture does not decode: " + error).c_str());
      return;
    }
    benchmark::DoNotOptimize(picture);
  }
  state.counters["file_MB"] = double(file.size()) / 1e6;
}

void RealPng(benchmark::State& state) {
  Decode(state, RealPicture(), REAL_SIDE);
}
void PackedPixelPng(benchmark::State& state) {
  Decode(state, PackedPixel(), 1);
}

#define PNG_BENCHMARK(name)             \
  BENCHMARK(name)                       \
      ->Unit(benchmark::kMillisecond)   \
      ->UseRealTime()                   \
      ->Repetitions(bench::REPETITIONS) \
      ->MinTime(bench::REPETITION_SECONDS)
PNG_BENCHMARK(RealPng);
PNG_BENCHMARK(PackedPixelPng);

}  // namespace

int main(int argc, char** argv) {
  bench::Initialize(argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("one packed pixel / 2048 x 2048 picture", "PackedPixelPng", "RealPng", 1.0);
  benchmark::Shutdown();
  return 0;
}
