// Path queries of the Windows API: full paths, long paths and the temporary folder, in
// Windows form (platform/path_map.h holds the drive mapping behind them).
//
// Each answers the length of its result without the terminator, or, when the buffer
// (size in characters, terminator included) is too small, the size it needs with the
// terminator, writing nothing; 0 with the last error on failure.
#pragma once

#include "platform/types.h"

// Makes a path full by Windows's rules, without touching the file system. *filePart
// (optional) receives the position of the last name in buffer, or null when the result
// ends in "\".
DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart);
// The long form of an existing path. There are no short (8.3) names here, so that is
// the path as given; a path that does not exist answers ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND. longPath may be shortPath itself.
DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength);
// The temporary folder with its trailing "\": the Windows form of $TMPDIR (an absolute
// path), else of /tmp. 0 with ERROR_PATH_NOT_FOUND when no drive holds it.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
// The Windows folder: the Windows form of the system's root folder, "/" (with C: as "/",
// "C:\"), the neutral folder that programs started for the user begin in. 0 with
// ERROR_PATH_NOT_FOUND when no drive holds it.
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
