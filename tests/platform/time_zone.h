// Runs a stretch of a test in a time zone of its own (a POSIX TZ text) and puts the
// process's back when it goes.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <string>
#include <utility>

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    const char* current = getenv("TZ");
    saved_ = current ? std::make_pair(true, std::string(current)) : std::make_pair(false, std::string());
    use(tz);
  }
  ~ScopedTimeZone() {
    if (saved_.first)
      setenv("TZ", saved_.second.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  static void use(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  std::pair<bool, std::string> saved_;
};
