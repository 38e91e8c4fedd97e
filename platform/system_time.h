// Calendar time of the Windows API: FILETIME (100-ns units since 1 January 1601, UTC),
// SYSTEMTIME (calendar fields) and the DOS date and time of FAT directories.
//
// Local time is the POSIX local time of the process (TZ). As on Windows,
// FileTimeToLocalFileTime applies the bias in force now (daylight saving included),
// not the one in force at the time converted. Conversions that cannot be represented,
// and null records, answer FALSE with ERROR_INVALID_PARAMETER.
#pragma once

#include "platform/types.h"

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;      // 1 to 12
  WORD wDayOfWeek;  // 0 Sunday to 6 Saturday (not read by SystemTimeToFileTime)
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);

// Years 1601 to 30827.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
// date: (year - 1980) << 9 | month << 5 | day; time: hour << 11 | minute << 5 |
// second / 2. Years 1980 to 2107 only.
BOOL FileTimeToDosDateTime(const FILETIME* fileTime, WORD* fatDate, WORD* fatTime);

struct timespec;

namespace platform {
// The FILETIME of a POSIX time (seconds and nanoseconds since 1970, UTC), and back;
// times before 1601 give 0, times past FILETIME's range its last second.
FILETIME fileTimeOf(const struct timespec& time);
struct timespec timespecOf(const FILETIME& time);
}  // namespace platform
