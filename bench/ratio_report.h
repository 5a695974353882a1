#pragma once
// Runs the benchmarks and then prints each figure that has a goal as a ratio
// against its baseline of the same run: "ratio A / B = r (goal <= g)".

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_ratio {

struct Goal {
    std::string measured;   // a part of the benchmark's name
    std::string baseline;
    double most;
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

inline const double* find(const std::map<std::string, double>& seconds, const std::string& part) {
    for (const auto& [name, value] : seconds)
        if (name.find(part) != std::string::npos) return &value;
    return nullptr;
}

inline void printRatio(const std::string& what, double ratio, double most) {
    std::printf("ratio %s = %.2f (goal <= %.1f)%s\n", what.c_str(), ratio, most, ratio <= most ? "" : "  MISSED");
}

// Runs the benchmarks; the seconds per iteration of each, by name.
inline std::map<std::string, double> runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.seconds;
}

inline int runWithRatios(int argc, char** argv, const std::vector<Goal>& goals) {
    const std::map<std::string, double> seconds = runBenchmarks(argc, argv);
    for (const Goal& goal : goals) {
        const double* measured = find(seconds, goal.measured);
        const double* baseline = find(seconds, goal.baseline);
        if (!measured || !baseline || *baseline <= 0) continue;
        printRatio(goal.measured + " / " + goal.baseline, *measured / *baseline, goal.most);
    }
    return 0;
}

}  // namespace bench_ratio
