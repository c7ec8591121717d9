#pragma once

// Shared by the benchmarks: the sample world to run in, and the ratio of each
// benchmark's wall time per iteration to a baseline measured in the same run
// (registered first), which survives a noisy machine where a time does not.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "content/WorldBuilder.h"

namespace bench {

// Builds the sample world into a temporary folder once and makes it the
// working folder, as the game runs from its world.
inline bool EnterSampleWorld() {
  static const bool built = [] {
    const std::filesystem::path world =
        std::filesystem::temp_directory_path() / "zephrin_bench_world";
    std::filesystem::remove_all(world);
    if (content::BuildWorld(world.string()) < 0) return false;
    std::filesystem::current_path(world);
    return true;
  }();
  return built;
}

// The baseline's wall time per iteration, once it has run.
inline double& BaselineSeconds() {
  static double seconds = 0.0;
  return seconds;
}

// Runs `body` once per iteration and reports its wall time per iteration as
// "x_baseline": a multiple of the baseline's, which `isBaseline` records.
template <typename Body>
void RunAgainstBaseline(benchmark::State& state, bool isBaseline, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      double(state.iterations());
  if (isBaseline) BaselineSeconds() = seconds;
  const double baseline = BaselineSeconds();
  state.counters["x_baseline"] = baseline > 0.0 ? seconds / baseline : 0.0;
  state.SetItemsProcessed(state.iterations());
}

}  // namespace bench
