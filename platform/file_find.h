// Searching a folder for names that match a pattern, as the Windows API does it
// (FindFirstFileW, FindNextFileW, FindClose), over POSIX directories.
//
// The search takes a Windows-form path whose last name is the pattern
// ("C:\dir\*.wav"); the folder before it is mapped as every path is
// (platform/path_map.h). The folder is read once, when the search starts; its entries
// come back in the order of their upper-cased names, after "." and ".." (which every
// folder but a drive's root lists, as Windows does).
//
// Patterns compare without regard to case: "*" stands for any run of characters (the
// match backtracks, so "*.wav" finds "a.b.wav"), "?" for exactly one, "*.*" and "*" for
// every name, and a pattern that ends in "." ("*.", "abc.") for names without a dot
// that match the rest. Other characters that Windows forbids in names answer
// ERROR_INVALID_NAME.
//
// Each entry is described without following symbolic links: a link has the attribute
// FILE_ATTRIBUTE_REPARSE_POINT and never FILE_ATTRIBUTE_DIRECTORY, so a walk down the
// tree never leaves it through a link. Names that the Windows form cannot carry
// (platform/path_map.h) are left out.
#pragma once

#include "platform/file_attributes.h"
#include "platform/types.h"

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];  // empty: there are no short names here
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches, or
// ERROR_PATH_NOT_FOUND when the folder does not exist.
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData);
// The handle of a search closes only here (CloseHandle refuses it).
BOOL FindClose(HANDLE find);

namespace platform {
// The pattern rule above, for one name.
bool matchesFindPattern(const std::u16string& pattern, const std::u16string& name);
}  // namespace platform
