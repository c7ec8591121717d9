#pragma once

// Benchmarks print their result as a ratio against a baseline measured in
// the same run: a ratio survives a noisy machine, an absolute time does not.
// Each benchmark runs as several short repetitions, interleaved at random
// with the other benchmarks' ones, so that a change of the machine's load
// falls on all of them alike; a ratio is of the medians of the repetitions'
// wall times a iteration, printed once every benchmark has run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// For BENCHMARK(...)->Repetitions(REPETITIONS)->MinTime(REPETITION_SECONDS).
constexpr int REPETITIONS = 9;
constexpr double REPETITION_SECONDS = 0.25;

// benchmark::Initialize, with the repetitions interleaved unless the command
// line says otherwise.
inline void Initialize(int argc, char** argv) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + std::min<ptrdiff_t>(1, argc), interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::ReportUnrecognizedArguments(count, args.data());
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
        seconds_[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                       static_cast<double>(run.iterations));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The median seconds a iteration of the named benchmark's repetitions; 0
  // when it did not run.
  double Seconds(const std::string& benchmark) const {
    const auto it = seconds_.find(benchmark);
    if (it == seconds_.end() || it->second.empty()) return 0.0;
    std::vector<double> s = it->second;
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
  }
  // A goal of 0 prints none.
  void PrintRatio(const char* what, const std::string& benchmark, const std::string& baseline,
                  double goal) const {
    const double a = Seconds(benchmark), b = Seconds(baseline);
    if (a <= 0 || b <= 0) {
      std::printf("%-40s not measured\n", what);
      return;
    }
    if (goal > 0) {
      std::printf("%-40s %6.2f (goal at most %.2f; medians %.3f ms / %.3f ms)\n", what, a / b, goal,
                  a * 1e3, b * 1e3);
    } else {
      std::printf("%-40s %6.2f (medians %.3f ms / %.3f ms)\n", what, a / b, a * 1e3, b * 1e3);
    }
  }

 private:
  std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace bench
