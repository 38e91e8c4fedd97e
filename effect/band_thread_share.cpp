#include "effect/band_thread_share.h"

#include <omp.h>

BandThreadShare::BandThreadShare(unsigned int bands) : saved_(0) {
  if (bands <= 1) return;
  saved_ = omp_get_max_threads();
  const unsigned int processors = (unsigned int)omp_get_num_procs();
  omp_set_num_threads(bands >= processors ? 1 : (int)(processors / bands));
}

BandThreadShare::~BandThreadShare() {
  if (saved_ > 0) omp_set_num_threads(saved_);
}
