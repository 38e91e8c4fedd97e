// The OpenMP teams of a render band. The host runs the bands of one render on its
// own threads, one band each; a band that started a team of every processor would,
// with all the others doing the same, put the square of the processor count to work
// on the machine. While a band of n runs, its calling thread starts teams of at most
// processors / n threads (at least one), never more than the thread's own limit
// (omp_get_max_threads: OMP_NUM_THREADS or the host's setting), and gets its own
// setting back afterwards.
#pragma once

class BandThreadShare {
 public:
  explicit BandThreadShare(unsigned int bands);
  ~BandThreadShare();
  BandThreadShare(const BandThreadShare&) = delete;
  BandThreadShare& operator=(const BandThreadShare&) = delete;

 private:
  int saved_;
};
