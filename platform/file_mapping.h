// File-mapping objects and views of the Windows API over shared-memory descriptors.
//
// A file-mapping object here is a handle over a shared-memory descriptor (a memfd or a
// shm_open object) that DuplicateHandle brought in from another process
// (platform/process.h); a handle over any other descriptor is no file-mapping object and
// is refused with ERROR_INVALID_HANDLE. A view is a shared mapping of the object's bytes
// that stays valid after the handle is closed, until UnmapViewOfFile.
//
// A view is refused when it reaches past the object's size (ERROR_ACCESS_DENIED), as on
// Windows; an owner that shrinks its memfd afterwards would take pages from under the
// view, so owners seal their objects against shrinking (F_SEAL_SHRINK).
#pragma once

#include "platform/handle.h"
#include "platform/types.h"

#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

// Views start at multiples of the allocation granularity.
#define QV_ALLOCATION_GRANULARITY 65536

// Null on failure. bytes 0 maps from the offset to the object's end. FILE_MAP_READ maps
// for reading, FILE_MAP_WRITE and FILE_MAP_ALL_ACCESS for reading and writing (the
// descriptor must be open for writing, else ERROR_ACCESS_DENIED); other access values
// answer ERROR_INVALID_PARAMETER, an offset that is no multiple of the granularity
// ERROR_MAPPED_ALIGNMENT.
LPVOID MapViewOfFile(HANDLE fileMappingObject, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T bytes);
// FALSE with ERROR_INVALID_ADDRESS for an address that is not the start of a view.
BOOL UnmapViewOfFile(LPCVOID baseAddress);

namespace platform {
// A handle over a descriptor of this process, which the handle then owns.
HANDLE adoptDescriptor(int descriptor);
}  // namespace platform
