#pragma once
// Runs the benchmarks and then prints each figure that has a goal as a ratio
// against its baseline of the same run: "ratio A / B = r (goal <= g)", the
// median of the repetitions when there are several. A benchmark that ended
// with an error fails the program; a goal missed does not, as a loaded
// machine or a sanitizer build misses them.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bench_ratio {

struct Goal {
    std::string measured;   // a part of the benchmark's name
    std::string baseline;
    double most;
};

// The folder the program started in, taken before a benchmark's main moves
// into the game folder.
inline const std::filesystem::path startFolder = std::filesystem::current_path();

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: a file or pipe gets the plain lines that a
    // reader of the ratios expects.
    RecordingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) failed = failed || run.error_occurred;
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                repetitions[run.benchmark_name()].push_back(run.real_accumulated_time /
                                                            static_cast<double>(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
    // The median seconds per iteration of each benchmark's repetitions.
    std::map<std::string, double> medians() const {
        std::map<std::string, double> seconds;
        for (auto [name, values] : repetitions) {
            std::sort(values.begin(), values.end());
            const std::size_t n = values.size();
            seconds[name] = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        }
        return seconds;
    }
    std::map<std::string, std::vector<double>> repetitions;
    bool failed = false;   // a benchmark ended with an error
};

struct Results {
    std::map<std::string, double> seconds;   // per iteration, by name
    bool failed = false;
};

inline const double* find(const std::map<std::string, double>& seconds, const std::string& part) {
    for (const auto& [name, value] : seconds)
        if (name.find(part) != std::string::npos) return &value;
    return nullptr;
}

inline void printRatio(const std::string& what, double ratio, double most) {
    std::printf("ratio %s = %.2f (goal <= %g)%s\n", what.c_str(), ratio, most, ratio <= most ? "" : "  MISSED");
    // A redirected output is buffered: the line is out before whatever the
    // program's exit does to its windows.
    std::fflush(stdout);
}

// Runs the benchmarks; the seconds per iteration of each, by name, and
// whether one ended with an error. An output file named relative to where
// the program started stays there.
inline Results runBenchmarks(int argc, char** argv) {
    const std::string outFlag = "--benchmark_out=";
    std::vector<std::string> arguments(argv, argv + argc);
    for (std::string& argument : arguments) {
        if (argument.rfind(outFlag, 0) != 0) continue;
        const std::filesystem::path out = argument.substr(outFlag.size());
        if (out.is_relative()) argument = outFlag + (startFolder / out).string();
    }
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int count = argc;
    benchmark::Initialize(&count, pointers.data());
    // A flag misspelt would otherwise be let be, and the run go on as it likes.
    if (benchmark::ReportUnrecognizedArguments(count, pointers.data())) return Results{{}, true};
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return Results{reporter.medians(), reporter.failed};
}

inline void printGoals(const std::map<std::string, double>& seconds, const std::vector<Goal>& goals) {
    for (const Goal& goal : goals) {
        const double* measured = find(seconds, goal.measured);
        const double* baseline = find(seconds, goal.baseline);
        if (!measured || !baseline || *baseline <= 0) continue;
        printRatio(goal.measured + " / " + goal.baseline, *measured / *baseline, goal.most);
    }
}

// The program's exit status: 1 when a benchmark ended with an error.
inline int runWithRatios(int argc, char** argv, const std::vector<Goal>& goals) {
    const Results results = runBenchmarks(argc, argv);
    printGoals(results.seconds, goals);
    return results.failed ? 1 : 0;
}

}  // namespace bench_ratio
