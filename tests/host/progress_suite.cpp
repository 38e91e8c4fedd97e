/*
 * Serves two progress tables from one shared event list. The table entries are plain functions
 * without a context argument, so each finds its suite through the current test host. Thin wrappers
 * add the suite's tag and the function's failure name, then share one start, update and end. These
 * record the event under the mutex before asking the failure control, so calls made to fail appear
 * in the list too.
 */
#include "tests/host/progress_suite.h"

#include <stdexcept>

namespace ofxtest {

// Nested in the class so that these static functions can reach its private state.
struct ProgressSuite::Functions {
  static OfxStatus start(const char* suite, const char* function, void* handle, const char* label, const char* id,
                         int flag) {
    ProgressSuite& s = current();
    std::lock_guard<std::mutex> lock(s.mutex_);
    s.events_.push_back(Event{suite, "start", handle, label ? label : "", id ? id : "", flag, 0.0});
    // The count restarts even when this start is made to fail, and both suites share it.
    s.updatesSinceStart_ = 0;
    OfxStatus status;
    return s.control_.shouldFail(function, status) ? status : kOfxStatOK;
  }

  static OfxStatus update(const char* suite, const char* function, void* handle, double progress) {
    ProgressSuite& s = current();
    std::lock_guard<std::mutex> lock(s.mutex_);
    s.events_.push_back(Event{suite, "update", handle, "", "", 0, progress});
    ++s.updatesSinceStart_;
    OfxStatus status;
    if (s.control_.shouldFail(function, status)) return status;
    // An injected failure wins over the cancel. With `cancelAt_` at 3, updates 1 and 2 answer OK,
    // and the third and later ones answer kOfxStatReplyNo until a new start resets the count.
    return s.cancelAt_ > 0 && s.updatesSinceStart_ >= s.cancelAt_ ? kOfxStatReplyNo : kOfxStatOK;
  }

  static OfxStatus end(const char* suite, const char* function, void* handle) {
    ProgressSuite& s = current();
    std::lock_guard<std::mutex> lock(s.mutex_);
    s.events_.push_back(Event{suite, "end", handle, "", "", 0, 0.0});
    OfxStatus status;
    return s.control_.shouldFail(function, status) ? status : kOfxStatOK;
  }

  static OfxStatus standardStart(void* handle, const char* label) {
    return start("standard", "progressStart", handle, label, nullptr, 0);
  }
  static OfxStatus standardUpdate(void* handle, double progress) {
    return update("standard", "progressUpdate", handle, progress);
  }
  static OfxStatus standardEnd(void* handle) { return end("standard", "progressEnd", handle); }

  static OfxStatus privateStart(void* handle, const char* label, const char* id, int flag) {
    return start("private", "privateStart", handle, label, id, flag);
  }
  static OfxStatus privateUpdate(void* handle, double progress) {
    return update("private", "privateUpdate", handle, progress);
  }
  static OfxStatus privateEnd(void* handle) { return end("private", "privateEnd", handle); }
};

// The host is given the addresses of the member tables, so both must be filled in and outlive
// their use by a plug-in.
ProgressSuite::ProgressSuite(TestHost& host) {
  standard_.progressStart = Functions::standardStart;
  standard_.progressUpdate = Functions::standardUpdate;
  standard_.progressEnd = Functions::standardEnd;
  private_.progressStart = Functions::privateStart;
  private_.progressUpdate = Functions::privateUpdate;
  private_.progressEnd = Functions::privateEnd;
  host.provideSuite(kOfxProgressSuite, 1, &standard_);
  host.provideSuite(kOfxZorvaProgressSuite, 2, &private_);
}

ProgressSuite& ProgressSuite::current() {
  TestHost* host = TestHost::current();
  if (!host) throw std::logic_error("no live test host");
  return host->extension<ProgressSuite>();
}

// Returns a copy made under the lock, so a test can walk it while further calls are being
// recorded.
std::vector<ProgressSuite::Event> ProgressSuite::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

}  // namespace ofxtest
