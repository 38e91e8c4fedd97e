/*
 * Answers the time line calls of a plug-in from plain values that a test can set. The C functions
 * find their state through the newest live host, not through the handle, which they only record.
 * Each call first notes its caller and asks for a scripted failure, and only then checks its
 * pointers and touches the times.
 */
#include "tests/host/time_line_suite.h"

#include <stdexcept>

namespace ofxtest {

struct TimeLineSuite::Functions {
  // The caller is noted before the failure is decided, so failed calls appear in callers() too.
  // The status is meaningful only when this returns true.
  static bool failed(TimeLineSuite& s, const char* function, void* handle, OfxStatus& status) {
    std::lock_guard<std::mutex> lock(s.mutex_);
    s.callers_.push_back(handle);
    return s.control_.shouldFail(function, status);
  }

  static OfxStatus getTime(void* handle, double* time) {
    TimeLineSuite& s = current();
    OfxStatus status;
    if (failed(s, "getTime", handle, status)) return status;
    if (!time) return kOfxStatErrBadHandle;
    *time = s.time;
    return kOfxStatOK;
  }

  static OfxStatus gotoTime(void* handle, double time) {
    TimeLineSuite& s = current();
    OfxStatus status;
    if (failed(s, "gotoTime", handle, status)) return status;
    s.time = time;
    return kOfxStatOK;
  }

  static OfxStatus getTimeBounds(void* handle, double* firstTime, double* lastTime) {
    TimeLineSuite& s = current();
    OfxStatus status;
    if (failed(s, "getTimeBounds", handle, status)) return status;
    // Both pointers are checked before either is written, so a refused call leaves no half answer.
    if (!firstTime || !lastTime) return kOfxStatErrBadHandle;
    *firstTime = s.firstTime;
    *lastTime = s.lastTime;
    return kOfxStatOK;
  }
};

TimeLineSuite::TimeLineSuite(TestHost& host) {
  table_.getTime = Functions::getTime;
  table_.gotoTime = Functions::gotoTime;
  table_.getTimeBounds = Functions::getTimeBounds;
  // The host stores the address of this member; it stays valid because the host owns the suite as
  // an extension.
  host.provideSuite(kOfxTimeLineSuite, 1, &table_);
}

TimeLineSuite& TimeLineSuite::current() {
  TestHost* host = TestHost::current();
  if (!host) throw std::logic_error("no live test host");
  return host->extension<TimeLineSuite>();
}

// Returns a copy made under the lock, so the caller can walk it while further calls are recorded.
std::vector<void*> TimeLineSuite::callers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return callers_;
}

}  // namespace ofxtest
