/*
 * Checks conversions between file times, calendar fields, packed DOS dates, local times and POSIX
 * timespecs against known values. File times are built from, and read back into, one 64-bit count
 * of 100-nanosecond units since 1601-01-01, so expectations can be plain arithmetic. Where a
 * calendar date is needed as a file time, SystemTimeToFileTime runs first under an assertion,
 * because the next step reads its result. The zone test changes TZ for the whole process and
 * relies on a scoped object to put it back.
 */
#include "platform/system_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "tests/platform/time_zone.h"

namespace {

FILETIME fileTime(ULONGLONG v) {
  FILETIME t;
  t.dwLowDateTime = DWORD(v);
  t.dwHighDateTime = DWORD(v >> 32);
  return t;
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
ULONGLONG valueOf(const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

}  // namespace

TEST(SystemTime, CalendarFieldsOfFileTimes) {
  struct Case {
    ULONGLONG value;
    // Days of the week count from Sunday as 0, so Monday is 1 and Thursday is 4.
    WORD year, month, dayOfWeek, day, hour, minute, second, ms;
  } cases[] = {
      {0, 1601, 1, 1, 1, 0, 0, 0, 0},                      // a Monday
      {116444736000000000ULL, 1970, 1, 4, 1, 0, 0, 0, 0},  // a Thursday
      {125911584000000000ULL, 2000, 1, 6, 1, 0, 0, 0, 0},
      {126227808000000000ULL, 2001, 1, 1, 1, 0, 0, 0, 0},
      {133536879580000000ULL + 1230000ULL, 2024, 2, 4, 29, 13, 45, 58, 123},  // a leap day
      {0x7FFFFFFFFFFFFFFFULL, 30828, 9, 4, 14, 2, 48, 5, 477},                // the last time
  };
  for (const Case& c : cases) {
    const FILETIME ft = fileTime(c.value);
    SYSTEMTIME s;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &s)) << c.value;
    EXPECT_EQ(s.wYear, c.year) << c.value;
    EXPECT_EQ(s.wMonth, c.month) << c.value;
    EXPECT_EQ(s.wDayOfWeek, c.dayOfWeek) << c.value;
    EXPECT_EQ(s.wDay, c.day) << c.value;
    EXPECT_EQ(s.wHour, c.hour) << c.value;
    EXPECT_EQ(s.wMinute, c.minute) << c.value;
    EXPECT_EQ(s.wSecond, c.second) << c.value;
    EXPECT_EQ(s.wMilliseconds, c.ms) << c.value;
    // The last file time falls in year 30828, past the year limit applied here for the way back,
    // so that case is checked in one direction.
    if (c.year <= 30827) {
      FILETIME back;
      ASSERT_TRUE(SystemTimeToFileTime(&s, &back));
      // One millisecond is 10000 units, and SYSTEMTIME holds nothing finer, so any remainder below
      // 10000 cannot survive the round trip.
      EXPECT_EQ(valueOf(back), c.value - c.value % 10000) << c.value;  // to the millisecond
    }
  }
  // One unit past the last case above, the first value with the top bit set.
  const FILETIME beyond = fileTime(0x8000000000000000ULL);
  SYSTEMTIME s;
  SetLastError(0);
  EXPECT_FALSE(FileTimeToSystemTime(&beyond, &s));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(FileTimeToSystemTime(nullptr, &s));
}

TEST(SystemTime, ImpossibleCalendarFieldsAreRefused) {
  // The third field is the day of the week. 2023-02-28 was a Tuesday (2), so success with 0 shows
  // that this field is not checked.
  const SYSTEMTIME good = {2023, 2, 0, 28, 23, 59, 59, 999};
  FILETIME ft;
  EXPECT_TRUE(SystemTimeToFileTime(&good, &ft));
  SYSTEMTIME bad[] = {good, good, good, good, good, good, good, good};
  bad[0].wDay = 29;  // 2023 is no leap year
  bad[1].wMonth = 13;
  bad[2].wYear = 1600;
  bad[3].wHour = 24;
  bad[4].wMinute = 60;
  bad[5].wSecond = 60;
  bad[6].wMilliseconds = 1000;
  bad[7].wDay = 0;
  for (const SYSTEMTIME& s : bad) EXPECT_FALSE(SystemTimeToFileTime(&s, &ft)) << s.wYear << "-" << s.wMonth;
  SYSTEMTIME leap = good;
  leap.wYear = 2000;
  leap.wDay = 29;
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
  // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 does.
  leap.wYear = 1900;
  EXPECT_FALSE(SystemTimeToFileTime(&leap, &ft));
}

TEST(SystemTime, DosDateAndTime) {
  SYSTEMTIME s = {2024, 2, 0, 29, 13, 45, 59, 500};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&s, &ft));
  WORD date = 0, time = 0;
  ASSERT_TRUE(FileTimeToDosDateTime(&ft, &date, &time));
  // The year is stored as an offset from 1980: 2024 - 1980 = 44.
  EXPECT_EQ(date, WORD((44 << 9) | (2 << 5) | 29));
  // 59 seconds halve to 29, and the 500 milliseconds are dropped.
  EXPECT_EQ(time, WORD((13 << 11) | (45 << 5) | 29));  // two-second steps
  for (WORD year : {WORD(1979), WORD(2108)}) {
    s.wYear = year;
    // 1979 has no 29 February; keeping day 29 would fail the assertion below before the DOS range
    // is reached.
    s.wDay = 28;
    ASSERT_TRUE(SystemTimeToFileTime(&s, &ft));
    EXPECT_FALSE(FileTimeToDosDateTime(&ft, &date, &time)) << year;
  }
  s.wYear = 1980;
  s.wMonth = 1;
  s.wDay = 1;
  s.wHour = s.wMinute = s.wSecond = 0;
  ASSERT_TRUE(SystemTimeToFileTime(&s, &ft));
  ASSERT_TRUE(FileTimeToDosDateTime(&ft, &date, &time));
  EXPECT_EQ(date, WORD((1 << 5) | 1));
  EXPECT_EQ(time, 0);
  EXPECT_FALSE(FileTimeToDosDateTime(&ft, nullptr, &time));
}

TEST(TimeZone, LocalTimesUseTheBiasInForceNow) {
  // Five hours behind UTC, no daylight saving.
  ScopedTimeZone zone("EST5");
  const FILETIME utc = fileTime(116444736000000000ULL + 36000000000ULL);  // 1970-01-01 01:00 UTC
  FILETIME local;
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  // 36000000000 units are one hour, so 01:00 UTC becomes 20:00 on the day before.
  EXPECT_EQ(valueOf(local), 116444736000000000ULL + 36000000000ULL - 5 * 36000000000ULL);
  const FILETIME early = fileTime(1000);
  SetLastError(0);
  EXPECT_FALSE(FileTimeToLocalFileTime(&early, &local));  // before 1601 in local time
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // This switches the zone without saving it; the object above still holds the original setting
  // and restores it.
  ScopedTimeZone::use("UTC0");
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(valueOf(local), valueOf(utc));

  ScopedTimeZone::use("EST5");
  for (int attempt = 0; attempt < 5; ++attempt) {  // read both within one minute
    SYSTEMTIME system, localNow;
    GetSystemTime(&system);
    GetLocalTime(&localNow);
    if (system.wMinute != localNow.wMinute) continue;
    // Adding 24 keeps the difference positive across midnight: 02:00 UTC and 21:00 local give (2 +
    // 24 - 21) % 24 = 5.
    EXPECT_EQ((system.wHour + 24 - localNow.wHour) % 24, 5);
    EXPECT_LT(localNow.wMilliseconds, 1000);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    SYSTEMTIME fromFileTime;
    ASSERT_TRUE(FileTimeToSystemTime(&now, &fromFileTime));
    EXPECT_GE(fromFileTime.wYear, 2024);
    // One pair read within the same minute is enough; the failure below is reached when five
    // attempts in a row straddle a minute.
    return;
  }
  ADD_FAILURE() << "the clock kept crossing minutes";
}

TEST(SystemTime, PosixTimesBecomeFileTimes) {
  struct timespec t = {0, 100};
  // 100 nanoseconds are one file time unit.
  EXPECT_EQ(valueOf(platform::fileTimeOf(t)), 116444736000000001ULL);
  t = {-11644473601LL, 0};  // before 1601
  EXPECT_EQ(valueOf(platform::fileTimeOf(t)), 0u);
  t = {0x7FFFFFFFFFFFLL, 0};  // past FILETIME's range
  // The exact result is left open; the bound shows that the multiplication did not wrap into the
  // top bit.
  EXPECT_LE(valueOf(platform::fileTimeOf(t)), 0x7FFFFFFFFFFFFFFFULL);
  const FILETIME ft = fileTime(116444736000000001ULL + 10000000ULL);
  const struct timespec back = platform::timespecOf(ft);
  EXPECT_EQ(back.tv_sec, 1);
  EXPECT_EQ(back.tv_nsec, 100);
}
