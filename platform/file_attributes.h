// File attributes of the Windows API over POSIX file modes.
//
// The attributes of a name (FILE_ATTRIBUTE_* of platform/file_io.h):
//  - DIRECTORY for a folder; DEVICE for a character or block device, FIFO or socket;
//  - REPARSE_POINT alone for a symbolic link, whatever it points to: a link is never
//    taken for the folder it names, so that nothing walks or deletes through it;
//  - READONLY for a regular file whose owner may not write it;
//  - HIDDEN for a name that starts with "." (other than "." and ".."), the POSIX
//    convention for hidden names;
//  - NORMAL for a regular file with none of these.
// Of the attributes that SetFileAttributesW sets, only READONLY takes effect (on regular
// files: it clears or restores the write permission); HIDDEN would need a rename and the
// others have no POSIX counterpart, so they are accepted and change nothing.
#pragma once

#include "platform/file_io.h"
#include "platform/system_time.h"
#include "platform/types.h"

#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 } GET_FILEEX_INFO_LEVELS;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

// INVALID_FILE_ATTRIBUTES with the last error when the name does not exist.
DWORD GetFileAttributesW(LPCWSTR fileName);
BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information);
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes);

namespace platform {
// The attributes of a directory entry from its lstat mode bits and its name.
DWORD attributesOf(unsigned mode, const char* name);
// The attribute record of an entry: attributes, times (creation is the birth time
// where the file system keeps one, else the last write) and size (0 for folders).
// `dirFd` and `path` as for fstatat, an empty path meaning dirFd's own file; a link is
// described, not followed (unless the path ends in "/"); `name` decides HIDDEN. False
// with errno in `error` when it cannot be read.
bool describeEntry(int dirFd, const char* path, const char* name, WIN32_FILE_ATTRIBUTE_DATA& data, int& error);
}  // namespace platform
