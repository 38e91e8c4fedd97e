// Deleting, renaming and copying files, and making and removing folders, as the Windows
// API does them, over POSIX. Paths are Windows-form paths (platform/path_map.h).
//
// Windows's refusals are kept: a read-only file is neither deleted nor replaced
// (ERROR_ACCESS_DENIED), whatever the process's rights; a file that a handle of this
// process holds open without FILE_SHARE_DELETE is neither deleted nor renamed
// (ERROR_SHARING_VIOLATION); DeleteFileW does not delete folders and RemoveDirectoryW
// removes only empty folders, never a drive's root. A symbolic link is deleted as a file
// (the link goes, what it names stays).
#pragma once

#include "platform/file_io.h"
#include "platform/types.h"

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

BOOL DeleteFileW(LPCWSTR fileName);
// Renames a file or folder. An existing target is replaced only with
// MOVEFILE_REPLACE_EXISTING, and never when it is a folder; a file moves to another file
// system only with MOVEFILE_COPY_ALLOWED (copied, then deleted), a folder never
// (ERROR_NOT_SAME_DEVICE). Other flags answer ERROR_INVALID_PARAMETER.
BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
// Copies a file's bytes, last write time and read-only attribute. With failIfExists an
// existing target answers ERROR_FILE_EXISTS. A copy that fails part-way leaves no
// target behind.
BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);

// ERROR_ALREADY_EXISTS for an existing name, ERROR_PATH_NOT_FOUND without the parent.
// The security attributes are not used.
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
// ERROR_DIR_NOT_EMPTY for a folder with entries, ERROR_DIRECTORY for a name that is no
// folder.
BOOL RemoveDirectoryW(LPCWSTR pathName);
