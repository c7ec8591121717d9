// The property-tree reader on hostile texts of growing size, 1000 to 16000
// units each:
// - NestedBlocks: blocks nested that deep, which the reader takes up to its
//   nesting limit and refuses from there;
// - DeepKeys: 64 nested blocks whose dotted names hold that many segments in
//   all, with a value in each block, so the last key is that deep;
// - WideBlock: a block with a 10000-character name holding that many keys.
// At the end each family's time per unit at every size is printed as a ratio
// to its time per unit at 1000: ratios that stay near 1 as the size grows
// mean the parse time grows linearly.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/Ratio.h"
#include "data/ConfigTree.h"

namespace {

constexpr int SMALLEST = 1000;
constexpr int LARGEST = 16000;

std::string NestedBlocks(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "a = {\n";
  text += "k = 1\n";
  for (int i = 0; i < depth; ++i) text += "}\n";
  return text;
}

std::string DeepKeys(int segments) {
  const int perBlock = segments / int(MAX_BLOCK_DEPTH);
  std::string name = "s";
  for (int i = 1; i < perBlock; ++i) name += ".s";
  std::string text;
  for (size_t i = 0; i < MAX_BLOCK_DEPTH; ++i) text += name + " = {\nk = 1\n";
  for (size_t i = 0; i < MAX_BLOCK_DEPTH; ++i) text += "}\n";
  return text;
}

std::string WideBlock(int keys) {
  std::string text = std::string(10000, 'b') + " = {\n";
  for (int i = 0; i < keys; ++i) text += "k" + std::to_string(i) + " = 1\n";
  return text + "}\n";
}

void Parse(benchmark::State& state, std::string (*make)(int)) {
  const std::string text = make(int(state.range(0)));
  ConfigTree tree;
  for (auto _ : state) {
    tree.Parse(text);
    benchmark::DoNotOptimize(tree.lastFailed);
  }
  state.counters["bytes"] = double(text.size());
}

void ParseNestedBlocks(benchmark::State& state) {
  Parse(state, NestedBlocks);
}
void ParseDeepKeys(benchmark::State& state) {
  Parse(state, DeepKeys);
}
void ParseWideBlock(benchmark::State& state) {
  Parse(state, WideBlock);
}

#define TREE_BENCHMARK(name)                   \
  BENCHMARK(name)                              \
      ->Arg(SMALLEST)                          \
      ->Arg(2000)                              \
      ->Arg(4000)                              \
      ->Arg(8000)                              \
      ->Arg(LARGEST)                           \
      ->Unit(benchmark::kMicrosecond)          \
      ->UseRealTime()                          \
      ->Repetitions(bench::REPETITIONS)        \
      ->MinTime(bench::REPETITION_SECONDS / 4) \
      ->ReportAggregatesOnly(false)
TREE_BENCHMARK(ParseNestedBlocks);
TREE_BENCHMARK(ParseDeepKeys);
TREE_BENCHMARK(ParseWideBlock);

// The median wall time per iteration of every benchmark and size.
class SizeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
        seconds_[run.run_name.function_name][std::stoi(run.run_name.args)].push_back(
            run.real_accumulated_time / double(run.iterations));
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nTime per unit against the same family's at %d (1.00: linear)\n", SMALLEST);
    for (const auto& [family, sizes] : seconds_) {
      const auto base = sizes.find(SMALLEST);
      if (base == sizes.end()) continue;
      const double perUnit = Median(base->second) / SMALLEST;
      std::printf("%-20s", family.c_str());
      for (const auto& [size, times] : sizes)
        std::printf("  %5d: %5.2f", size, Median(times) / size / perUnit);
      std::printf("\n");
    }
  }

 private:
  static double Median(std::vector<double> s) {
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
  }
  std::map<std::string, std::map<int, std::vector<double>>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  bench::Initialize(argc, argv);
  SizeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatios();
  return 0;
}
