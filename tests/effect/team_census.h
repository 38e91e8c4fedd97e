// Counts the OpenMP teams that start in this process while a census runs, and the
// widest of them. The test program defines the runtime's GOMP_parallel (every
// parallel region starts through it) and exports it, so that the regions of the
// bundle it loads reach it too; it forwards each region to the runtime's own, with
// the region's body wrapped to be counted. Outside a census it only forwards.
#pragma once

namespace effecttest {

class TeamCensus {
 public:
  TeamCensus();
  ~TeamCensus();
  TeamCensus(const TeamCensus&) = delete;
  TeamCensus& operator=(const TeamCensus&) = delete;

  int teams() const;
  int widest() const;  // threads of the widest team, 0 when none started
};

}  // namespace effecttest
