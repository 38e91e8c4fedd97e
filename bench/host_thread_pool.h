// A multithread suite over threads that live as long as the suite, as a host's render
// threads do: the benchmarks of the render measure the effect's bands, not the
// starting of threads (the test host starts a std::thread per share, which costs
// tens of microseconds each). Share 0 runs on the calling thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ofx-support/api/ofx_multithread.h"

class HostThreadPool {
 public:
  explicit HostThreadPool(unsigned int threads);
  ~HostThreadPool();
  HostThreadPool(const HostThreadPool&) = delete;
  HostThreadPool& operator=(const HostThreadPool&) = delete;

  // The suite's table; only one pool may serve at a time.
  const OfxMultiThreadSuiteV1* suite() const { return &table_; }
  unsigned int threads() const { return (unsigned int)workers_.size() + 1; }

 private:
  void work(unsigned int index);
  void takeShares(std::unique_lock<std::mutex>& lock);
  OfxStatus run(OfxThreadFunctionV1* func, unsigned int shares, void* arg);
  static OfxStatus multiThread(OfxThreadFunctionV1* func, unsigned int nThreads, void* customArg);
  static OfxStatus numCPUs(unsigned int* n);
  static OfxStatus index(unsigned int* i);
  static int isSpawned();
  static OfxStatus mutexCreate(OfxMutexHandle* mutex, int lockCount);
  static OfxStatus mutexDestroy(const OfxMutexHandle mutex);
  static OfxStatus mutexLock(const OfxMutexHandle mutex);
  static OfxStatus mutexUnLock(const OfxMutexHandle mutex);
  static OfxStatus mutexTryLock(const OfxMutexHandle mutex);

  OfxMultiThreadSuiteV1 table_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  unsigned long long generation_ = 0;
  OfxThreadFunctionV1* func_ = nullptr;
  void* arg_ = nullptr;
  unsigned int shares_ = 0, next_ = 0, running_ = 0;
  bool stop_ = false;
};
