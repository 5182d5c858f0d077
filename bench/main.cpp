/*
 * Runs the registered benchmarks through a reporter that stores times and counters under each
 * benchmark's name, then works out the registered figures and prints those that have a value
 * against their goals. Figures enter a shared list through addFigure, and their value callbacks
 * read the stored results through nsPerIteration, counter and ratio. They must therefore be
 * evaluated after the benchmarks have run; before that every lookup comes back empty.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "bench/Figures.h"

namespace bench {
namespace {

struct RunResult {
    double ns = 0;
    std::map<std::string, double> counters;
};

std::map<std::string, RunResult>& results() {
    static std::map<std::string, RunResult> r;
    return r;
}

// Built on first use, so addFigure also works when called while another file's globals are still
// being initialised.
std::vector<Figure>& figures() {
    static std::vector<Figure> f;
    return f;
}

// Prints the usual table and keeps every run's time for the figures. Of repeated runs the
// fastest time counts (other load on the machine only ever slows a run) and the largest value
// of each counter.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // With repetitions the library also reports aggregate rows such as mean and median;
            // those are not runs and would distort the minimum.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            double ns = run.GetAdjustedRealTime() * multiplier(run.time_unit);  // from the run's unit
            benchmark::BenchmarkName name = run.run_name;
            // BM_X/repeats:5 is stored as BM_X, while other suffixes such as iterations:5 stay
            // part of the key.
            name.repetitions.clear();  // figures name a benchmark however often it ran
            auto [it, first] = results().try_emplace(name.str());
            RunResult& r = it->second;
            // A new entry holds 0, which std::min would keep for good, so the first run assigns
            // its time outright.
            r.ns = first ? ns : std::min(r.ns, ns);
            for (const auto& [k, c] : run.counters) {
                auto [kept, firstValue] = r.counters.try_emplace(k, c.value);
                if (!firstValue) kept->second = std::max(kept->second, static_cast<double>(c.value));
            }
        }
    }

private:
    static double multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond: return 1;
            case benchmark::kMicrosecond: return 1e3;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kSecond: return 1e9;
        }
        return 1;
    }
};

}  // namespace

std::optional<double> nsPerIteration(const std::string& name) {
    auto it = results().find(name);
    if (it == results().end()) return std::nullopt;
    return it->second.ns;
}

std::optional<double> counter(const std::string& run, const std::string& counterName) {
    auto it = results().find(run);
    if (it == results().end()) return std::nullopt;
    auto c = it->second.counters.find(counterName);
    if (c == it->second.counters.end()) return std::nullopt;
    return c->second;
}

// Above 1 when the numerator is slower: 5000 ns over 250 ns gives 20. Empty if either run is
// missing or the divisor is not positive.
std::optional<double> ratio(const std::string& numerator, const std::string& denominator) {
    auto a = nsPerIteration(numerator);
    auto b = nsPerIteration(denominator);
    if (!a || !b || *b <= 0) return std::nullopt;
    return *a / *b;
}

int addFigure(Figure figure) {
    figures().push_back(std::move(figure));
    return static_cast<int>(figures().size());
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever is left is a mistake.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    bool allMet = true;
    for (const auto& f : bench::figures()) {
        auto v = f.value();
        if (!v) continue;  // its benchmarks were filtered out of this run
        bool met = f.atMost ? *v <= f.goal : *v >= f.goal;
        allMet = allMet && met;
        std::printf("figure %s %.3g goal %s%g %s\n", f.name.c_str(), *v, f.atMost ? "<=" : ">=", f.goal,
                    met ? "met" : "MISSED");
    }
    (void)allMet;
    return 0;
}
