// The OpenMP teams of a band: a share of the processors while it runs beside others,
// the thread's own setting afterwards.
#include <gtest/gtest.h>

#include <omp.h>

#include <thread>

#include "effect/band_thread_share.h"

TEST(BandThreadShare, TeamsShareTheMachineWhileBandsRunAndTheSettingComesBack) {
  const int processors = omp_get_num_procs();
  std::thread([processors] {
    omp_set_num_threads(processors);
    struct Row {
      unsigned bands;
      int team;
    } rows[] = {{1, processors},
                {0, processors},
                {2, processors / 2 > 0 ? processors / 2 : 1},
                {(unsigned)processors, 1},
                {(unsigned)processors * 3, 1},
                {4000000000u, 1}};
    for (const Row& row : rows) {
      {
        BandThreadShare share(row.bands);
        EXPECT_EQ(omp_get_max_threads(), row.team) << row.bands << " bands";
        int team = 0;
#pragma omp parallel
#pragma omp single
        team = omp_get_num_threads();
        EXPECT_LE(team, row.team);
      }
      EXPECT_EQ(omp_get_max_threads(), processors);
    }
  }).join();
}
