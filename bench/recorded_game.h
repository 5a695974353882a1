#pragma once
// Figures of a game played once with every call timed as it happened: each
// figure is the mean over all its samples, in the order they were taken.

#include <benchmark/benchmark.h>

#include <vector>

namespace recorded_game {

// One iteration a sample, so no figure is the mean of only the first samples
// the library happens to take. The times must outlive the run.
inline void registerReplay(const char* name, const std::vector<double>& times, benchmark::TimeUnit unit) {
    benchmark::RegisterBenchmark(name,
                                 [&times](benchmark::State& state) {
                                     std::size_t i = 0;
                                     for (auto _ : state) state.SetIterationTime(times[i++]);
                                     state.counters["samples"] = double(times.size());
                                 })
        ->UseManualTime()
        ->Iterations(benchmark::IterationCount(times.size()))
        ->Unit(unit);
}

}  // namespace recorded_game
