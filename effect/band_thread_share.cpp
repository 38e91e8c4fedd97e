#include "effect/band_thread_share.h"

#include <omp.h>

BandThreadShare::BandThreadShare(unsigned int bands) : saved_(0) {
  if (bands <= 1) return;
  // The calling thread's limit is the process's (OMP_NUM_THREADS) or what the host set
  // on its thread: a share of the machine never widens a team beyond it.
  saved_ = omp_get_max_threads();
  const unsigned int processors = (unsigned int)omp_get_num_procs();
  const unsigned int share = bands >= processors ? 1 : processors / bands;
  omp_set_num_threads(share < (unsigned int)saved_ ? (int)share : saved_);
}

BandThreadShare::~BandThreadShare() {
  if (saved_ > 0) omp_set_num_threads(saved_);
}
