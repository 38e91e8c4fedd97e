// INI files of the Windows API (the private-profile functions): sections of "key=value"
// lines in a text file.
//
// Section and key names compare without regard to case, with the blanks around them
// left out; the first of two equal keys counts; lines that start with ';' are comments.
// Files are read as UTF-16 (with its byte-order mark), UTF-8, or Windows-1252 when they
// are not valid UTF-8; a changed file keeps its encoding and line ends, and a new one is
// UTF-8 with "\r\n" line ends. A change replaces the whole file through a temporary file
// and a rename, so that a crash never leaves half a file; a read-only file (one without
// its owner's write permission, as the file calls take it) or one that cannot be
// written is refused with ERROR_ACCESS_DENIED. Paths are Windows-form
// paths (platform/path_map.h); a name without a folder is taken in the current folder.
#pragma once

#include "platform/types.h"

// The value of key in section (blanks around it and one pair of enclosing quotes left
// out), or the default (its trailing blanks left out; null for "") when the file, the
// section or the key is missing. A null section lists the file's section names, a null
// key the section's keys, each terminated, the list ended by a second terminator. A
// value longer than the buffer is cut to size - 1 characters (a list to size - 2) and
// the last error is ERROR_MORE_DATA. Answers the characters copied, without the
// terminator; 0 for a null buffer or a size of 0.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file);

// Sets key in section to value (a new section goes at the end of the file, a new key
// after the section's last key); a null value deletes the key, a null key the whole
// section. FALSE with the last error when the file cannot be read or written, or for a
// null file or section (all three of section, key and value null flush nothing and
// answer TRUE).
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
