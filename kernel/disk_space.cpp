// Disk space of a path's volume, as a number and as the user's text.
#include "platform/disk_space.h"
#include "kernel/folders.h"
#include "kernel/lang_internal.h"
#include "kernel/lang_table.h"
#include "kernel/paths.h"
#include "kernel/printf.h"
#include "kernel/strings.h"

namespace {

const UINT kPathCharacters = 260;
const UINT kTextCharacters = 64;

DWORD space(const WCHAR* path, DWORD unit, bool total) {
  if (!path) return 0;
  WCHAR root[kPathCharacters], folder[kPathCharacters];
  if (!QvGetRootPathFromFilePath(path, root, kPathCharacters)) return 0;
  // The drive and folder of the path: everything up to its last separator.
  if (!QvGetPathNameFromFilePath(path, folder, kPathCharacters)) QvStrCopyNW(folder, root, kPathCharacters);
  ULARGE_INTEGER forCaller, all;
  if (!GetDiskFreeSpaceExW(folder, &forCaller, &all, nullptr))
    return root[0] == u'\\' && root[1] == u'\\' ? 0xFFFFFFFFu : 0;
  double bytes = double(total ? all.QuadPart : forCaller.QuadPart);
  if (unit) bytes /= double(unit);
  return bytes > 4294967295.0 ? 0xFFFFFFFFu : DWORD(bytes);
}

// The entry's text with its "$.1z" place holding value / 10 with one decimal. The text
// may come from a language module, so it is never read as a format: only the place is
// replaced.
void fillNumber(QVLANGSTRINGID& entry, DWORD value, WCHAR* out) {
  WCHAR number[kTextCharacters];
  QvCchPrintF(number, kTextCharacters, nullptr, u"$.1z", value);
  qvlang::fillPlace(QvGetString(g_qvKernelLang, &entry), u"$.1z", number, out, kTextCharacters);
}

}  // namespace

DWORD QvGetDiskFreeSpace(const WCHAR* path, DWORD unit) { return space(path, unit, false); }
DWORD QvGetDiskTotalSpace(const WCHAR* path, DWORD unit) { return space(path, unit, true); }

void QvFormatDiskFreeSpace(const WCHAR* path, WCHAR* out) {
  if (!out) return;
  const DWORD units = path && path[0] ? QvGetDiskFreeSpace(path, 102400) : 0xFFFFFFFFu;
  if (units == 0xFFFFFFFFu)
    QvStrCopyNW(out, QvGetString(g_qvKernelLang, &qvls_NoMegabytes), kTextCharacters);
  else if (units < 10000)
    fillNumber(qvls_Megabytes, units, out);
  else
    fillNumber(qvls_Gigabytes, units / 1024, out);
}
