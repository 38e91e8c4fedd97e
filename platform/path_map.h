// Windows-form paths over the POSIX file system: the drive mapping.
//
// The library works on Windows-form paths ("C:\dir\file"). Each file-system call of this
// layer turns its path into a POSIX path at the call, by these rules:
//  1. The path is made full by GetFullPathNameW's rules (fullWindowsPath below): "/"
//     reads as "\", "." and ".." are resolved (never above the root), repeated
//     separators collapse, and the last name loses its trailing dots and blanks.
//     Relative paths start from the current directory, which is the Windows form of the
//     process's POSIX working directory.
//  2. A drive letter names a POSIX folder: drive X: is the folder that the environment
//     variable QV_DRIVE_X names (an absolute path; letters compared without case), and
//     C: is "/" unless QV_DRIVE_C names another. A drive without a folder does not
//     exist (ERROR_PATH_NOT_FOUND). Tests map drives to temporary folders.
//  3. The names below the drive become the POSIX names, UTF-16 turned into UTF-8, joined
//     with "/". A name with a character Windows forbids in file names (below U+0020,
//     '"', '*', ':', '<', '>', '?', '|') answers ERROR_INVALID_NAME.
//  4. UNC paths ("\\server\share\...") and device paths ("\\?\", "\\.\") are not
//     served: they answer ERROR_BAD_NETPATH, Windows's answer for a share that cannot be
//     reached, so that callers take their path for a missing path.
// Names are looked up as the POSIX file system holds them, with case. Paths are not
// limited to MAX_PATH here, as with Windows's long-path support; the library's own
// 260-character buffers set its limits.
//
// The reverse mapping turns an absolute POSIX path (the working directory, the
// temporary folder, a module's file) into its Windows form: the drive whose folder is
// the longest leading part of the path (the first letter on a tie), followed by the
// rest with "\" between the names. A path that no drive holds, or with a name that the
// Windows form cannot carry (one containing "\", or not valid UTF-8), has no Windows
// form (ERROR_PATH_NOT_FOUND).
#pragma once

#include <string>

#include "platform/types.h"

namespace platform {

// The POSIX folder of a drive letter (without a trailing "/", except "/" itself), or
// an empty text when the drive has none.
std::string driveFolder(WCHAR letter);

// Rule 1 on its own: ERROR_SUCCESS with the full path in `full`, else ERROR_INVALID_NAME
// for an empty path, ERROR_INVALID_PARAMETER for a null one, or ERROR_PATH_NOT_FOUND for
// a relative path when the working directory has no Windows form.
DWORD fullWindowsPath(LPCWSTR path, std::u16string& full);

// Rules 1 to 4: ERROR_SUCCESS with the POSIX path in `posix`, else the Win32 error.
DWORD posixPathOf(LPCWSTR path, std::string& posix);

// The reverse mapping of an absolute POSIX path (read lexically: "." and ".." resolved,
// repeated "/" collapsed): ERROR_SUCCESS with the Windows form, or ERROR_PATH_NOT_FOUND.
DWORD windowsPathOf(const std::string& posix, std::u16string& windows);

// True for a POSIX name (one directory entry) that the Windows form can carry: valid
// UTF-8 without "\". Directory listings leave out the others, since the library could
// not name them without naming another file.
bool isWindowsNameable(const char* name);

// The Win32 error of an errno value from a file-system call on `posix`. ENOENT is
// ERROR_FILE_NOT_FOUND when the path's folder exists, else ERROR_PATH_NOT_FOUND.
DWORD win32ErrorOfErrno(int error, const std::string& posix);

// SetLastError(error) and answer it, for the file calls' failure paths.
DWORD setFileError(DWORD error);

}  // namespace platform
