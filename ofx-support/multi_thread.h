// Work on the host's threads: the module starts no render threads of its own but
// asks the host, through its multithread suite, to run a processor's function once
// per thread. Also the host's thread queries and mutexes.
#pragma once

#include "ofx-support/api/ofx_multithread.h"

namespace OFX {
namespace MultiThread {

// The base of any work split over the host's threads.
class Processor {
 public:
  Processor() {}
  virtual ~Processor() {}

  // One share of the work: share threadIndex of threadMax. Called on host threads,
  // several at once.
  virtual void multiThreadFunction(unsigned int threadIndex, unsigned int threadMax) = 0;

  // Runs multiThreadFunction (i, n) for every i of n (0: as many as the host has
  // processors) and returns when all have returned: n = 1 on the calling thread,
  // otherwise on the host's threads. A share that throws does not unwind through
  // the host: the first such exception is thrown again here once every share is
  // done. A failing host throws as its status says.
  virtual void multiThread(unsigned int nCPUs = 0);
};

// The host's processor count; 1 when the host cannot tell.
unsigned int getNumCPUs();
// The index of the calling host thread in the running job; 0 when the host cannot tell.
unsigned int getThreadIndex();
// Whether the calling thread is one of the host's spawned threads.
bool isSpawnedThread();

// A mutex of the host, with the host's lock-count semantics.
class Mutex {
 public:
  explicit Mutex(int lockCount = 0);
  // Destroys the host's mutex; its answer is not checked.
  virtual ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock();
  void unlock();
  // True exactly when the host answers kOfxStatOK.
  bool tryLock();

 private:
  OfxMutexHandle handle_;
};

}  // namespace MultiThread
}  // namespace OFX
