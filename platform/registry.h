// The Windows registry: two roots, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each a
// tree of keys holding typed values, answered with the Win32 error codes of the real
// calls.
//
// Each root is kept in memory and persisted in one text file of its own:
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/quonmark/user-registry.txt ($HOME/.config
//                       when XDG_CONFIG_HOME is unset)
//   HKEY_LOCAL_MACHINE  <first folder of $XDG_CONFIG_DIRS, /etc/xdg>/quonmark/machine-registry.txt
// QV_REGISTRY_DIR, when set, holds both files instead (tests). Every change rewrites
// its root's file whole through a temporary file and a rename, under a lock file, so a
// crash never leaves half a registry and another process's changes are never lost:
// every call first takes up the file again when another process has replaced it. A
// change that cannot be written fails with its error and is not kept. A file that
// cannot be read as a registry is moved aside (to "<file>.damaged-<time>"), reported on
// standard error, and its root starts empty; it is never overwritten.
//
// Only an administrator changes the machine root: a process running as root. With
// QV_REGISTRY_DIR set, QV_REGISTRY_ADMIN (the test switch) decides instead when it is
// set: "1" is an administrator, anything else is not. For any other process every
// write access to the machine root answers ERROR_ACCESS_DENIED.
//
// Key and value names compare without regard to case (ASCII and Latin-1 letters) and
// keep the case they were created with. Sub-keys enumerate in that order, values in
// the order they were first set. A handle names its key by path: when the key is
// deleted, the handle answers ERROR_KEY_DELETED.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

typedef LONG LSTATUS;
typedef DWORD REGSAM;
typedef DWORD ACCESS_MASK;
struct _FILETIME;
struct _SECURITY_ATTRIBUTES;

// Predefined roots. Only the current user's and the machine's exist here; the others
// answer ERROR_INVALID_HANDLE.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

// Access rights.
#ifndef DELETE  // platform/file_io.h has it too
#define DELETE 0x00010000
#endif
#define READ_CONTROL 0x00020000L
#define WRITE_DAC 0x00040000L
#define WRITE_OWNER 0x00080000L
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000L
#define MAXIMUM_ALLOWED 0x02000000L
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_EXECUTE KEY_READ
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

// RegCreateKeyExW options and dispositions.
#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

#ifndef ERROR_SUCCESS
#define ERROR_SUCCESS 0L
#endif
#ifndef ERROR_WRITE_FAULT
#define ERROR_WRITE_FAULT 29L
#endif
#ifndef ERROR_DISK_FULL
#define ERROR_DISK_FULL 112L
#endif
#ifndef ERROR_BAD_PATHNAME
#define ERROR_BAD_PATHNAME 161L
#endif
#ifndef ERROR_REGISTRY_CORRUPT
#define ERROR_REGISTRY_CORRUPT 1015L
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif

// Opens root\subKey (null or empty: the key itself, as a new handle). options must be 0.
// ERROR_FILE_NOT_FOUND for a missing key, ERROR_BAD_PATHNAME for a path that starts
// with "\" or holds an empty name, ERROR_ACCESS_DENIED for write access to the machine
// root without administrator rights.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, HKEY* result);
// Opens or creates root\subKey with every missing key on the way (names of at most 255
// characters); disposition (optional) tells which. Creating needs KEY_CREATE_SUB_KEY on
// the handle it starts from.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM desired,
                        const struct _SECURITY_ATTRIBUTES* security, HKEY* result, LPDWORD disposition);
// RegCreateKeyExW with the most access the caller may have: without administrator
// rights an existing machine key opens for reading and a missing one is refused.
LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, HKEY* result);
// ERROR_SUCCESS for a predefined root too; ERROR_INVALID_HANDLE for anything that is
// no open handle.
LSTATUS RegCloseKey(HKEY key);

// name null or empty: the key's default value. With data null the size is answered
// in *dataBytes; data too small for the value answers ERROR_MORE_DATA with the size
// needed in *dataBytes and writes no data; data without dataBytes is
// ERROR_INVALID_PARAMETER. *type (optional) receives the type even then.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataBytes);
// Stores dataBytes bytes as they are (text types should count their terminator).
LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);
// Deletes key\subKey, which must have no sub-keys of its own (else ERROR_ACCESS_DENIED);
// an empty subKey deletes the key the handle names (a root cannot be deleted).
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// The index-th sub-key's name (ERROR_NO_MORE_ITEMS past the last). *nameChars holds the
// buffer's capacity with the terminator and receives the length without it;
// ERROR_MORE_DATA when the name does not fit. Keys have no class and no write time here
// (a class buffer receives an empty text, a time is zero).
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved, LPWSTR keyClass,
                      LPDWORD classChars, struct _FILETIME* lastWriteTime);
// The index-th value's name, type and data, with the buffer rules of RegEnumKeyExW for
// the name and of RegQueryValueExW for the data.
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataBytes);
// Counts and the longest names (in characters, without terminator) and data (in bytes);
// every out argument is optional.
LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values, LPDWORD maxValueNameChars,
                         LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes, struct _FILETIME* lastWriteTime);

namespace platform {
// Test seam: forgets the registry in memory and every open handle (they become invalid);
// the next call reads the environment and the files again, as a new process would.
void resetRegistry();
// What was reported about damaged registry files since the last call, oldest first.
std::vector<std::string> takeRegistryReports();
}  // namespace platform
