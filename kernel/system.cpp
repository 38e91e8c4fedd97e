/*
 * Answers questions about the Windows version and the colour depth of the display. The Windows 95
 * family test and both colour tests keep their answers in a CachedFlag, measured on first use; the
 * forced colour calls measure again and replace what the plain calls then answer. QvOSVersionOK
 * asks the system on each call and compares the reply with a row of kRows.
 */
#include "kernel/system.h"

#include <atomic>

#include "platform/display.h"
#include "platform/system_info.h"

namespace {
bool reportedVersion(OSVERSIONINFOEXW* v) {
  *v = {};
  // Must follow the clearing and precede the call: GetVersionExW reads the size to learn which
  // structure it was given.
  v->dwOSVersionInfoSize = sizeof(*v);
  return GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(v)) != 0;
}

// A cached answer with its "measured" flag; several threads measuring at once store the
// same answer, and the atomics keep that free of data races.
struct CachedFlag {
  std::atomic<bool> measured{false};
  std::atomic<BOOL> value{FALSE};

  template <typename Measure>
  BOOL get(BOOL force, Measure measure) {
    if (force || !measured.load()) {
      // The value is stored before the flag, so a thread that sees the flag set finds a measured
      // value.
      value.store(measure());
      measured.store(true);
    }
    return value.load();
  }
};

CachedFlag g_win95, g_highColor, g_allMonitorsHighColor;

BOOL measureHighColor() {
  HDC dc = GetDC(nullptr);
  if (!dc) return FALSE;
  BOOL high = GetDeviceCaps(dc, BITSPIXEL) >= 16;
  ReleaseDC(nullptr, dc);
  return high;
}

// Only ever lowers the caller's BOOL to FALSE; a monitor whose details or device context cannot be
// had leaves it unchanged.
BOOL monitorIsHighColor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFOEXW info = {};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(monitor, reinterpret_cast<LPMONITORINFO>(&info))) {
    HDC dc = CreateDCW(u"DISPLAY", info.szDevice, nullptr, nullptr);
    if (dc) {
      if (GetDeviceCaps(dc, BITSPIXEL) < 16) *reinterpret_cast<BOOL*>(data) = FALSE;
      DeleteDC(dc);
    }
  }
  return TRUE;  // every monitor is looked at
}

BOOL measureAllMonitorsHighColor() {
  BOOL all = TRUE;
  EnumDisplayMonitors(nullptr, nullptr, monitorIsHighColor, reinterpret_cast<LPARAM>(&all));
  return all;
}

struct VersionRow {
  DWORD platform, major, minor;
  WORD servicePack;  // 0xFFFF: the argument
};
// Indexed by the id given to QvOSVersionOK, so the order of the rows matters.
const VersionRow kRows[10] = {
    {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0xFFFF}, {VER_PLATFORM_WIN32_WINDOWS, 4, 1, 0xFFFF},
    {VER_PLATFORM_WIN32_WINDOWS, 4, 1, 1},      {VER_PLATFORM_WIN32_WINDOWS, 0, 0, 0xFFFF},
    {VER_PLATFORM_WIN32_NT, 4, 0, 0xFFFF},      {VER_PLATFORM_WIN32_NT, 5, 0, 0xFFFF},
    {VER_PLATFORM_WIN32_NT, 5, 1, 0xFFFF},      {VER_PLATFORM_WIN32_NT, 6, 0, 0xFFFF},
    {VER_PLATFORM_WIN32_NT, 6, 1, 0xFFFF},      {VER_PLATFORM_WIN32_NT, 6, 2, 0xFFFF},
};
}  // namespace

BOOL QvIsWin95() {
  return g_win95.get(FALSE, [] {
    OSVERSIONINFOEXW v;
    return (BOOL)(reportedVersion(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS);
  });
}

BOOL QvIsOS64Bit() { return TRUE; }

BOOL QvOSVersionOK(DWORD id, WORD servicePack) {
  // An id of 10 or more uses row 3, whose version 0.0 any major version above 0 on that platform
  // passes.
  const VersionRow& row = kRows[id < 10 ? id : 3];
  WORD wantedPack = row.servicePack == 0xFFFF ? servicePack : row.servicePack;
  OSVERSIONINFOEXW v;
  if (!reportedVersion(&v) || v.dwPlatformId != row.platform) return FALSE;
  // The service pack counts only when major and minor both match: for id 6 (5.1), 6.0 passes, 5.0
  // fails, and 5.1 needs the pack.
  if (v.dwMajorVersion != row.major) return v.dwMajorVersion > row.major;
  if (v.dwMinorVersion != row.minor) return v.dwMinorVersion > row.minor;
  return v.wServicePackMajor >= wantedPack;
}

BOOL QvIsHighColorForced(BOOL force) { return g_highColor.get(force, measureHighColor); }
BOOL QvIsAllMonitorsHighColorForced(BOOL force) {
  return g_allMonitorsHighColor.get(force, measureAllMonitorsHighColor);
}
BOOL QvIsHighColor() { return QvIsHighColorForced(FALSE); }
BOOL QvIsAllMonitorsHighColor() { return QvIsAllMonitorsHighColorForced(FALSE); }
