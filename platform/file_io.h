// Files of the Windows API over POSIX: opening, reading, writing, positions, sizes and
// times of open files.
//
// Paths are Windows-form paths, mapped to the POSIX file system at the call (see
// platform/path_map.h). A file handle is a kernel-object handle (platform/handle.h)
// over a POSIX descriptor, closed with CloseHandle.
//
// Sharing: the share modes of the handles open in this process are honoured as Windows
// honours them. An open is refused with ERROR_SHARING_VIOLATION when an open handle on
// the same file does not share the access it asks for (read, write, delete), or when it
// does not share the access that an open handle holds. Opens that ask for no data access
// (attributes only) never conflict. Handles of other processes are not seen.
//
// Directories open only with FILE_FLAG_BACKUP_SEMANTICS (else ERROR_ACCESS_DENIED), and
// then read nothing. A symbolic link is opened through to its target, as Windows does
// without FILE_FLAG_OPEN_REPARSE_POINT.
#pragma once

#include "platform/handle.h"
#include "platform/system_time.h"
#include "platform/types.h"

// Access rights.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define FILE_READ_DATA 0x0001
#define FILE_WRITE_DATA 0x0002
#define FILE_APPEND_DATA 0x0004
#define FILE_READ_ATTRIBUTES 0x0080
#define FILE_WRITE_ATTRIBUTES 0x0100
#define DELETE 0x00010000
#define SYNCHRONIZE 0x00100000

// Share modes.
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

// Creation dispositions.
#define CREATE_NEW 1         // fails with ERROR_FILE_EXISTS when the file exists
#define CREATE_ALWAYS 2      // truncates an existing file (last error ERROR_ALREADY_EXISTS)
#define OPEN_EXISTING 3      // fails with ERROR_FILE_NOT_FOUND when it does not exist
#define OPEN_ALWAYS 4        // creates a missing file (last error ERROR_ALREADY_EXISTS if not)
#define TRUNCATE_EXISTING 5  // needs write access

// Attributes and flags of CreateFileW (the attributes also of GetFileAttributesW). Of
// the attributes only FILE_ATTRIBUTE_READONLY takes effect at creation (the file gets
// no write permission); the flags other than FILE_FLAG_BACKUP_SEMANTICS are hints and
// change nothing here.
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000

// SetFilePointer methods.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

// INVALID_HANDLE_VALUE on failure. Security attributes and a template file are not used
// (a template must be null); overlapped I/O is not provided.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Reads until toRead bytes or the end of the file; TRUE with 0 bytes at the end. Needs
// read access (else ERROR_ACCESS_DENIED), a count address and no overlapped record
// (else ERROR_INVALID_PARAMETER).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
// Writes all bytes (at the end with FILE_APPEND_DATA alone); needs write access.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
BOOL FlushFileBuffers(HANDLE file);
// Makes the file end at the handle's position (longer or shorter); needs write access.
BOOL SetEndOfFile(HANDLE file);

// The new position's low 32 bits (the high ones through distanceHigh); with a null
// distanceHigh the distance is a signed 32-bit value. INVALID_SET_FILE_POINTER with
// ERROR_NEGATIVE_SEEK before the start; positions past the end are allowed. On success
// the last error is cleared, so that a position whose low part is 0xFFFFFFFF can be told
// from a failure.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method);

// The size of the file (0 for a directory).
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// Creation (the birth time where the file system records one, else the last write),
// last access and last write times; any of the three may be null.
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);

// No device control codes exist here: FALSE with ERROR_INVALID_FUNCTION for an open
// handle (ERROR_INVALID_HANDLE otherwise).
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                     LPOVERLAPPED overlapped);

namespace platform {
// Whether a deletion or a rename of the file at `posix` may go ahead: FALSE with
// ERROR_SHARING_VIOLATION when a handle of this process has it open without
// FILE_SHARE_DELETE.
BOOL mayDeleteOpenFile(const char* posix);
}  // namespace platform
