// The test host's multithread suite: multiThread runs the function once per share
// on real std::threads, all at once (or, in sequential mode, one share after the
// other on the calling thread), and returns when all have returned. Thread index
// and spawned-thread queries answer for the calling thread; mutexes are real
// recursive mutexes with a starting lock count.
#pragma once

#include <atomic>
#include <set>
#include <thread>

#include "ofx-support/api/ofx.h"
#include "tests/host/call_control.h"
#include "tests/host/test_host.h"

namespace ofxtest {

class MultiThreadSuite : public TestHost::Extension {
 public:
  explicit MultiThreadSuite(TestHost& host);
  static MultiThreadSuite& current();

  OfxMultiThreadSuiteV1& table() { return table_; }
  // Failures by function name ("multiThread", "multiThreadNumCPUs", ..., "mutexTryLock").
  CallControl& control() { return control_; }

  // What multiThreadNumCPUs answers.
  unsigned int numCPUs = 4;
  // Run the shares of a job one after the other on the calling thread.
  bool sequential = false;

  // Jobs run, shares run, and the most shares seen running at the same moment
  // (counted from entry until return of each share) over all jobs.
  int jobs() const { return jobs_; }
  int sharesRun() const { return shares_; }
  int mostAtOnce() const { return mostAtOnce_; }
  // Distinct threads that ran shares.
  std::set<std::thread::id> threadsUsed() const;
  // Mutexes created and not destroyed.
  int liveMutexes() const { return liveMutexes_; }

 private:
  struct Functions;
  OfxMultiThreadSuiteV1 table_;
  CallControl control_;
  std::atomic<int> jobs_{0};
  std::atomic<int> shares_{0};
  std::atomic<int> running_{0};
  std::atomic<int> mostAtOnce_{0};
  std::atomic<int> liveMutexes_{0};
  mutable std::mutex threadsMutex_;
  std::set<std::thread::id> threads_;
};

}  // namespace ofxtest
