// Processor and operating-system information of the Windows API.
//
// GetSystemInfo answers this machine's processor count and, on x86-64, the processor
// type 8664 that Windows reports for 64-bit processors. GetVersionExW answers what a
// library without an OS-compatibility manifest sees on current Windows: platform 2
// (NT), version 6.2, build 9200, no service pack. Tests may replace that answer.
#pragma once

#include "platform/types.h"

#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF

typedef struct _SYSTEM_INFO {
  union {
    DWORD dwOemId;
    struct {
      WORD wProcessorArchitecture;
      WORD wReserved;
    } s;
  } u;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

void GetSystemInfo(LPSYSTEM_INFO info);
// GetSystemInfo as a process of the machine's own architecture sees it (the same here:
// the library runs only in 64-bit processes), unless a test has asked for another.
void GetNativeSystemInfo(LPSYSTEM_INFO info);

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *LPOSVERSIONINFOW;

typedef struct _OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;

// Fills the record whose dwOSVersionInfoSize names either layout; any other size (or a
// null record) fails with ERROR_INSUFFICIENT_BUFFER / ERROR_INVALID_PARAMETER.
BOOL GetVersionExW(LPOSVERSIONINFOW info);

namespace platform {
// Test seam: the version GetVersionExW reports from now on (process-wide).
void setReportedVersion(DWORD platformId, DWORD major, DWORD minor, WORD servicePackMajor);
// Test seams: the service-pack text (szCSDVersion, at most 127 characters; none by
// default) and the architecture GetNativeSystemInfo reports from now on.
void setReportedServicePack(const WCHAR* text);
void setReportedNativeArchitecture(WORD architecture);
// Back to the default answers (the version, the service-pack text and the architecture).
void resetReportedVersion();
}  // namespace platform
