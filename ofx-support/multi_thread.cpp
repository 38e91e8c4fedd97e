#include "ofx-support/multi_thread.h"

#include <exception>
#include <mutex>

#include "ofx-support/exceptions.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace MultiThread {
namespace {
const OfxMultiThreadSuiteV1& threadSuite() {
  return Private::requireSuite(Private::multiThreadSuite, kOfxMultiThreadSuite);
}

// What the host's threads share for one job: the processor, and the first
// exception that a share raised, to be thrown again on the calling thread.
struct Job {
  Processor* processor;
  std::mutex mutex;
  std::exception_ptr failure;
};
}  // namespace

// The function the host runs on each of its threads. Nothing may unwind out of it
// into the host.
void staticMultiThreadFunction(unsigned int threadIndex, unsigned int threadMax, void* customArg) {
  Job* job = static_cast<Job*>(customArg);
  try {
    job->processor->multiThreadFunction(threadIndex, threadMax);
  } catch (...) {
    std::lock_guard<std::mutex> lock(job->mutex);
    if (!job->failure) job->failure = std::current_exception();
  }
}

void Processor::multiThread(unsigned int nCPUs) {
  if (nCPUs == 0) nCPUs = getNumCPUs();
  if (nCPUs == 1) {
    multiThreadFunction(0, 1);
    return;
  }
  Job job;
  job.processor = this;
  throwSuiteStatusException(threadSuite().multiThread(staticMultiThreadFunction, nCPUs, &job));
  if (job.failure) std::rethrow_exception(job.failure);
}

unsigned int getNumCPUs() {
  unsigned int n = 1;
  if (threadSuite().multiThreadNumCPUs(&n) != kOfxStatOK) n = 1;
  return n;
}

unsigned int getThreadIndex() {
  unsigned int index = 0;
  if (threadSuite().multiThreadIndex(&index) != kOfxStatOK) index = 0;
  return index;
}

bool isSpawnedThread() { return threadSuite().multiThreadIsSpawnedThread() != 0; }

Mutex::Mutex(int lockCount) : handle_(nullptr) {
  throwSuiteStatusException(threadSuite().mutexCreate(&handle_, lockCount));
}

Mutex::~Mutex() {
  const OfxMultiThreadSuiteV1* suite = Private::multiThreadSuite;
  if (suite && suite->mutexDestroy) suite->mutexDestroy(handle_);
}

void Mutex::lock() { throwSuiteStatusException(threadSuite().mutexLock(handle_)); }

void Mutex::unlock() { throwSuiteStatusException(threadSuite().mutexUnLock(handle_)); }

bool Mutex::tryLock() { return threadSuite().mutexTryLock(handle_) == kOfxStatOK; }

}  // namespace MultiThread
}  // namespace OFX
