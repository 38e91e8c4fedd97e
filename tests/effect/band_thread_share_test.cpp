// The OpenMP teams of a band: a share of the processors while it runs beside others,
// never wider than the thread's own limit, the thread's own setting afterwards.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <thread>

#include "effect/band_thread_share.h"

TEST(BandThreadShare, TeamsShareTheMachineWhileBandsRunAndTheSettingComesBack) {
  const int processors = omp_get_num_procs();
  const int half = std::max(processors / 2, 1);
  std::thread([=] {
    struct Row {
      int limit;  // the thread's own setting
      unsigned bands;
      int team;
    } rows[] = {{processors, 1, processors},
                {processors, 0, processors},
                {processors, 2, half},
                {processors, (unsigned)processors, 1},
                {processors, (unsigned)processors * 3, 1},
                {processors, 4000000000u, 1},
                // A process or host limit below the share holds: OMP_NUM_THREADS=1 stays 1.
                {1, 2, 1},
                {1, 1, 1},
                {2, 2, std::min(2, half)},
                {processors * 4, 2, half}};
    for (const Row& row : rows) {
      omp_set_num_threads(row.limit);
      {
        BandThreadShare share(row.bands);
        EXPECT_EQ(omp_get_max_threads(), row.team) << row.limit << " threads, " << row.bands << " bands";
        int team = 0;
#pragma omp parallel
#pragma omp single
        team = omp_get_num_threads();
        EXPECT_LE(team, row.team);
      }
      EXPECT_EQ(omp_get_max_threads(), row.limit);
    }
  }).join();
}
