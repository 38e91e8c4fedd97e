/*
 * Interposes GOMP_parallel: while counting is on, a region's body is swapped for a wrapper that
 * updates process-wide atomics and then runs the original. Since censuses share those counters,
 * starting a second one resets the first one's numbers.
 */
#include "tests/effect/team_census.h"

#include <dlfcn.h>
#include <omp.h>

#include <atomic>

namespace {
std::atomic<bool> counting{false};
std::atomic<int> teamCount{0};
std::atomic<int> widestTeam{0};

struct Region {
  void (*body)(void*);
  void* data;
};

// Runs on every thread of the team; the team's first thread counts it.
void countedBody(void* p) {
  const Region* region = static_cast<const Region*>(p);
  if (omp_get_thread_num() == 0) {
    ++teamCount;
    const int width = omp_get_num_threads();
    int widest = widestTeam.load();
    // A failed exchange reloads widest, so the loop ends once this width is stored or another team
    // has stored one at least as large.
    while (width > widest && !widestTeam.compare_exchange_weak(widest, width)) {
    }
  }
  region->body(region->data);
}

using ParallelStart = void (*)(void (*)(void*), void*, unsigned, unsigned);
}  // namespace

extern "C" __attribute__((visibility("default"))) void GOMP_parallel(void (*body)(void*), void* data, unsigned threads,
                                                                     unsigned flags) {
  // RTLD_NEXT skips this definition; finding it again would recurse without end.
  static const ParallelStart runtime = reinterpret_cast<ParallelStart>(dlsym(RTLD_NEXT, "GOMP_parallel"));
  if (!counting.load()) return runtime(body, data, threads, flags);
  // May live on this stack frame because the runtime returns only after the whole team has
  // finished the body.
  Region region = {body, data};
  runtime(&countedBody, &region, threads, flags);
}

namespace effecttest {

TeamCensus::TeamCensus() {
  teamCount = 0;
  widestTeam = 0;
  // Switched on last, so that no region is counted before the zeroes are in place.
  counting = true;
}

TeamCensus::~TeamCensus() { counting = false; }

int TeamCensus::teams() const { return teamCount.load(); }
int TeamCensus::widest() const { return widestTeam.load(); }

}  // namespace effecttest
