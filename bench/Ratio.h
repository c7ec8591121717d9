#pragma once

// Benchmarks print their result as a ratio against a baseline measured in
// the same run: a ratio survives a noisy machine, an absolute time does not.
// The reporter keeps each run's wall time a iteration; the program prints
// the ratios it asks for once every benchmark has run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0 && !run.error_occurred) {
        seconds_[run.benchmark_name()] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Seconds a iteration of the named run; 0 when it did not run.
  double Seconds(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0.0 : it->second;
  }
  void PrintRatio(const char* what, const std::string& run, const std::string& baseline,
                  double goal) const {
    const double a = Seconds(run), b = Seconds(baseline);
    if (a <= 0 || b <= 0) {
      std::printf("%-40s not measured\n", what);
      return;
    }
    std::printf("%-40s %6.2f (goal at most %.2f)\n", what, a / b, goal);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace bench
