// Preloaded into every process of the ThreadSanitizer pass. OpenCV's parallel loops run
// on TBB, which the sanitizer cannot see into, so OpenCV is told to take its thread
// count from its own setting OPENCV_FOR_THREADS_NUM (the pass sets 1): OpenCV reads
// that setting only when asked for its default count, which nothing else does. The
// library links nothing: it asks whichever OpenCV the process has, when main starts (a
// program linked with it) and after each dlopen (OpenCV arriving with a bundle).
#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<bool> mainStarted{false}, countSet{false};

using SetNumThreads = void (*)(int);
// cv::setNumThreads(int)
constexpr const char* kSetNumThreads = "_ZN2cv13setNumThreadsEi";

void setCountThrough(void* scope) {
  if (countSet.load()) return;
  const SetNumThreads set = reinterpret_cast<SetNumThreads>(dlsym(scope, kSetNumThreads));
  dlerror();  // a scope without OpenCV leaves the caller's dlerror() as its dlopen did
  if (set && !countSet.exchange(true)) set(-1);
}

using Main = int (*)(int, char**, char**);
Main programMain = nullptr;

// The program's main, after every library's start-up code (OpenCV's among them) has run.
int mainAfterOpenCVsCount(int argc, char** argv, char** environment) {
  mainStarted = true;
  setCountThrough(RTLD_DEFAULT);
  return programMain(argc, argv, environment);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  void* handle = next(file, mode);
  // Libraries starting up open others too, before OpenCV may be called.
  if (handle && mainStarted) setCountThrough(handle);
  return handle;
}

extern "C" __attribute__((visibility("default"))) int __libc_start_main(Main main, int argc, char** argv,
                                                                        void (*init)(), void (*fini)(),
                                                                        void (*rtldFini)(), void* stackEnd) {
  using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
  const Start next = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
  programMain = main;
  return next(&mainAfterOpenCVsCount, argc, argv, init, fini, rtldFini, stackEnd);
}
