#pragma once
// Figures: ratios computed from the benchmarks of one run, printed after the table as
//   figure NAME VALUE goal GOAL met|MISSED
// A figure compares two benchmarks measured side by side, so it holds on any machine.
#include <functional>
#include <optional>
#include <string>

namespace bench {

// Time per iteration in nanoseconds of the benchmark run named NAME (as Google Benchmark
// prints it, e.g. "BM_Dispatch/10000"), or nothing when it did not run.
std::optional<double> nsPerIteration(const std::string& name);
// A user counter of a run (e.g. "allocs_per_tween").
std::optional<double> counter(const std::string& run, const std::string& counterName);

struct Figure {
    std::string name;
    double goal;
    bool atMost;  // met when value <= goal (else when value >= goal)
    std::function<std::optional<double>()> value;
};

int addFigure(Figure figure);

// Ratio of two benchmarks' times, or nothing if either did not run.
std::optional<double> ratio(const std::string& numerator, const std::string& denominator);

}  // namespace bench

#define PELVANO_CONCAT2(a, b) a##b
#define PELVANO_CONCAT(a, b) PELVANO_CONCAT2(a, b)
#define PELVANO_FIGURE(...) \
    static const int PELVANO_CONCAT(figure_, __LINE__) = ::bench::addFigure(::bench::Figure __VA_ARGS__)
