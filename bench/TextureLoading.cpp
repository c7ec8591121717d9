// Textures made from the sample world's pictures (every file of its folder
// "textures", read into memory first), as the game loads them, against
// decoding the same pictures alone: what a texture adds to its picture (the
// mip chain, each level stored in the device's layout and handed to GL), as
// a multiple of the decoding, on an 800 x 600 device. And the texture's own
// part alone: one level made from each picture already decoded, against a
// copy of the same pixels, the least that storing them can cost.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Ratio.h"
#include "platform/Files.h"
#include "platform/emu/gfx/Texture.h"
#include "platform/image/Image.h"
#include "platform/image/TextureLoader.h"
#include "platform/testing/RenderFixture.h"

namespace gfx = platform::gfx;
namespace image = platform::image;

namespace {

const std::vector<std::vector<uint8_t>>& Pictures() {
  static const std::vector<std::vector<uint8_t>> pictures = [] {
    std::vector<std::vector<uint8_t>> all;
    if (!bench::EnterSampleWorld()) return all;
    for (const auto& entry : std::filesystem::directory_iterator("textures")) {
      std::vector<uint8_t> bytes;
      if (platform::files::ReadPath(entry.path().string(), bytes) ==
          platform::files::ReadStatus::READ)
        all.push_back(std::move(bytes));
    }
    return all;
  }();
  return pictures;
}

// One device for every benchmark, null without a display.
gfx::Device* TheDevice() {
  static platform::testing::RenderFixture fixture;
  static const bool ready = fixture.Create(800, 600);
  return ready ? &fixture.device() : nullptr;
}

void DecodePictures(benchmark::State& state) {
  if (Pictures().empty()) {
    state.SkipWithError("no sample world");
    return;
  }
  for (auto _ : state) {
    for (const auto& bytes : Pictures()) {
      image::Image picture;
      std::string error;
      if (!image::Decode(bytes, picture, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      benchmark::DoNotOptimize(picture);
    }
  }
  state.counters["pictures"] = benchmark::Counter(double(Pictures().size()));
}

void TexturesFromPictures(benchmark::State& state) {
  gfx::Device* device = TheDevice();
  if (!device || Pictures().empty()) {
    state.SkipWithError("no display or no sample world");
    return;
  }
  for (auto _ : state) {
    for (const auto& bytes : Pictures()) {
      std::unique_ptr<gfx::Texture> texture;
      if (platform::Failed(image::CreateTextureFromMemory(device, bytes, image::DEFAULT_LEVELS,
                                                          gfx::FMT_UNKNOWN, gfx::POOL_MANAGED,
                                                          &texture))) {
        state.SkipWithError("a picture made no texture");
        return;
      }
    }
  }
}

const std::vector<image::Image>& DecodedPictures() {
  static const std::vector<image::Image> decoded = [] {
    std::vector<image::Image> all;
    for (const auto& bytes : Pictures()) {
      image::Image picture;
      std::string error;
      if (image::Decode(bytes, picture, error)) all.push_back(std::move(picture));
    }
    return all;
  }();
  return decoded;
}

void CopyPixels(benchmark::State& state) {
  if (DecodedPictures().empty()) {
    state.SkipWithError("no sample world");
    return;
  }
  for (auto _ : state) {
    for (const image::Image& picture : DecodedPictures()) {
      image::Image copy = picture;
      benchmark::DoNotOptimize(copy);
    }
  }
}

void OneLevelTextures(benchmark::State& state) {
  gfx::Device* device = TheDevice();
  if (!device || DecodedPictures().empty()) {
    state.SkipWithError("no display or no sample world");
    return;
  }
  for (auto _ : state) {
    for (const image::Image& picture : DecodedPictures()) {
      std::unique_ptr<gfx::Texture> texture;
      if (platform::Failed(image::CreateTextureFromImage(device, picture, 1, gfx::FMT_UNKNOWN,
                                                         gfx::POOL_MANAGED, &texture))) {
        state.SkipWithError("a picture made no texture");
        return;
      }
    }
  }
}

#define LOADING_BENCHMARK(name)         \
  BENCHMARK(name)                       \
      ->Unit(benchmark::kMillisecond)   \
      ->UseRealTime()                   \
      ->Repetitions(bench::REPETITIONS) \
      ->MinTime(bench::REPETITION_SECONDS)
LOADING_BENCHMARK(DecodePictures);
LOADING_BENCHMARK(TexturesFromPictures);
LOADING_BENCHMARK(CopyPixels);
LOADING_BENCHMARK(OneLevelTextures);

}  // namespace

int main(int argc, char** argv) {
  bench::Initialize(argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("textures from the pictures / decoded", "TexturesFromPictures",
                      "DecodePictures", 0.0);
  reporter.PrintRatio("one level from each decoded picture / copy", "OneLevelTextures",
                      "CopyPixels", 0.0);
  benchmark::Shutdown();
  return 0;
}
