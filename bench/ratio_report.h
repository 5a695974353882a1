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

inline int runWithRatios(int argc, char** argv, const std::vector<Goal>& goals) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Goal& goal : goals) {
        const double* measured = find(reporter.seconds, goal.measured);
        const double* baseline = find(reporter.seconds, goal.baseline);
        if (!measured || !baseline || *baseline <= 0) continue;
        const double ratio = *measured / *baseline;
        std::printf("ratio %s / %s = %.2f (goal <= %.1f)%s\n", goal.measured.c_str(), goal.baseline.c_str(), ratio,
                    goal.most, ratio <= goal.most ? "" : "  MISSED");
    }
    return 0;
}

}  // namespace bench_ratio
