// The space of a volume, as the Windows API reports it (GetDiskFreeSpaceExW), over
// statvfs: the file system that holds the path's folder is the volume.
#pragma once

#include "platform/com.h"
#include "platform/types.h"

// The bytes free for this process (the blocks an unprivileged caller may use), the
// volume's total and its free bytes; any of the three may be null. The path names a
// folder (usually with its trailing "\") or a file, mapped as every path is
// (platform/path_map.h); a null path is the current folder. FALSE with the last error
// when the path cannot be mapped or does not exist.
BOOL GetDiskFreeSpaceExW(LPCWSTR directoryName, ULARGE_INTEGER* freeBytesForCaller, ULARGE_INTEGER* totalBytes,
                         ULARGE_INTEGER* freeBytes);

namespace platform {
// Test seam: every existing volume reports these sizes (its free bytes equal to the
// caller's), until clearVolumeSizes.
void setVolumeSizes(ULONGLONG freeForCaller, ULONGLONG total);
void clearVolumeSizes();
}  // namespace platform
