/*
 * Defines the process's time() over a mutex-guarded setting, which the setter swaps in one locked
 * step, answering either the pinned seconds or the system's real time.
 */
#include "tests/effect/pinned_clock.h"

#include <mutex>

namespace {
std::mutex mutex;
stereotest::CalendarClock current = {false, 0};
}  // namespace

namespace stereotest {

CalendarClock setCalendarClock(CalendarClock clock) {
  std::lock_guard<std::mutex> lock(mutex);
  const CalendarClock before = current;
  current = clock;
  return before;
}

}  // namespace stereotest

extern "C" __attribute__((visibility("default"))) std::time_t time(std::time_t* out) noexcept {
  std::time_t now;
  {
    std::lock_guard<std::mutex> lock(mutex);
    now = current.seconds;
    if (!current.pinned) {
      timespec ts;
      // Calling time() here would re-enter this function and its held lock.
      clock_gettime(CLOCK_REALTIME, &ts);
      now = ts.tv_sec;
    }
  }
  if (out) *out = now;
  return now;
}
