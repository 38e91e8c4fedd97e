// Pins the calendar clock for the code under test, in this program and in the plug-in
// binaries it loads: the Auto Align optimiser seeds its generator from the calendar
// time in seconds, so a pinned clock makes a run through the bundle repeat exactly.
//
// The test program defines (and exports) the C library's time(); the dynamic linker
// binds the bundle's calls to the program's definition before the C library's. While
// no clock is pinned it answers the real calendar time.
#pragma once

#include <ctime>

namespace stereotest {

// A pinned clock answers `seconds`; an unpinned one the real time.
struct CalendarClock {
  bool pinned;
  std::time_t seconds;
};
// Sets the clock and answers how it was.
CalendarClock setCalendarClock(CalendarClock clock);

// Pins the clock for the life of the object, then puts it back as it was.
class PinnedCalendarClock {
 public:
  explicit PinnedCalendarClock(std::time_t seconds) : before_(setCalendarClock({true, seconds})) {}
  ~PinnedCalendarClock() { setCalendarClock(before_); }
  PinnedCalendarClock(const PinnedCalendarClock&) = delete;
  PinnedCalendarClock& operator=(const PinnedCalendarClock&) = delete;

 private:
  CalendarClock before_;
};

}  // namespace stereotest
