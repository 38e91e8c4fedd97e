// Accelerator tables of the Windows API, kept in memory: a table is a handle to a copy of
// its entries, which CopyAcceleratorTableW reads back (no keyboard input exists here to
// translate).
#pragma once

#include "platform/resources.h"
#include "platform/types.h"

QV_DECLARE_HANDLE(HACCEL);

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
} ACCEL, *LPACCEL;

// The entry of an accelerator resource (RT_ACCELERATOR): 8 bytes, the last entry's flags
// carrying 0x80.
#define QV_ACCEL_RESOURCE_ENTRY 8
#define QV_ACCEL_LAST_ENTRY 0x80

// A table of count entries (the end flag 0x80 is not kept in them); null with
// ERROR_INVALID_PARAMETER for null entries or a count below 1.
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
// FALSE for a handle that is no live table.
BOOL DestroyAcceleratorTable(HACCEL table);
// With null entries: the table's count. Otherwise copies min(count, the table's count)
// entries and answers how many; 0 for a handle that is no live table.
int CopyAcceleratorTableW(HACCEL table, LPACCEL entries, int count);
// The module's accelerator resource as a new table: its entries up to the one flagged
// last, and never past the resource's end (a table without the flag ends with its last
// whole entry). Null with the lookup's error, or ERROR_RESOURCE_DATA_NOT_FOUND for a
// resource without a whole entry.
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);

namespace platform {
// The entries of an accelerator resource of size bytes, read as LoadAcceleratorsW reads
// them.
std::vector<ACCEL> acceleratorEntries(const BYTE* data, DWORD size);
// How many tables are alive (tests).
size_t liveAcceleratorTables();
}  // namespace platform
