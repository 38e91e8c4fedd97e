/*
 * Serves a multithread suite's calls from worker threads that wait between jobs. A call to the
 * suite reaches the current pool, which publishes the job under one mutex and wakes the workers;
 * they and the caller then draw share numbers from a common counter until none is left. The call
 * returns once the last running share has finished.
 */
#include "bench/host_thread_pool.h"

namespace {
HostThreadPool* current = nullptr;
thread_local unsigned int threadIndex = 0;
thread_local bool spawned = false;
}  // namespace

HostThreadPool::HostThreadPool(unsigned int threads) {
  table_ = {multiThread, numCPUs, index, isSpawned, mutexCreate, mutexDestroy, mutexLock, mutexUnLock, mutexTryLock};
  current = this;
  // Counting starts at 1 because the caller works too: 4 gives three workers, while 0 or 1 gives
  // none.
  for (unsigned int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(i); });
}

HostThreadPool::~HostThreadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : workers_) t.join();
  if (current == this) current = nullptr;
}

// Runs shares of the current job until none is left; the lock is held on entry and exit.
void HostThreadPool::takeShares(std::unique_lock<std::mutex>& lock) {
  while (next_ < shares_) {
    const unsigned int share = next_++, shares = shares_;
    ++running_;
    // Unlocked while the share runs, so others can draw theirs; 10 shares on 4 threads simply
    // queue on the counter.
    lock.unlock();
    threadIndex = share;
    func_(share, shares, arg_);
    lock.lock();
    --running_;
  }
}

void HostThreadPool::work(unsigned int) {
  spawned = true;
  unsigned long long seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Comparing generations lets a worker that was busy or still starting when the notification
    // came notice the job anyway.
    start_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    takeShares(lock);
    if (running_ == 0) done_.notify_all();
  }
}

OfxStatus HostThreadPool::run(OfxThreadFunctionV1* func, unsigned int shares, void* arg) {
  std::unique_lock<std::mutex> lock(mutex_);
  func_ = func;
  arg_ = arg;
  shares_ = shares;
  next_ = 0;
  running_ = 0;
  ++generation_;
  start_.notify_all();
  // The calling thread takes shares too.
  takeShares(lock);
  // No shares are left to draw here, so zero running means all have finished.
  done_.wait(lock, [&] { return running_ == 0; });
  return kOfxStatOK;
}

OfxStatus HostThreadPool::multiThread(OfxThreadFunctionV1* func, unsigned int nThreads, void* customArg) {
  if (!func) return kOfxStatErrBadHandle;
  return current->run(func, nThreads, customArg);
}
OfxStatus HostThreadPool::numCPUs(unsigned int* n) {
  *n = current->threads();
  return kOfxStatOK;
}
OfxStatus HostThreadPool::index(unsigned int* i) {
  *i = threadIndex;
  return kOfxStatOK;
}
int HostThreadPool::isSpawned() { return spawned ? 1 : 0; }
OfxStatus HostThreadPool::mutexCreate(OfxMutexHandle* mutex, int) {
  *mutex = reinterpret_cast<OfxMutexHandle>(new std::recursive_mutex);
  return kOfxStatOK;
}
OfxStatus HostThreadPool::mutexDestroy(const OfxMutexHandle mutex) {
  delete reinterpret_cast<std::recursive_mutex*>(mutex);
  return kOfxStatOK;
}
OfxStatus HostThreadPool::mutexLock(const OfxMutexHandle mutex) {
  reinterpret_cast<std::recursive_mutex*>(mutex)->lock();
  return kOfxStatOK;
}
OfxStatus HostThreadPool::mutexUnLock(const OfxMutexHandle mutex) {
  reinterpret_cast<std::recursive_mutex*>(mutex)->unlock();
  return kOfxStatOK;
}
OfxStatus HostThreadPool::mutexTryLock(const OfxMutexHandle mutex) {
  return reinterpret_cast<std::recursive_mutex*>(mutex)->try_lock() ? kOfxStatOK : kOfxStatFailed;
}
