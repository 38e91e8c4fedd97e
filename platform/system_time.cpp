/*
 * Converts between POSIX times, FILETIME values and calendar fields. valueOf joins a FILETIME into
 * one 64-bit count, the arithmetic runs on whole seconds and days, and fileTimeFromValue splits
 * the result again. The calendar helpers count days from 1970, so their callers shift by
 * kDaysFrom1601To1970. Failed conversions leave through invalid() before they write any output.
 */
#include "platform/system_time.h"

#include <time.h>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

const LONGLONG kUnitsPerSecond = 10000000;
const LONGLONG kSecondsFrom1601To1970 = 11644473600LL;
// 369 years of 365 days plus 89 leap days. Times 86400 this gives kSecondsFrom1601To1970, so the
// two constants must agree.
const LONGLONG kDaysFrom1601To1970 = 134774;

ULONGLONG valueOf(const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

FILETIME fileTimeFromValue(ULONGLONG v) {
  FILETIME t;
  t.dwLowDateTime = DWORD(v);
  t.dwHighDateTime = DWORD(v >> 32);
  return t;
}

BOOL invalid() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
LONGLONG daysFromCivil(LONGLONG y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the year's end.
  y -= m <= 2;
  // Rounds down for negative years too: -1 gives era -1, not 0.
  const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // Five months from March span 153 days, and the formula spreads them without a table: April
  // gives (153 * 1 + 2) / 5 = 31 days before it.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01, era 4 and doe 135080 make 719468, so the
  // result is 0.
  return era * 146097 + LONGLONG(doe) - 719468;
}

void civilFromDays(LONGLONG z, LONGLONG& y, unsigned& m, unsigned& d) {
  z += 719468;
  const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Leap days are taken out before the division, or a leap day would open the next year: doe 1460
  // gives 1459 / 365 = 3, where 1460 / 365 would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months from March as 0: doy 306 gives 10, which becomes January.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = LONGLONG(yoe) + era * 400 + (m <= 2);
}

unsigned daysInMonth(unsigned year, unsigned month) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void fromTm(const struct tm& tm, long nanoseconds, LPSYSTEMTIME out) {
  out->wYear = WORD(tm.tm_year + 1900);
  out->wMonth = WORD(tm.tm_mon + 1);
  out->wDayOfWeek = WORD(tm.tm_wday);
  out->wDay = WORD(tm.tm_mday);
  out->wHour = WORD(tm.tm_hour);
  out->wMinute = WORD(tm.tm_min);
  out->wSecond = WORD(tm.tm_sec > 59 ? 59 : tm.tm_sec);  // a leap second stays in its minute
  out->wMilliseconds = WORD(nanoseconds / 1000000);
}

}  // namespace

void GetSystemTime(LPSYSTEMTIME time) {
  if (!time) return;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm tm;
  gmtime_r(&now.tv_sec, &tm);
  fromTm(tm, now.tv_nsec, time);
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (!time) return;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm tm;
  localtime_r(&now.tv_sec, &tm);
  fromTm(tm, now.tv_nsec, time);
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (!time) return;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  *time = platform::fileTimeOf(now);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (!fileTime || !systemTime) return invalid();
  const ULONGLONG v = valueOf(*fileTime);
  if (v > ULONGLONG(INT64_MAX)) return invalid();
  const LONGLONG seconds = LONGLONG(v / kUnitsPerSecond);
  const LONGLONG days = seconds / 86400;
  const LONGLONG rest = seconds % 86400;
  LONGLONG year;
  unsigned month, day;
  civilFromDays(days - kDaysFrom1601To1970, year, month, day);
  systemTime->wYear = WORD(year);
  systemTime->wMonth = WORD(month);
  systemTime->wDayOfWeek = WORD((days + 1) % 7);  // 1 January 1601 was a Monday
  systemTime->wDay = WORD(day);
  systemTime->wHour = WORD(rest / 3600);
  systemTime->wMinute = WORD(rest / 60 % 60);
  systemTime->wSecond = WORD(rest % 60);
  // A millisecond is 10000 units; what lies below it is dropped, so a round trip can lose up to
  // 9999 units.
  systemTime->wMilliseconds = WORD(v % kUnitsPerSecond / 10000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* s, LPFILETIME fileTime) {
  if (!s || !fileTime) return invalid();
  // The month is tested before daysInMonth uses it as an array index, so the order of these tests
  // matters. Year 30827 is the last that fits whole below INT64_MAX units.
  if (s->wYear < 1601 || s->wYear > 30827 || s->wMonth < 1 || s->wMonth > 12 || s->wDay < 1 ||
      s->wDay > daysInMonth(s->wYear, s->wMonth) || s->wHour > 23 || s->wMinute > 59 || s->wSecond > 59 ||
      s->wMilliseconds > 999)
    return invalid();
  const LONGLONG days = daysFromCivil(s->wYear, s->wMonth, s->wDay) + kDaysFrom1601To1970;
  const LONGLONG seconds = days * 86400 + s->wHour * 3600 + s->wMinute * 60 + s->wSecond;
  *fileTime = fileTimeFromValue(ULONGLONG(seconds) * kUnitsPerSecond + s->wMilliseconds * 10000ULL);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  if (!fileTime || !localFileTime) return invalid();
  const time_t now = time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  // tm_gmtoff counts seconds east of UTC, so it is added: one hour east is 36000000000 units.
  const LONGLONG bias = LONGLONG(tm.tm_gmtoff) * kUnitsPerSecond;
  const ULONGLONG v = valueOf(*fileTime);
  if (v > ULONGLONG(INT64_MAX)) return invalid();
  const LONGLONG local = LONGLONG(v) + bias;  // no overflow: |bias| is below a day
  if (local < 0) return invalid();
  *localFileTime = fileTimeFromValue(ULONGLONG(local));
  return TRUE;
}

BOOL FileTimeToDosDateTime(const FILETIME* fileTime, WORD* fatDate, WORD* fatTime) {
  SYSTEMTIME s;
  // A null fileTime is caught by FileTimeToSystemTime.
  if (!fatDate || !fatTime || !FileTimeToSystemTime(fileTime, &s)) return invalid();
  // The year has seven bits, and 2107 - 1980 = 127 fills them. Seconds have five, hence the
  // halving: 59 is stored as 29 and reads back as 58.
  if (s.wYear < 1980 || s.wYear > 2107) return invalid();
  *fatDate = WORD(((s.wYear - 1980) << 9) | (s.wMonth << 5) | s.wDay);
  *fatTime = WORD((s.wHour << 11) | (s.wMinute << 5) | (s.wSecond / 2));
  return TRUE;
}

namespace platform {

FILETIME fileTimeOf(const struct timespec& time) {
  LONGLONG seconds = LONGLONG(time.tv_sec) + kSecondsFrom1601To1970;
  // Must come before the unsigned cast below, which would turn a negative count into a huge one.
  if (seconds < 0) return fileTimeFromValue(0);
  // One second below the quotient, because the last whole second plus a full fraction would pass
  // INT64_MAX.
  const LONGLONG latest = INT64_MAX / kUnitsPerSecond - 1;  // FILETIME's own limit
  if (seconds > latest) seconds = latest;
  return fileTimeFromValue(ULONGLONG(seconds) * kUnitsPerSecond + ULONGLONG(time.tv_nsec) / 100);
}

struct timespec timespecOf(const FILETIME& time) {
  const ULONGLONG v = valueOf(time);
  struct timespec out;
  // The subtraction is signed, so times before 1970 get negative seconds with a fraction that
  // still counts forward: half a second before 1970 is -1 and 500000000.
  out.tv_sec = time_t(LONGLONG(v / kUnitsPerSecond) - kSecondsFrom1601To1970);
  out.tv_nsec = long(v % kUnitsPerSecond) * 100;
  return out;
}

}  // namespace platform
