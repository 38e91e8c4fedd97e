// Times whole steps of the settings solver's swarm (1600 cost evaluations on all
// threads) and reports the counters "threads" and "ns_per_pair_thread": wall time x
// threads / (1600 x pairs), the cost of one pair in one evaluation on one thread.
#pragma once

#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <cstddef>

#include "effect/settings_solver.h"

inline void timeSwarmSteps(benchmark::State& state, AutoCorrectSettingsSolver& solver, std::size_t pairs) {
  const int threads = omp_get_max_threads();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(solver.step());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["threads"] = threads;
  state.counters["ns_per_pair_thread"] =
      seconds * 1e9 * threads / (double(state.iterations()) * 1600.0 * double(pairs));
}
