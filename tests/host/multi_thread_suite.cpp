/*
 * Runs plugin jobs and mutexes on real threads and counts what happened. A job goes through
 * multiThread, which calls runShare once per share, either on new threads or in turn on the
 * caller. The index and spawned-thread queries read thread-local values that runShare sets around
 * the plugin's function, so they answer for the thread that asks. The counters are atomics because
 * shares update them at the same time; the set of thread ids has its own mutex.
 */
#include "tests/host/multi_thread_suite.h"

#include <mutex>
#include <stdexcept>
#include <vector>

namespace ofxtest {
namespace {
// The calling thread's place in the job it runs a share of.
thread_local unsigned int shareIndex = 0;
// Stays false on threads the suite did not start, and for shares run on the calling thread.
thread_local bool spawned = false;

// Recursive so that one thread can hold several locks at once, as a starting lock count above 1
// requires.
struct HostMutex {
  std::recursive_mutex mutex;
};
}  // namespace

struct MultiThreadSuite::Functions {
  static MultiThreadSuite& self() { return MultiThreadSuite::current(); }

  static void runShare(MultiThreadSuite& s, OfxThreadFunctionV1 func, unsigned int i, unsigned int n, void* arg,
                       bool onSpawnedThread) {
    // A share may run on a thread that is already inside another share, so the outer values are
    // put back at the end. If share 2 runs a sequential job of three, the index reads 0, 1, 2 and
    // then 2 again for the outer share.
    unsigned int savedIndex = shareIndex;
    bool savedSpawned = spawned;
    shareIndex = i;
    spawned = onSpawnedThread;
    {
      // The lock ends before the plugin's function is called; holding it longer would make the
      // shares run one by one.
      std::lock_guard<std::mutex> lock(s.threadsMutex_);
      s.threads_.insert(std::this_thread::get_id());
    }
    int now = ++s.running_;
    // Raises the maximum without a lock. A failed exchange reloads most: with now 3 and most 2, if
    // another thread stores 4 first, most becomes 4 and the loop ends without lowering it.
    for (int most = s.mostAtOnce_; now > most && !s.mostAtOnce_.compare_exchange_weak(most, now);) {
    }
    func(i, n, arg);
    --s.running_;
    ++s.shares_;
    shareIndex = savedIndex;
    spawned = savedSpawned;
  }

  static OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int nThreads, void* customArg) {
    MultiThreadSuite& s = self();
    OfxStatus status;
    if (s.control_.shouldFail("multiThread", status)) return status;
    if (!func) return kOfxStatErrBadHandle;
    // Counted only after the checks, so an injected failure or a null function is not a job.
    ++s.jobs_;
    // With nThreads 0 no share runs, yet the job counts and answers kOfxStatOK. A single share
    // runs on the caller even when sequential is off, so it does not see itself as spawned.
    if (s.sequential || nThreads <= 1) {
      for (unsigned int i = 0; i < nThreads; ++i) runShare(s, func, i, nThreads, customArg, false);
      return kOfxStatOK;
    }
    // Every share on a thread of its own, all started before any is waited for.
    std::vector<std::thread> threads;
    threads.reserve(nThreads);
    // The index is captured by value because the loop changes it while threads are starting. The
    // suite can be captured by reference because the threads are joined before this function
    // returns.
    for (unsigned int i = 0; i < nThreads; ++i)
      threads.emplace_back([&s, func, i, nThreads, customArg] { runShare(s, func, i, nThreads, customArg, true); });
    for (std::thread& t : threads) t.join();
    return kOfxStatOK;
  }

  static OfxStatus multiThreadNumCPUs(unsigned int* nCPUs) {
    MultiThreadSuite& s = self();
    OfxStatus status;
    if (s.control_.shouldFail("multiThreadNumCPUs", status)) return status;
    if (!nCPUs) return kOfxStatErrBadHandle;
    *nCPUs = s.numCPUs;
    return kOfxStatOK;
  }

  // A thread that runs no share reads 0, the same answer as share 0.
  static OfxStatus multiThreadIndex(unsigned int* threadIndex) {
    MultiThreadSuite& s = self();
    OfxStatus status;
    if (s.control_.shouldFail("multiThreadIndex", status)) return status;
    if (!threadIndex) return kOfxStatErrBadHandle;
    *threadIndex = shareIndex;
    return kOfxStatOK;
  }

  // The return value is a plain flag, so an injected status cannot be passed on and the flag is
  // answered regardless.
  static int multiThreadIsSpawnedThread() {
    OfxStatus status;
    self().control_.shouldFail("multiThreadIsSpawnedThread", status);
    return spawned ? 1 : 0;
  }

  static OfxStatus mutexCreate(OfxMutexHandle* mutex, int lockCount) {
    MultiThreadSuite& s = self();
    OfxStatus status;
    if (s.control_.shouldFail("mutexCreate", status)) return status;
    if (!mutex) return kOfxStatErrBadHandle;
    auto* m = new HostMutex;
    // The locks belong to the creating thread. With lockCount 2, that thread must unlock twice
    // before another can lock; 0 or less starts unlocked.
    for (int i = 0; i < lockCount; ++i) m->mutex.lock();
    *mutex = reinterpret_cast<OfxMutexHandle>(m);
    ++s.liveMutexes_;
    return kOfxStatOK;
  }

  static OfxStatus mutexDestroy(const OfxMutexHandle mutex) {
    MultiThreadSuite& s = self();
    OfxStatus status;
    if (s.control_.shouldFail("mutexDestroy", status)) return status;
    if (!mutex) return kOfxStatErrBadHandle;
    // A std::recursive_mutex must not be held when it is destroyed, so starting locks have to be
    // released first too.
    delete reinterpret_cast<HostMutex*>(mutex);
    --s.liveMutexes_;
    return kOfxStatOK;
  }

  static OfxStatus mutexLock(const OfxMutexHandle mutex) {
    OfxStatus status;
    if (self().control_.shouldFail("mutexLock", status)) return status;
    if (!mutex) return kOfxStatErrBadHandle;
    reinterpret_cast<HostMutex*>(mutex)->mutex.lock();
    return kOfxStatOK;
  }

  static OfxStatus mutexUnLock(const OfxMutexHandle mutex) {
    OfxStatus status;
    if (self().control_.shouldFail("mutexUnLock", status)) return status;
    if (!mutex) return kOfxStatErrBadHandle;
    // Only the thread that holds the lock may release it, once for each time it locked.
    reinterpret_cast<HostMutex*>(mutex)->mutex.unlock();
    return kOfxStatOK;
  }

  static OfxStatus mutexTryLock(const OfxMutexHandle mutex) {
    OfxStatus status;
    if (self().control_.shouldFail("mutexTryLock", status)) return status;
    if (!mutex) return kOfxStatErrBadHandle;
    // A thread that already holds the mutex succeeds again and then owes one more unlock.
    return reinterpret_cast<HostMutex*>(mutex)->mutex.try_lock() ? kOfxStatOK : kOfxStatFailed;
  }
};

MultiThreadSuite::MultiThreadSuite(TestHost& host) {
  table_.multiThread = Functions::multiThread;
  table_.multiThreadNumCPUs = Functions::multiThreadNumCPUs;
  table_.multiThreadIndex = Functions::multiThreadIndex;
  table_.multiThreadIsSpawnedThread = Functions::multiThreadIsSpawnedThread;
  table_.mutexCreate = Functions::mutexCreate;
  table_.mutexDestroy = Functions::mutexDestroy;
  table_.mutexLock = Functions::mutexLock;
  table_.mutexUnLock = Functions::mutexUnLock;
  table_.mutexTryLock = Functions::mutexTryLock;
  host.provideSuite(kOfxMultiThreadSuite, 1, &table_);
}

MultiThreadSuite& MultiThreadSuite::current() {
  TestHost* host = TestHost::current();
  if (!host) throw std::logic_error("no live test host");
  return host->extension<MultiThreadSuite>();
}

std::set<std::thread::id> MultiThreadSuite::threadsUsed() const {
  // The copy is made under the lock because running shares may still be adding their ids.
  std::lock_guard<std::mutex> lock(threadsMutex_);
  return threads_;
}

}  // namespace ofxtest
